/*
 * Runs a record-entry dialog as a state machine with three modes. The commands that start or end
 * an edit switch the mode through setModo(), which sets the status text and calls Controla_tela()
 * to enable the actions and registered controls; the buttons follow their actions. The record work
 * sits in virtual hooks run through protegido(), which turns a database error into a message and a
 * false result. By default the hooks act on the dataset, whose signals also lead back to
 * Controla_tela(). Esc and closing the window reuse cancelar().
 */
#include "widgets/TelaCadastro.h"
#include "data/TextoFalha.h"

#include "widgets/Ajuda.h"

#include "common/Notifier.h"
#include "data/Dataset.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/StatusPanels.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace zentra {

// Qt keeps override cursors on a stack, so each object must pop exactly the one it pushed. The
// destructor does that however the block is left, by an exception too.
CursorEspera::CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CursorEspera::~CursorEspera() { QApplication::restoreOverrideCursor(); }

namespace {

struct DefComando {
    const char* texto;
    Qt::Key tecla;
};
// The order must match the Comando enum: the constructor uses one index for this table, for its
// method list and for m_acoes. The texts are read as Latin-1, so keep them plain ASCII.
const DefComando kComandos[] = {
    {"Novo", Qt::Key_F2},     {"Alterar", Qt::Key_F3},  {"Excluir", Qt::Key_F4},
    {"Salvar", Qt::Key_F5},   {"Cancelar", Qt::Key_F6}, {"Sair", Qt::Key_F7},
};

// The pointers are QPointers, so a widget deleted after it was registered reads as null and is
// skipped.
void habilita(const QList<QPointer<QWidget>>& ws, bool on)
{
    for (const auto& w : ws)
        if (w)
            w->setEnabled(on);
}

void habilita(const QList<QPointer<QAction>>& as, bool on)
{
    for (const auto& a : as)
        if (a)
            a->setEnabled(on);
}

} // namespace

TelaCadastro::TelaCadastro(QWidget* parent)
    : QDialog(parent),
      m_corpo(new QWidget(this)),
      m_colunaBotoes(new QVBoxLayout),
      m_status(new StatusPanels(this)),
      m_menu(new QMenu(this))
{
    m_textos[int(Modo::Consulta)] = QStringLiteral("Modo de Consulta");
    m_textos[int(Modo::Inclusao)] = QStringLiteral("Modo de Inclusão");
    m_textos[int(Modo::Edicao)] = QStringLiteral("Modo de Edição");

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);
    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(8, 8, 8, 8);
    meio->addWidget(m_corpo, 1);
    meio->addLayout(m_colunaBotoes);
    principal->addLayout(meio, 1);
    principal->addWidget(m_status);

    // The stretch goes in before any button, because addBotao() takes the last item of the column
    // to be the stretch.
    m_colunaBotoes->addStretch(1);
    using Slot = void (TelaCadastro::*)();
    const Slot metodos[] = {&TelaCadastro::novo,  &TelaCadastro::alterar,  &TelaCadastro::excluir,
                          &TelaCadastro::salvar, &TelaCadastro::cancelar, &TelaCadastro::sair};
    for (int c = Novo; c <= Sair; ++c) {
        const QString texto = QString::fromLatin1(kComandos[c].texto);
        auto* a = new QAction(texto, this);
        a->setShortcut(QKeySequence(kComandos[c].tecla));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, metodos[c]);
        addAction(a); // the shortcut works without the menu being open
        m_menu->addAction(a);
        m_acoes << a;
        m_botoes << addBotao(a, texto);
    }

    // This comes last because Controla_tela() indexes all six actions. The mode is already
    // Consulta, so no signal is emitted, and during construction the virtual call reaches this
    // class's version, not a screen's override.
    setModo(Modo::Consulta);
}

TelaCadastro::~TelaCadastro() = default;

QPushButton* TelaCadastro::addBotao(QAction* acao, const QString& texto, int posicao)
{
    auto* b = new QPushButton(texto, this);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setMinimumWidth(90);
    connect(b, &QPushButton::clicked, acao, &QAction::trigger);
    auto sincroniza = [b, acao] {
        b->setEnabled(acao->isEnabled());
        b->setVisible(acao->isVisible());
    };
    // With the button as context object, the connection ends when the button is destroyed, so the
    // lambda is not run on a dead pointer.
    connect(acao, &QAction::changed, b, sincroniza);
    sincroniza();
    // the column ends with a stretch: the buttons go before it
    const int fim = m_colunaBotoes->count() - 1;
    // With the six standard buttons the column counts 7 items and fim is 6: -1 or 9 inserts at 6,
    // just before the stretch, and 2 inserts as the third button.
    m_colunaBotoes->insertWidget(posicao < 0 || posicao > fim ? fim : posicao, b);
    return b;
}

void TelaCadastro::setDataset(db::Dataset* dataset)
{
    // The old dataset is disconnected first, or its signals would go on refreshing this screen. A
    // null dataset is accepted.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &db::Dataset::recordChanged, this, &TelaCadastro::Controla_tela);
        connect(m_dataset, &db::Dataset::stateChanged, this, &TelaCadastro::Controla_tela);
    }
    Controla_tela();
}

void TelaCadastro::addConsulta(QWidget* w)
{
    m_consulta << w;
    // Applied at once, so a control registered late takes the state of the current mode without
    // waiting for a mode change.
    Controla_tela();
}

void TelaCadastro::addEdicao(QWidget* w)
{
    m_edicao << w;
    Controla_tela();
}

void TelaCadastro::addInclusao(QWidget* w)
{
    m_inclusao << w;
    Controla_tela();
}

void TelaCadastro::addAcaoConsulta(QAction* a)
{
    m_acoesConsulta << a;
    Controla_tela();
}

void TelaCadastro::addAcaoEdicao(QAction* a)
{
    m_acoesEdicao << a;
    Controla_tela();
}

void TelaCadastro::setTextoModo(Modo modo, const QString& texto)
{
    m_textos[int(modo)] = texto;
    if (modo == m_modo)
        m_status->setMode(texto);
}

QString TelaCadastro::textoModo(Modo modo) const { return m_textos[int(modo)]; }

void TelaCadastro::addObrigatorio(QWidget* controle, const QString& nome) { m_obrigatorios.append({controle, nome}); }

void TelaCadastro::setModo(Modo modo)
{
    // The signal goes out only on a real change, and last, so that listeners find the status text
    // and the controls already updated.
    const bool mudou = modo != m_modo;
    m_modo = modo;
    m_status->setMode(m_textos[int(modo)]);
    Controla_tela();
    if (mudou)
        emit modoChanged(modo);
}

void TelaCadastro::Controla_tela()
{
    const bool consulta = m_modo == Modo::Consulta;
    // A screen without a dataset counts as having a record; otherwise "Alterar" and "Excluir"
    // would stay disabled on it.
    const bool temRegistro = !m_dataset || (m_dataset->active() && !m_dataset->isEmpty());
    m_acoes[Novo]->setEnabled(consulta);
    m_acoes[Alterar]->setEnabled(consulta && temRegistro);
    m_acoes[Excluir]->setEnabled(consulta && temRegistro);
    m_acoes[Sair]->setEnabled(consulta);
    m_acoes[Salvar]->setEnabled(!consulta);
    m_acoes[Cancelar]->setEnabled(!consulta);
    habilita(m_consulta, consulta);
    habilita(m_edicao, !consulta);
    // Runs after m_edicao, so a widget registered in both lists ends up disabled while editing and
    // enabled while adding.
    habilita(m_inclusao, m_modo == Modo::Inclusao);
    habilita(m_acoesConsulta, consulta);
    habilita(m_acoesEdicao, !consulta);
}

// Runs one hook and tells whether it finished. Only db::DbError is caught and shown; any other
// exception goes on to the caller.
bool TelaCadastro::protegido(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return false;
    }
}

// ---------------------------------------------------------------- commands

void TelaCadastro::novo()
{
    // antesNovo() is tested last, so a screen's refusal message appears only when the command
    // could otherwise run.
    if (editando() || !m_acoes[Novo]->isEnabled() || !antesNovo())
        return;
    // The mode changes before the append, so that the hook, and any refresh the dataset's signals
    // cause meanwhile, already see Inclusao.
    setModo(Modo::Inclusao);
    if (!protegido([this] { incluirRegistro(); })) {
        // A failed append may have left a record half started; it is discarded before the screen
        // returns to browse mode.
        protegido([this] { descartarRegistro(); });
        setModo(Modo::Consulta);
        return;
    }
    if (m_focoInclusao)
        mostraControle(m_focoInclusao);
}

void TelaCadastro::alterar()
{
    if (editando() || !m_acoes[Alterar]->isEnabled())
        return;
    setModo(Modo::Edicao);
    if (!protegido([this] { editarRegistro(); })) {
        protegido([this] { descartarRegistro(); });
        setModo(Modo::Consulta);
        return;
    }
    if (m_focoEdicao)
        mostraControle(m_focoEdicao);
}

void TelaCadastro::salvar()
{
    // The checks run before the hourglass is set, since they may show a message and move the
    // focus.
    if (!editando() || !validar())
        return;
    bool ok;
    {
        CursorEspera espera;
        ok = protegido([this] { gravarRegistro(); });
    }
    if (!ok)
        return; // still adding or editing: the user corrects or cancels
    setModo(Modo::Consulta);
    // The record is already posted here, so an error in this hook is shown but does not bring the
    // edit back.
    protegido([this] { depoisDeGravar(); });
}

void TelaCadastro::cancelar()
{
    {
        CursorEspera espera;
        // There is no test of editando(): Esc can run this in browse mode too. The result is
        // ignored, so the screen returns to Consulta even when discarding fails.
        protegido([this] { descartarRegistro(); });
    }
    setModo(Modo::Consulta);
    protegido([this] { depoisDeCancelar(); });
}

void TelaCadastro::excluir()
{
    if (editando() || !m_acoes[Excluir]->isEnabled())
        return;
    const QString pergunta = perguntaExclusao();
    // An empty question short-circuits the test, and the record is deleted without asking.
    if (pergunta.isEmpty() || Msg_Pergunta(pergunta))
        protegido([this] { excluirRegistro(); });
    protegido([this] { depoisDeExcluir(); });
    // Deleting the last record leaves nothing to change or delete, so the commands are worked out
    // again.
    Controla_tela();
}

void TelaCadastro::sair()
{
    if (!editando())
        close();
}

// ---------------------------------------------------------------- default hooks

void TelaCadastro::incluirRegistro()
{
    if (m_dataset)
        m_dataset->append();
}

void TelaCadastro::editarRegistro()
{
    if (m_dataset)
        m_dataset->edit();
}

bool TelaCadastro::validar()
{
    for (const auto& [controle, nome] : m_obrigatorios)
        if (controle && !Valida_campo(controle, nome))
            return false;
    return true;
}

void TelaCadastro::gravarRegistro()
{
    if (m_dataset)
        m_dataset->post();
}

void TelaCadastro::descartarRegistro()
{
    if (m_dataset)
        m_dataset->cancel();
}

void TelaCadastro::excluirRegistro()
{
    if (m_dataset && m_dataset->active() && !m_dataset->isEmpty())
        m_dataset->remove();
}

// ---------------------------------------------------------------- required controls

bool TelaCadastro::controleVazio(const QWidget* c)
{
    // The data-aware classes are tried before the plain Qt ones, because qobject_cast to a base
    // class also matches its derived classes.
    if (const auto* l = qobject_cast<const DBLookupCombo*>(c))
        return l->displayText().trimmed().isEmpty();
    if (const auto* d = qobject_cast<const DBDateEdit*>(c))
        return d->isBlank();
    if (const auto* r = qobject_cast<const DBRadioGroup*>(c))
        return r->value() == QLatin1String("0");
    if (const auto* e = qobject_cast<const DBEdit*>(c))
        return e->storedText().trimmed().isEmpty();
    if (const auto* e = qobject_cast<const QLineEdit*>(c))
        return e->text().trimmed().isEmpty();
    if (const auto* b = qobject_cast<const QComboBox*>(c))
        return b->currentText().trimmed().isEmpty();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(c))
        return s->text().trimmed().isEmpty();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(c))
        return t->toPlainText().trimmed().isEmpty();
    if (const auto* t = qobject_cast<const QTextEdit*>(c))
        return t->toPlainText().trimmed().isEmpty();
    // A control of any other type counts as filled, so registering one as required never blocks a
    // save.
    return false;
}

void TelaCadastro::mostraControle(QWidget* controle)
{
    if (!controle)
        return;
    // every page on the way up, outermost last, so that each is shown
    for (QWidget* w = controle; w; w = w->parentWidget()) {
        // QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack
        // and its grandparent the tab widget.
        auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
        if (abas && abas->indexOf(w) >= 0)
            abas->setCurrentWidget(w);
    }
    QWidget* alvo = controle;
    if (auto* r = qobject_cast<DBRadioGroup*>(controle); r && r->count() > 0)
        alvo = r->option(qMax(0, r->currentIndex()));
    alvo->setFocus(Qt::OtherFocusReason);
}

bool TelaCadastro::Valida_campo(QWidget* controle, const QString& nome)
{
    if (!controleVazio(controle))
        return true;
    Msg_Informacao(QStringLiteral("Preenchimento do campo ") + nome + QStringLiteral(" é obrigatório!"));
    mostraControle(controle);
    return false;
}

// ---------------------------------------------------------------- keys, menu, closing

void TelaCadastro::keyPressEvent(QKeyEvent* event)
{
    const int k = event->key();
    // The keypad's Enter carries KeypadModifier, so that one is let through; Enter with Ctrl,
    // Shift or Alt goes on to QDialog.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        QWidget* atual = focusWidget();
        // Multi-line texts take Enter themselves; in a grid it does nothing.
        if (atual && !qobject_cast<QAbstractItemView*>(atual) && !teclaEnter(atual))
            focusNextChild();
        event->accept();
        return;
    }
    if (k == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        Ajuda::abrirContexto(this, Ajuda::contextoDoFoco(focusWidget(), m_contextoAjuda));
        event->accept();
        return;
    }
    if (k == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_escCancela)
            cancelar();
        // Accepted even when Esc cancels nothing, because QDialog would otherwise reject and close
        // the screen.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TelaCadastro::contextMenuEvent(QContextMenuEvent* event)
{
    // Remembered now, because by the time a menu command runs the pointer is over the menu. It is
    // null when no child lies there.
    m_sobPopup = childAt(event->pos());
    m_menu->popup(event->globalPos());
    event->accept();
}

// cancelar() handles database errors itself and leaves edit mode regardless, so a failed discard
// does not stop the close.
void TelaCadastro::closeEvent(QCloseEvent* event)
{
    // a pending record is discarded, as "Cancelar" does
    if (editando())
        cancelar();
    QDialog::closeEvent(event);
}

} // namespace zentra
