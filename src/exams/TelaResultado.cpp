/*
 * Runs a modal result dialog over the current record of m_tabela: builds its command bar, popup
 * menu and header, moves it between viewing and editing, and prints the report. Alterar, Salvar
 * and Cancelar each refresh m_liberacaoGravada, then call Controla_tela for what is enabled and
 * aoAtivar for the release date and pathologist. Subclass hooks supply the checks, the saving, the
 * redisplay and the report. The pages must be in Pgc_exame and the dialog must have its
 * QVBoxLayout before montaComandos runs; the release box and pathologist list must exist before
 * aoAtivar.
 */
#include "exams/TelaResultado.h"
#include "data/TextoFalha.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasExames.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/ScreenHelpers.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zentra {


TelaResultadoComum::TelaResultadoComum(TDm_ZENTRA& dm, db::Table* tabela, QWidget* parent)
    : TelaResultado(parent), m_dm(dm), m_tabela(tabela)
{
}

// The subclass prepares the exam before exec(), so the first show and activation already find the
// screen filled. The call returns only when the dialog is closed.
int TelaResultadoComum::mostrarExame()
{
    prepararExame();
    return exec();
}

// ---------------------------------------------------------------- building

void TelaResultadoComum::montaComandos(const QString& botaoExame, const QString& legendaNovo, bool botaoLaudo)
{
    // Every page's caption shown whole: the window is at least as wide as the
    // tabs. A page taller than the screen scrolls inside its tab.
    Pgc_exame->setUsesScrollButtons(false);
    Pgc_exame->tabBar()->setElideMode(Qt::ElideNone);
    const QSignalBlocker semTroca(Pgc_exame); // the pages are the same: no page change to apply
    // Remembered because removing and inserting tabs moves the current index; it is put back after
    // the loop.
    const int atual = Pgc_exame->currentIndex();
    for (int i = 0; i < Pgc_exame->count(); ++i) {
        QWidget* pagina = Pgc_exame->widget(i);
        const QString titulo = Pgc_exame->tabText(i);
        // removeTab does not delete the page, so it can move into the scroll area. Inserting at
        // the same index keeps page numbers valid for code such as Gravacao::pagina. From here on
        // Pgc_exame->widget(i) is the scroll area, not the page, and showEvent casts it on that
        // basis.
        Pgc_exame->removeTab(i);
        auto* rolagem = new QScrollArea;
        rolagem->setObjectName(pagina->objectName() + QStringLiteral("_rolagem"));
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setWidget(pagina);
        Pgc_exame->insertTab(i, rolagem, titulo);
    }
    Pgc_exame->setCurrentIndex(atual);
    // The cast is unchecked: the dialog must already have a QVBoxLayout. The bar goes below
    // whatever was added to it before this call.
    auto* raiz = static_cast<QVBoxLayout*>(layout());
    auto* barra = new QHBoxLayout;
    auto botao = [&](const QString& nome, const QString& t) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(nome);
        // Without this a QDialog lets Enter click a push button. Here Enter has to reach
        // keyPressEvent, which uses it to move to the next control.
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    SBTN_Novo = botao(QStringLiteral("SBTN_Novo"), QStringLiteral("Novo"));
    SBTN_Alterar = botao(QStringLiteral("SBTN_Alterar"), QStringLiteral("Alterar"));
    SBTN_Excluir = botao(QStringLiteral("SBTN_Excluir"), QStringLiteral("Excluir"));
    SBTN_confirmar = botao(QStringLiteral("SBTN_confirmar"), QStringLiteral("Salvar"));
    SBTN_cancelar = botao(QStringLiteral("SBTN_cancelar"), QStringLiteral("Cancelar"));
    // "Exame" is there and never offered
    if (!botaoExame.isEmpty()) {
        SBTN_Exame = botao(botaoExame, QStringLiteral("Exame"));
        SBTN_Exame->setEnabled(false);
    }
    if (botaoLaudo) {
        SBTN_imprimir = botao(QStringLiteral("SBTN_imprimir"), QStringLiteral("Imprimir Laudo"));
        connect(SBTN_imprimir, &QPushButton::clicked, this, &TelaResultadoComum::ImprimirLaudoClick);
    }
    SBTN_sair = botao(QStringLiteral("SBTN_sair"), QStringLiteral("Sair"));
    SBTN_Novo->setEnabled(false);
    SBTN_Excluir->setEnabled(false);
    connect(SBTN_Alterar, &QPushButton::clicked, this, &TelaResultadoComum::SBTN_AlterarClick);
    connect(SBTN_confirmar, &QPushButton::clicked, this, &TelaResultadoComum::SBTN_confirmarClick);
    connect(SBTN_cancelar, &QPushButton::clicked, this, &TelaResultadoComum::SBTN_cancelarClick);
    connect(SBTN_sair, &QPushButton::clicked, this, &TelaResultadoComum::SBTN_sairClick);
    raiz->addLayout(barra);
    Lbl_status = new QLabel(
        QStringLiteral("F1- Help F3 - Alterar F5 - Salva F6 - Cancela F7 - Sair F8 - Imprimir Laudo"), this);
    raiz->addWidget(Lbl_status);

    Pop_menu = new QMenu(this);
    // Each action is also added to the dialog itself, so its shortcut works while the popup menu
    // is closed. With a button given, the action follows that button's state: F5 outside an edit
    // does nothing because Salvar is disabled.
    auto acao = [&](const QString& t, const QKeySequence& k, QPushButton* b) {
        QAction* a = Pop_menu->addAction(t);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        if (b)
            connect(a, &QAction::triggered, b, [b] {
                if (b->isEnabled())
                    b->click();
            });
        return a;
    };
    acao(legendaNovo, Qt::Key_F2, nullptr)->setEnabled(false);
    acao(QStringLiteral("Alterar"), Qt::Key_F3, SBTN_Alterar);
    acao(QStringLiteral("Excluir"), Qt::Key_F4, nullptr)->setEnabled(false);
    acao(QStringLiteral("Salvar"), Qt::Key_F5, SBTN_confirmar);
    acao(QStringLiteral("Cancelar"), Qt::Key_F6, SBTN_cancelar);
    acao(QStringLiteral("Sair"), Qt::Key_F7, SBTN_sair);
    Act_imprimir = acao(QStringLiteral("Imprimir Laudo"), Qt::Key_F8, nullptr);
    // Connected straight to the handler, not through a button, because SBTN_imprimir exists only
    // when botaoLaudo is true.
    connect(Act_imprimir, &QAction::triggered, this, &TelaResultadoComum::ImprimirLaudoClick);
    Act_limpar = Pop_menu->addAction(QStringLiteral("Limpar"));
    connect(Act_limpar, &QAction::triggered, this, [this] {
        // The widget recorded by contextMenuEvent when the menu opened. The cast gives null for
        // anything but a radio button, and Limpar then does nothing.
        auto* botao = qobject_cast<QRadioButton*>(m_sobPopup);
        // a group shown disabled keeps what is stored
        if (m_editando && botao && botao->isEnabled())
            limparOpcao(botao);
    });
}

void TelaResultadoComum::montaCabecalho()
{
    auto* cab = new QHBoxLayout;
    auto rotulo = [&](const QString& nome) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        return l;
    };
    Lbl_exame = rotulo(QStringLiteral("Lbl_exame"));
    Lbl_laboratorio = rotulo(QStringLiteral("Lbl_laboratorio"));
    Lbl_paciente = rotulo(QStringLiteral("Lbl_paciente"));
    cab->addWidget(new QLabel(QStringLiteral("Nº Exame:"), this));
    cab->addWidget(Lbl_exame);
    cab->addSpacing(12);
    cab->addWidget(new QLabel(QStringLiteral("Laboratório:"), this));
    // Of the spare width the patient's name gets two parts for each one the laboratory gets.
    cab->addWidget(Lbl_laboratorio, 1);
    cab->addWidget(new QLabel(QStringLiteral("Nome da Paciente:"), this));
    cab->addWidget(Lbl_paciente, 2);
    static_cast<QVBoxLayout*>(layout())->addLayout(cab);
}

// Returns the group for the caller to place in a page. It also creates the list and labels that
// mostraPatologista uses, so it must run before the first aoAtivar. The list offers the rows of
// Tbl_cadpat and is bound to C_PAT_CIC of the exam record.
QGroupBox* TelaResultadoComum::montaResponsavel(const QString& titulo, const QString& nomeLista, int largura,
                                                int estica)
{
    auto* g = new QGroupBox(titulo, this);
    g->setObjectName(QStringLiteral("Gbx_responsavel"));
    auto* l = new QHBoxLayout(g);
    DBLUC_patologista = new DBLookupCombo(this);
    DBLUC_patologista->setObjectName(nomeLista);
    DBLUC_patologista->setListSource(m_dm.Tbl_cadpat, QStringLiteral("C_PAT_CIC"), QStringLiteral("C_PAT_CIC;C_PAT_NOME"));
    DBLUC_patologista->setDataSource(m_tabela, QStringLiteral("C_PAT_CIC"));
    DBLUC_patologista->setMinimumContentsLength(largura);
    connect(DBLUC_patologista, &DBLookupCombo::keyChosen, this, [this] { mostraPatologista(); });
    Lbl_nome_pat = new QLabel(this);
    Lbl_nome_pat->setObjectName(QStringLiteral("Lbl_nome_pat"));
    Lbl_cons_pat = new QLabel(this);
    Lbl_cons_pat->setObjectName(QStringLiteral("Lbl_cons_pat"));
    l->addWidget(DBLUC_patologista, estica);
    l->addWidget(Lbl_nome_pat, 1);
    l->addWidget(Lbl_cons_pat);
    return g;
}

void TelaResultadoComum::mostraCabecalho()
{
    const liberacaoExame::ChaveExame chave = liberacaoExame::chaveDe(*m_tabela);
    QString laboratorio, paciente;
    // A failed lookup is reported but does not stop the header: the exam number still appears, and
    // a name not yet read stays blank. If the laboratory is found and the patient query fails,
    // only the patient is empty.
    try {
        laboratorio = m_dm.nomeLaboratorio(chave.ups);
        paciente = m_dm.nomePaciente(chave.ups, chave.exame, chave.tipo);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    Lbl_exame->setText(chave.exame);
    Lbl_laboratorio->setText(laboratorio);
    Lbl_paciente->setText(paciente);
}

// A record with no valid date in the field shows today's date in the box.
void TelaResultadoComum::mostraData(DBDateEdit* caixa, const QString& campo)
{
    const QDate d = m_tabela->fieldByName(campo).asDate();
    caixa->setDate(d.isValid() ? d : Clock::today());
}

// ---------------------------------------------------------------- release and doctor

void TelaResultadoComum::aoAtivar(bool reinicia)
{
    // A released result keeps its release date. Only the stored date counts:
    // one assigned by a refused save is still being typed.
    if (m_liberacaoGravada.isValid()) {
        Edt_liberacao->setDate(m_liberacaoGravada);
        Edt_liberacao->setEnabled(false);
    } else {
        // Coming back from a message box keeps what the user typed.
        if (reinicia || !liberacaoHabilitada())
            Edt_liberacao->setDate(QDate());
        // Enabled only after the test above, which needs the box's former state. A box still
        // locked holds a stored release date, not something typed, so it is emptied; if it were
        // enabled first, that date would pass for the user's own.
        Edt_liberacao->setEnabled(true);
    }
    mostraPatologista();
    aposAtivar(reinicia);
}

// Asks for the box's own enabled flag, relative to its direct parent. Plain isEnabled() would also
// be false whenever Controla_tela disables the page around it, and a typed date would then be
// taken for a locked one.
bool TelaResultadoComum::liberacaoHabilitada() const
{
    return Edt_liberacao->isEnabledTo(Edt_liberacao->parentWidget());
}

// With no pathologist chosen both labels are hidden. A key that finds no row leaves them visible
// but blank, so the previous doctor's name never stays beside a new key.
void TelaResultadoComum::mostraPatologista()
{
    const QString cpf = DBLUC_patologista->keyValue();
    QString nome, conselho;
    if (!cpf.isEmpty()) {
        if (const auto p = consultas::patologista(m_dm.DBS_Zentra(), cpf)) {
            nome = p->nome;
            conselho = m_prefixoConselho + p->conselho;
        }
    }
    Lbl_nome_pat->setText(nome);
    Lbl_cons_pat->setText(conselho);
    Lbl_nome_pat->setVisible(!cpf.isEmpty());
    Lbl_cons_pat->setVisible(!cpf.isEmpty());
}

void TelaResultadoComum::showEvent(QShowEvent* event)
{
    if (!m_dimensionada) {
        // The pages whole when the screen has room, else as much as it has
        // (less a title bar): a page that does not fit scrolls.
        m_dimensionada = true;
        const QSize janela = sizeHint();
        QSize inteira = janela;
        // A scroll area's own size hint is capped, so the window hint can be too small for its
        // page. Each page adds only what it lacks: with a window of 800x600, an area of 500x400
        // and a page of 700x350, the difference 200x-50 becomes 200x0 and the window needs
        // 1000x600. The largest need over the pages wins in each direction.
        for (int i = 0; i < Pgc_exame->count(); ++i) {
            auto* rolagem = static_cast<QScrollArea*>(Pgc_exame->widget(i));
            const QSize pagina = rolagem->widget()->sizeHint();
            inteira = inteira.expandedTo(janela + (pagina - rolagem->sizeHint()).expandedTo(QSize(0, 0)));
        }
        QSize cabe = inteira;
        if (const QScreen* tela = screen()) {
            // the frame as far as it is known yet, with room for a title bar
            QSize moldura = frameGeometry().size() - size();
            if (moldura.height() < 30)
                moldura.rheight() += 30;
            cabe = inteira.boundedTo(tela->availableGeometry().size() - moldura);
        }
        // The minimum size wins over the screen limit, so on a very small screen the window may
        // still be larger than the free area.
        resize(cabe.expandedTo(minimumSizeHint()));
    }
    TelaResultado::showEvent(event);
}

void TelaResultadoComum::changeEvent(QEvent* event)
{
    TelaResultado::changeEvent(event);
    // Runs when the window becomes active again, for instance after a message box. Passing false
    // keeps a release date being typed; the table test skips activations with no open record.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_tabela->active())
        aoAtivar(false);
}

// ---------------------------------------------------------------- states and commands

void TelaResultadoComum::Controla_tela(bool editando)
{
    // The single place that sets the editing state and the buttons that depend on it. Salvar and
    // Cancelar are offered only during an edit, Alterar and Sair only outside one, and bloqueado()
    // withholds all but Sair.
    m_editando = editando;
    SBTN_confirmar->setEnabled(editando && !bloqueado());
    SBTN_cancelar->setEnabled(editando && !bloqueado());
    Act_limpar->setEnabled(editando);
    SBTN_Alterar->setEnabled(!editando && !bloqueado());
    SBTN_sair->setEnabled(!editando);
    for (int i = 0; i < Pgc_exame->count(); ++i)
        Pgc_exame->widget(i)->setEnabled(editando || paginaSempreAtiva(i));
}

// A group box takes no focus itself, so a control inside it is chosen: the checked radio button,
// else the first enabled button, else the first other enabled control that accepts focus. For a
// group with options A, B and C where C is checked, C gets the focus, not A. If nothing qualifies,
// w itself is used.
void TelaResultadoComum::focaControle(QWidget* w)
{
    if (w->focusPolicy() == Qt::NoFocus) {
        QWidget* escolhido = nullptr;
        QWidget* botao = nullptr;
        QWidget* outro = nullptr;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c->focusPolicy() == Qt::NoFocus || !c->isEnabled())
                continue;
            if (auto* r = qobject_cast<QRadioButton*>(c); r && r->isChecked() && !escolhido)
                escolhido = c;
            if (qobject_cast<QAbstractButton*>(c) && !botao)
                botao = c;
            if (!outro)
                outro = c;
        }
        if (QWidget* alvo = escolhido ? escolhido : botao ? botao : outro)
            w = alvo;
    }
    if (auto* d = qobject_cast<DBDateEdit*>(w))
        w = d->lineEdit();
    w->setFocus(Qt::OtherFocusReason);
}

void TelaResultadoComum::SBTN_confirmarClick()
{
    // The dates are checked before anything is saved; a refusal leaves the edit open.
    if (!m_editando || !confereDatas())
        return;
    const Gravacao r = gravar();
    // Done before looking at gravado, so a refused save can also empty the release box.
    if (r.limparLiberacao)
        Edt_liberacao->setDate(QDate());
    if (!r.gravado) {
        // The page is turned before the focus is set, since the control named in foco may lie on a
        // page that is not showing. A negative pagina stays on the current one.
        if (r.pagina >= 0)
            Pgc_exame->setCurrentIndex(r.pagina);
        if (QWidget* w = r.foco.isEmpty() ? nullptr : findChild<QWidget*>(r.foco); w && w->isEnabled())
            focaControle(w);
        return;
    }
    // Read back from the record after the save, because aoAtivar decides from it whether the
    // release box is locked. A first release therefore locks the box as soon as it is saved.
    m_liberacaoGravada = m_tabela->fieldByName(QStringLiteral("D_LIBERA")).asDate();
    Controla_tela(false);
    aoAtivar(true);
}

void TelaResultadoComum::SBTN_cancelarClick()
{
    // The patient table may hold its own open edit, so both are cancelled before the stored values
    // are read and shown again.
    m_tabela->cancel();
    if (m_dm.Tbl_cadpac->editing())
        m_dm.Tbl_cadpac->cancel();
    // the screen shows the stored record again
    m_liberacaoGravada = m_tabela->fieldByName(QStringLiteral("D_LIBERA")).asDate();
    reexibir();
    Controla_tela(false);
    aoAtivar(true);
}

void TelaResultadoComum::SBTN_AlterarClick()
{
    // Asked again here because the button's state is updated only when Controla_tela runs.
    if (bloqueado())
        return;
    try {
        // If the record cannot be opened for editing, the screen stays in viewing mode with its
        // pages and buttons unchanged.
        m_tabela->edit();
    } catch (const db::DbError& erro) {
        Msg_Erro(erro.message());
        return;
    }
    m_liberacaoGravada = m_tabela->fieldByName(QStringLiteral("D_LIBERA")).asDate();
    Controla_tela(true);
    // The subclass hook runs with m_editando true and the pages already enabled, so it can then
    // adjust individual controls.
    aposAlterar();
    aoAtivar(true);
}

void TelaResultadoComum::SBTN_sairClick() { accept(); }

void TelaResultadoComum::ImprimirLaudoClick()
{
    // The exam on the screen, by its full key (the same number may belong to
    // another laboratory or another exam type); its stored release decides,
    // a date typed in the box and not saved does not count.
    if (!preparaLaudo(m_tabela->editing(), liberacaoExame::chaveDe(*m_tabela)))
        return;
    try {
        // laudo() is called inside the try, so a failure while reading the data is reported in the
        // same way as one in the printing.
        print::presentReport(laudo());
    } catch (const print::ReportError& e) {
        Msg_Erro(e.message());
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

void TelaResultadoComum::limparOpcao(QRadioButton* botao) { Alterna_Radio(botao); }

// ---------------------------------------------------------------- keys and menu

void TelaResultadoComum::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape cancels an edit and otherwise does nothing. The event is accepted in both cases,
        // so QDialog's usual closing on Escape does not happen.
        if (SBTN_cancelar->isEnabled())
            SBTN_cancelarClick();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // When teclaEnter has already moved on, the focus is left alone. Otherwise focusNextChild
        // goes through focusNextPrevChild below, so teclaSaida is consulted for Enter just as for
        // Tab.
        if (!teclaEnter(focusWidget()))
            focusNextChild();
        event->accept();
        return;
    case Qt::Key_F1:
        abrirAjuda();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TelaResultadoComum::focusNextPrevChild(bool next)
{
    // Returning true tells Qt the move has been handled, so the normal tab order is skipped.
    // Moving backwards does not consult teclaSaida.
    if (next && teclaSaida(focusWidget()))
        return true;
    return QDialog::focusNextPrevChild(next);
}

void TelaResultadoComum::contextMenuEvent(QContextMenuEvent* event)
{
    // Stored before the menu opens because Limpar needs the control under the pointer, which may
    // not be the one with the focus. It is null over an empty part of the dialog.
    m_sobPopup = childAt(mapFromGlobal(event->globalPos()));
    Pop_menu->exec(event->globalPos());
}

// Both accept() and reject() end here, including a close from the title bar. An edit still open in
// either table is discarded, so closing without Salvar does not leave a record in edit state.
void TelaResultadoComum::done(int r)
{
    if (m_tabela->editing())
        m_tabela->cancel();
    if (m_dm.Tbl_cadpac->editing())
        m_dm.Tbl_cadpac->cancel();
    QDialog::done(r);
}

} // namespace zentra
