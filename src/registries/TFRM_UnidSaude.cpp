/*
 * Shows the health units one record at a time and lets the user browse, add and edit them through
 * two controls bound to TBL_unidsaude. The navigator buttons move that table, and Controla_tela()
 * then enables them again from the table's position. Before a save, validar() pads the code,
 * applies the checks of RegrasUnidSaude and, for a new unit, searches for the same code. Closing
 * the window discards a pending edit and then passes on the code left on screen.
 */
#include "registries/TFRM_UnidSaude.h"
#include "data/TextoFalha.h"

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "registries/UltimaUnidade.h"
#include "widgets/DBEdit.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentra {

namespace {
// These names bind the controls and also reach the fields directly, so both uses stay on the same
// column.
const QString kCampoCodigo = QStringLiteral("C_US_UPS");
const QString kCampoNome = QStringLiteral("C_US_NOME");
} // namespace

TFRM_UnidSaude::TFRM_UnidSaude(TDm_ZENTRA& dm, QWidget* parent) : TelaCadastro(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FRM_UnidSaude"));
    setWindowTitle(QStringLiteral("Cadastro de Unidade de Saúde (unidade coletora)"));
    setContextoAjuda(kContextoAjuda);
    db::Table* t = dm.TBL_unidsaude;

    auto* lay = new QVBoxLayout(body());
    lay->setContentsMargins(0, 0, 0, 0);

    Panel1 = new QGroupBox;
    DBEdit1 = new DBEdit;
    DBEdit1->setDataSource(t, kCampoCodigo);
    DBEdit1->setMinimumWidth(DBEdit1->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 10);
    DBEdit2 = new DBEdit;
    DBEdit2->setDataSource(t, kCampoNome);
    // the unit's name is kept in upper case, as every name of the system
    DBEdit2->setUpperCase(true);
    DBEdit2->setMinimumWidth(DBEdit2->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28);
    auto* l1 = new QLabel(QStringLiteral("Código UPS"));
    l1->setBuddy(DBEdit1);
    auto* l2 = new QLabel(QStringLiteral("Nome da Unidade de Saúde"));
    l2->setBuddy(DBEdit2);
    auto* g = new QGridLayout(Panel1);
    g->addWidget(l1, 0, 0);
    g->addWidget(DBEdit1, 1, 0);
    g->addWidget(l2, 0, 1);
    g->addWidget(DBEdit2, 1, 1);
    g->setColumnStretch(1, 1);
    lay->addWidget(Panel1);

    // the navigator: first, previous, next, last
    DBNavigator1 = new QWidget;
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(2);
    // One row per button: the member that receives it, its icon, its hint and the Dataset step it
    // runs. The pointer to the member lets the loop below fill NavPrimeiro and the others.
    struct Botao {
        QToolButton** b;
        QStyle::StandardPixmap icone;
        const char* dica;
        void (db::Dataset::*passo)();
    };
    // The order of the rows is the order of the buttons from left to right.
    const Botao botoes[] = {
        {&NavPrimeiro, QStyle::SP_MediaSkipBackward, "Primeiro", &db::Dataset::first},
        {&NavAnterior, QStyle::SP_MediaSeekBackward, "Anterior", &db::Dataset::prior},
        {&NavProximo, QStyle::SP_MediaSeekForward, "Próximo", &db::Dataset::next},
        {&NavUltimo, QStyle::SP_MediaSkipForward, "Último", &db::Dataset::last},
    };
    for (const Botao& b : botoes) {
        auto* tb = new QToolButton;
        tb->setIcon(style()->standardIcon(b.icone));
        tb->setToolTip(QString::fromUtf8(b.dica));
        tb->setFixedSize(36, 26);
        // The buttons can be reached with Tab, but a click leaves the focus where it was.
        tb->setFocusPolicy(Qt::TabFocus);
        // Copied to a local so the lambda holds the step itself; the botoes array is gone when the
        // constructor ends.
        const auto passo = b.passo;
        connect(tb, &QToolButton::clicked, this, [this, passo] { navega(passo); });
        nav->addWidget(tb);
        *b.b = tb;
    }
    nav->addStretch(1);
    lay->addWidget(DBNavigator1);
    lay->addStretch(1);

    acao(Novo)->setText(QStringLiteral("Novo "));
    acao(Alterar)->setText(QStringLiteral("Alterar   "));

    barraStatus()->setPanels({120, 0});
    barraStatus()->setPanelText(
        1, QStringLiteral("F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancela F7 - Sair"));

    setDataset(t);
    addConsulta(DBNavigator1);
    addEdicao(Panel1);
    addInclusao(DBEdit1);
    setFocoInclusao(DBEdit1);
    setFocoEdicao(DBEdit2);
    // The filter catches the moment the code field loses the focus, when the code is padded.
    DBEdit1->installEventFilter(this);

    resize(640, 200);
}

void TFRM_UnidSaude::showEvent(QShowEvent* event)
{
    TelaCadastro::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window. Going on would put the screen back in browse mode in the middle of an edit.
    if (event->spontaneous())
        return;
    try {
        if (!m_dm.TBL_unidsaude->active())
            m_dm.TBL_unidsaude->open();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    // Reached after a failed open too: Controla_tela() copes with a closed table by disabling the
    // navigator.
    setModo(Modo::Consulta);
    Controla_tela();
}

void TFRM_UnidSaude::done(int r)
{
    // a unit still pending when the window closes is discarded; the code left
    // is that of the unit on screen afterwards
    if (editando())
        cancelar();
    // Has to follow the cancel, or the code of a discarded new unit would be passed on.
    setUltima_Unidade(DBEdit1->text());
    TelaCadastro::done(r);
}

void TFRM_UnidSaude::Controla_tela()
{
    TelaCadastro::Controla_tela();
    if (!NavPrimeiro)
        return; // still being built
    db::Table* t = m_dm.TBL_unidsaude;
    const bool consulta = !editando();
    // The order matters: isEmpty() is asked only of an open table.
    const bool temRegistro = t->active() && !t->isEmpty();
    // On the first record bof() switches off the two backward buttons; on the last, eof() does the
    // same for the forward ones.
    NavPrimeiro->setEnabled(consulta && temRegistro && !t->bof());
    NavAnterior->setEnabled(consulta && temRegistro && !t->bof());
    NavProximo->setEnabled(consulta && temRegistro && !t->eof());
    NavUltimo->setEnabled(consulta && temRegistro && !t->eof());
}

void TFRM_UnidSaude::navega(void (db::Dataset::*passo)())
{
    if (editando())
        return;
    try {
        (m_dm.TBL_unidsaude->*passo)();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    // Runs after a failed step as well, so the buttons match wherever the table now stands.
    Controla_tela();
}

bool TFRM_UnidSaude::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed: the base class still receives it below.
    if (watched == DBEdit1 && event->type() == QEvent::FocusOut)
        normalizaCodigo();
    return TelaCadastro::eventFilter(watched, event);
}

void TFRM_UnidSaude::normalizaCodigo()
{
    db::Table* t = m_dm.TBL_unidsaude;
    // In browse mode the field may not be written, and leaving the control must change nothing.
    if (!t->editing())
        return;
    const QString codigo = RegrasUnidSaude::normalizaCodigo(DBEdit1->text());
    // The new code goes into the field, and the bound control follows. It is written only when it
    // differs, so "0000123" causes no write and "123" does.
    if (codigo != DBEdit1->text())
        t->fieldByName(kCampoCodigo).setAsString(codigo);
}

bool TFRM_UnidSaude::validar()
{
    // A save by keyboard can arrive while the code still has the focus, before the event filter
    // has padded it.
    normalizaCodigo();
    const QString codigo = DBEdit1->text();
    RegrasUnidSaude::Falha f = RegrasUnidSaude::verificaCampos(codigo, DBEdit2->text(), m_dm.estado.Cfg_UF_Sigla);
    // The search is limited to new units: when editing, the unit would find its own code and be
    // refused.
    if (f.ok() && modo() == Modo::Inclusao) {
        try {
            // Lives until the end of the try block, so it is gone before a message box opens.
            CursorEspera espera;
            f = RegrasUnidSaude::verificaDuplicado(codigo, [this](const QString& c) {
                return RegrasUnidSaude::codigoCadastrado(m_dm.DBS_Zentra(), c);
            });
        } catch (const db::DbError& e) {
            Msg_Erro(textoFalha(e));
            // If the search fails, whether the code is free is unknown, so the save is refused.
            return false;
        }
    }
    if (f.ok())
        return true;
    notifier().mostrar(f.caixa, f.mensagem);
    // A failure names either the code or the name, so whatever is not Codigo goes to DBEdit2.
    mostraControle(f.campo == RegrasUnidSaude::Campo::Codigo ? static_cast<QWidget*>(DBEdit1) : DBEdit2);
    return false;
}

QString TFRM_UnidSaude::perguntaExclusao() const
{
    return RegrasUnidSaude::perguntaExclusao(m_dm.TBL_unidsaude->fieldByName(kCampoNome).asString());
}

} // namespace zentra
