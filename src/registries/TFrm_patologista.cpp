/*
 * Builds and runs the screen that searches, adds, alters and deletes professionals. Two datasets
 * work side by side: the query m_lista fills the grid, and the table Tbl_cadpat holds the record
 * shown in the edit fields, with the CPF linking them. A search prepares the query's statement,
 * runs it again and then moves the table to the first row found; choosing a grid row moves the
 * table too. The commands come through overrides of TelaCadastro, which act on the table and then
 * rerun the list. Since rerunning the list costs the table its position, the CPF to return to has
 * to be settled around that step.
 */
#include "registries/TFrm_patologista.h"
#include "data/TextoFalha.h"

#include "common/Notifier.h"
#include "data/ConsultasCadastros.h"
#include "data/DataModule.h"
#include "widgets/Ajuda.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QEvent>
#include <QShowEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zentra {

namespace {

// Name of the dynamic property in which each edit field carries its help context; keyPressEvent
// reads it back from the focused widget.
const char* const kContexto = "contextoAjuda";
// Present in both the list query and the table, so a value read from one can be looked up in the
// other.
const QString kCampoCPF = QStringLiteral("C_PAT_CIC");

QLabel* rotulo(const QString& texto, QWidget* buddy)
{
    auto* l = new QLabel(texto);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The list query belongs to the data module and is fetched by name, so its statement can already
// be set when the screen is shown.
TFrm_patologista::TFrm_patologista(TDm_ZENTRA& dm, QWidget* parent)
    : TelaCadastro(parent), m_dm(dm), m_lista(dm.consulta(QStringLiteral("QRY_pesq_cadpat")))
{
    setObjectName(QStringLiteral("Frm_patologista"));
    setWindowTitle(QStringLiteral("Cadastro de Profissionais"));
    setContextoAjuda(kContextoAjuda);
    db::Table* t = dm.Tbl_cadpat;

    auto* lay = new QVBoxLayout(body());
    lay->setContentsMargins(0, 0, 0, 0);

    // search group: two search edits, "Todos" and the list
    GroupBox_pesquisa = new QGroupBox;
    Edt_pesq_CPF = new QLineEdit;
    // Eleven characters are the digits of a CPF without its punctuation: 3 + 3 + 3 + 2.
    Edt_pesq_CPF->setMaxLength(11);
    Edt_pesq_CPF->setToolTip(QStringLiteral("Pesquisa por CPF do Patologista"));
    Edt_pesq_Nome = new QLineEdit;
    Edt_pesq_Nome->setToolTip(QStringLiteral("Pesquisa por nome do patologista"));
    BBTN_pesquisa = new QPushButton(QStringLiteral("Todos"));
    BBTN_pesquisa->setAutoDefault(false);
    Dbgd_patolog = new DBGrid;
    Dbgd_patolog->setDataset(m_lista);
    // Measured on the fully punctuated CPF in the grid's own font, plus 20 pixels of slack, so the
    // column fits whatever font is in use.
    const int larguraCPF = Dbgd_patolog->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999-99")) + 20;
    Dbgd_patolog->setColumns({
        {kCampoCPF, QStringLiteral("CNPF"), larguraCPF, Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("999.999.999-99;0;_"), {}},
        {QStringLiteral("C_PAT_NOME"), QStringLiteral("NOME"), 300, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("C_PAT_CONS"), QStringLiteral("Conselho"), 120, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("C_UF"), QStringLiteral("UF"), 40, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
    });
    Dbgd_patolog->horizontalHeader()->setStretchLastSection(true);
    Dbgd_patolog->setMinimumHeight(140);

    auto* gp = new QGridLayout(GroupBox_pesquisa);
    gp->addWidget(rotulo(QStringLiteral("Pesquisa por CNPF:"), Edt_pesq_CPF), 0, 0);
    gp->addWidget(Edt_pesq_CPF, 0, 1);
    gp->addWidget(rotulo(QStringLiteral("Pesquisa por Nome:"), Edt_pesq_Nome), 0, 2);
    gp->addWidget(Edt_pesq_Nome, 0, 3);
    gp->addWidget(BBTN_pesquisa, 0, 4);
    // The grid takes the whole second row, spanning the five columns used by the two captions, two
    // edits and the button above it.
    gp->addWidget(Dbgd_patolog, 1, 0, 1, 5);
    gp->setColumnStretch(1, 1);
    gp->setColumnStretch(3, 3);
    Edt_pesq_CPF->setMinimumWidth(Edt_pesq_CPF->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 13);
    lay->addWidget(GroupBox_pesquisa, 1);

    // group "Cadastro": the four fields of the current professional
    GroupBox_cadastro = new QGroupBox(QStringLiteral("Cadastro"));
    DBEdt_cpf = new DBEdit;
    DBEdt_cpf->setEditMask(QStringLiteral("999.999.999-99;0;_"));
    DBEdt_cpf->setDataSource(t, kCampoCPF);
    DBEdt_cpf->setToolTip(QStringLiteral("CPF do Patologista"));
    DBEdt_cpf->setProperty(kContexto, 1011001);
    DBEdt_nome = new DBEdit;
    DBEdt_nome->setUpperCase(true);
    DBEdt_nome->setDataSource(t, QStringLiteral("C_PAT_NOME"));
    DBEdt_nome->setToolTip(QStringLiteral("Nome do Patologista"));
    DBEdt_nome->setProperty(kContexto, 1011002);
    DBEdt_conselho = new DBEdit;
    DBEdt_conselho->setMaxChars(16);
    DBEdt_conselho->setDataSource(t, QStringLiteral("C_PAT_CONS"));
    DBEdt_conselho->setToolTip(QStringLiteral("Número do Conselho do Patologista"));
    DBEdt_conselho->setProperty(kContexto, 1011003);
    DBLUC_UF_pat = new DBLookupCombo;
    DBLUC_UF_pat->setListSource(dm.Tbl_Estado, QStringLiteral("C_CUF"), QStringLiteral("C_UF"));
    DBLUC_UF_pat->setDataSource(t, QStringLiteral("C_PAT_UF"));
    DBLUC_UF_pat->setMaxVisibleItems(8);
    DBLUC_UF_pat->setToolTip(QStringLiteral("Estado do Conselho do Patologista"));
    DBLUC_UF_pat->setProperty(kContexto, 1011004);

    const int digito = DBEdt_cpf->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    DBEdt_cpf->setMinimumWidth(digito * 17);
    DBEdt_nome->setMinimumWidth(DBEdt_nome->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);
    DBEdt_conselho->setMinimumWidth(digito * 20);
    DBLUC_UF_pat->setMinimumWidth(DBLUC_UF_pat->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 50);

    auto* gc = new QGridLayout(GroupBox_cadastro);
    // Captions sit in rows 0 and 2 with their controls directly below in rows 1 and 3; column 1
    // takes the spare width.
    gc->addWidget(rotulo(QStringLiteral("CNPF *"), DBEdt_cpf), 0, 0);
    gc->addWidget(DBEdt_cpf, 1, 0);
    gc->addWidget(rotulo(QStringLiteral("Nome *"), DBEdt_nome), 0, 1);
    gc->addWidget(DBEdt_nome, 1, 1);
    gc->addWidget(rotulo(QStringLiteral("Conselho *"), DBEdt_conselho), 2, 0);
    gc->addWidget(DBEdt_conselho, 3, 0);
    gc->addWidget(rotulo(QStringLiteral("UF *"), DBLUC_UF_pat), 2, 1);
    gc->addWidget(DBLUC_UF_pat, 3, 1, Qt::AlignLeft);
    gc->setColumnStretch(1, 1);
    lay->addWidget(GroupBox_cadastro);

    setTabOrder(Edt_pesq_CPF, Edt_pesq_Nome);
    setTabOrder(Edt_pesq_Nome, BBTN_pesquisa);
    setTabOrder(BBTN_pesquisa, Dbgd_patolog);
    setTabOrder(DBEdt_cpf, DBEdt_nome);
    setTabOrder(DBEdt_nome, DBEdt_conselho);
    setTabOrder(DBEdt_conselho, DBLUC_UF_pat);

    // the pop-up menu's captions
    acao(Novo)->setText(QStringLiteral("Novo "));
    acao(Alterar)->setText(QStringLiteral("Alterar   "));

    barraStatus()->setPanels({120, 40, 0});
    barraStatus()->setPanelText(
        2, QStringLiteral("F1- Ajuda F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancela F7 - Sair"));

    setDataset(t);
    addConsulta(GroupBox_pesquisa);
    addEdicao(GroupBox_cadastro);
    addInclusao(DBEdt_cpf);
    setFocoInclusao(DBEdt_cpf);
    setFocoEdicao(DBEdt_nome);
    setEscCancela(true);

    // textChanged also fires when code changes the text, unlike textEdited. The event filter
    // relies on this to reset the list, and BBTN_pesquisaClick has to block it.
    connect(BBTN_pesquisa, &QPushButton::clicked, this, &TFrm_patologista::BBTN_pesquisaClick);
    connect(Edt_pesq_CPF, &QLineEdit::textChanged, this, &TFrm_patologista::Edt_pesq_CPFChange);
    connect(Edt_pesq_Nome, &QLineEdit::textChanged, this, &TFrm_patologista::Edt_pesq_NomeChange);
    connect(Dbgd_patolog, &DBGrid::rowChosen, this, &TFrm_patologista::Dbgd_patologRowChosen);
    Edt_pesq_CPF->installEventFilter(this);
    Edt_pesq_Nome->installEventFilter(this);

    resize(740, 480);
}

// ---------------------------------------------------------------- showing

void TFrm_patologista::showEvent(QShowEvent* event)
{
    TelaCadastro::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Returning here keeps the current mode, search and record instead of starting over.
    if (event->spontaneous())
        return;
    setModo(Modo::Consulta);
    try {
        if (!m_dm.Tbl_cadpat->active())
            m_dm.Tbl_cadpat->open();
        // the module's statement on the first showing; afterwards the last search's
        if (m_lista->sql().isEmpty())
            consultas::prepararListaPatologistas(*m_lista, consultas::ListaPatologistas::Todos);
        atualizaLista();
        seguePrimeiraLinha();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    // Outside the try block, so it runs even when opening the table or the list failed.
    Controla_tela();
}

// The pending record is cancelled before the base class closes the window, while the screen can
// still rerun its list.
void TFrm_patologista::done(int r)
{
    // a professional still pending when the window closes is discarded
    if (editando())
        cancelar();
    TelaCadastro::done(r);
}

void TFrm_patologista::keyPressEvent(QKeyEvent* event)
{
    // F1 on a field opens the help at the field's own context
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        const QWidget* w = focusWidget();
        // A widget without the property yields an invalid QVariant, which converts to 0, so F1
        // there falls through to the base class. On the name field the value is 1011002 and that
        // context opens.
        const int ctx = w ? w->property(kContexto).toInt() : 0;
        if (ctx > 0) {
            Ajuda::abrirContexto(this, ctx);
            event->accept();
            return;
        }
    }
    TelaCadastro::keyPressEvent(event);
}

// ---------------------------------------------------------------- list

QString TFrm_patologista::cpfAtual() const
{
    // An empty string stands for no current record; posiciona accepts it and does nothing.
    db::Table* t = m_dm.Tbl_cadpat;
    if (!t->active() || t->isEmpty())
        return QString();
    return t->fieldByName(kCampoCPF).asString();
}

// Closing and opening makes the query run the statement it now holds, so a new search must be
// prepared first. The table loses its place here, and callers position it again afterwards. A
// DbError passes through to the caller.
void TFrm_patologista::atualizaLista()
{
    // closing the list reopens the professional table (data module)
    m_lista->close();
    m_lista->open();
}

// Makes the record fields show the first grid row. With a closed or empty list it returns early
// and leaves the table where it is.
void TFrm_patologista::seguePrimeiraLinha()
{
    if (!m_lista->active() || m_lista->isEmpty())
        return;
    m_lista->first();
    const QString cpf = m_lista->fieldByName(kCampoCPF).asString();
    if (!m_dm.Tbl_cadpat->active())
        m_dm.Tbl_cadpat->open();
    m_dm.Tbl_cadpat->findKey({cpf});
}

void TFrm_patologista::posiciona(const QString& cpf)
{
    // Without this check an empty CPF from cpfAtual would be searched for as a key.
    if (cpf.isEmpty())
        return;
    // The table moves first and regardless of the list, because the current search may not include
    // this CPF.
    m_dm.Tbl_cadpat->findKey({cpf});
    if (m_lista->active())
        m_lista->locate({kCampoCPF}, {cpf});
}

void TFrm_patologista::Dbgd_patologRowChosen(int row)
{
    const QString cpf = Dbgd_patolog->datasetModel()->value(row, kCampoCPF);
    // While a record is being added or altered, choosing a row must not move the table away from
    // it.
    if (!cpf.isEmpty() && !editando())
        m_dm.Tbl_cadpat->findKey({cpf});
}

// Runs on every change of a search edit. Typing 12 in the CPF edit searches by CPF with "12";
// erasing it leaves empty text, which selects the full list instead. When nothing is found the
// user is told and seguePrimeiraLinha is skipped.
void TFrm_patologista::pesquisa(consultas::ListaPatologistas como, const QString& texto)
{
    try {
        consultas::prepararListaPatologistas(*m_lista, texto.isEmpty() ? consultas::ListaPatologistas::Todos : como,
                                             texto);
        atualizaLista();
        if (m_lista->isEmpty())
            Msg_Informacao(QStringLiteral("Não Existe Registros"));
        else
            seguePrimeiraLinha();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

void TFrm_patologista::Edt_pesq_CPFChange(const QString& texto)
{
    pesquisa(consultas::ListaPatologistas::PorCpf, texto);
}

void TFrm_patologista::Edt_pesq_NomeChange(const QString& texto)
{
    pesquisa(consultas::ListaPatologistas::PorNome, texto);
}

void TFrm_patologista::BBTN_pesquisaClick()
{
    CursorEspera espera;
    for (QLineEdit* e : {Edt_pesq_CPF, Edt_pesq_Nome}) {
        // Without the blocker each clear of a filled edit would run pesquisa with empty text,
        // adding queries before the one below. It lasts for one pass of the loop, so signals work
        // again afterwards.
        const QSignalBlocker calado(e);
        e->clear();
    }
    try {
        consultas::prepararListaPatologistas(*m_lista, consultas::ListaPatologistas::Todos);
        atualizaLista();
        if (m_lista->isEmpty())
            Msg_Informacao(QStringLiteral("Não Existe Registros"));
        // Needs no else, since seguePrimeiraLinha returns by itself on an empty list.
        seguePrimeiraLinha();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

// Clearing a filled edit emits textChanged, so the list returns to all professionals before the
// new search starts. With a name typed, entering the CPF edit empties the name and lists everyone.
// An edit already empty emits nothing and the list stays. The event always goes on to the base
// class.
bool TFrm_patologista::eventFilter(QObject* watched, QEvent* event)
{
    // entering one search edit empties the other
    if (event->type() == QEvent::FocusIn) {
        if (watched == Edt_pesq_CPF)
            Edt_pesq_Nome->clear();
        else if (watched == Edt_pesq_Nome)
            Edt_pesq_CPF->clear();
    }
    return TelaCadastro::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void TFrm_patologista::incluirRegistro()
{
    m_dm.Tbl_cadpat->append();
}

// The CPF is handed over twice, as stored and as displayed, so the rules can use either form.
RegrasPatologista::Registro TFrm_patologista::registroNaTela() const
{
    return {DBEdt_cpf->storedText(), DBEdt_cpf->text(), DBEdt_nome->text(), DBEdt_conselho->text(),
            DBLUC_UF_pat->displayText()};
}

QWidget* TFrm_patologista::controleDe(RegrasPatologista::Campo c) const
{
    switch (c) {
    case RegrasPatologista::Campo::CPF: return DBEdt_cpf;
    case RegrasPatologista::Campo::Nome: return DBEdt_nome;
    case RegrasPatologista::Campo::Conselho: return DBEdt_conselho;
    case RegrasPatologista::Campo::UF: return DBLUC_UF_pat;
    // Nenhum leaves the switch and gives a null pointer, as no control belongs to it.
    case RegrasPatologista::Campo::Nenhum: break;
    }
    return nullptr;
}

void TFrm_patologista::mostraFalha(const RegrasPatologista::Falha& f)
{
    notifier().mostrar(f.caixa, f.mensagem);
    mostraControle(controleDe(f.campo));
}

// Field checks come first and need no database. Only a record that passes them, and is being
// added, is looked up for a duplicate CPF; when altering, the record's own CPF is already
// registered and would be found. Returns true only when no rule failed.
bool TFrm_patologista::validar()
{
    const RegrasPatologista::Registro r = registroNaTela();
    RegrasPatologista::Falha f = RegrasPatologista::verificaCampos(r);
    if (f.ok() && modo() == Modo::Inclusao) {
        try {
            CursorEspera espera;
            f = RegrasPatologista::verificaDuplicado(
                r, [this](const QString& cpf) { return RegrasPatologista::cpfCadastrado(m_dm.DBS_Zentra(), cpf); });
        } catch (const db::DbError& e) {
            Msg_Erro(textoFalha(e));
            // If the lookup itself fails the answer is unknown, so the save is refused after
            // showing the engine's message.
            return false;
        }
    }
    if (f.ok())
        return true;
    mostraFalha(f);
    return false;
}

void TFrm_patologista::gravarRegistro()
{
    m_dm.Tbl_cadpat->post();
}

void TFrm_patologista::depoisDeGravar()
{
    CursorEspera espera;
    atualizaLista();
    // the table was reopened by the post and stands on the first professional
    // in CPF order: the list follows it
    posiciona(cpfAtual());
}

void TFrm_patologista::descartarRegistro()
{
    db::Table* t = m_dm.Tbl_cadpat;
    if (t->editing())
        t->cancel();
    // Read after the cancel, so it is the CPF of the record the table fell back to and not of the
    // discarded one. It is kept because depoisDeCancelar reruns the list, which loses the table's
    // position.
    m_cpfAposCancelar = cpfAtual();
}

void TFrm_patologista::depoisDeCancelar()
{
    CursorEspera espera;
    atualizaLista();
    posiciona(m_cpfAposCancelar);
}

QString TFrm_patologista::perguntaExclusao() const
{
    return RegrasPatologista::perguntaExclusao(m_dm.Tbl_cadpat->fieldByName(QStringLiteral("C_PAT_NOME")).asString());
}

// The deleted professional has no position to return to, so the screen goes to the first row; if
// that was the last one listed, seguePrimeiraLinha does nothing.
void TFrm_patologista::depoisDeExcluir()
{
    CursorEspera espera;
    atualizaLista();
    seguePrimeiraLinha();
}

} // namespace zentra
