/*
 * Drives the requisition screen of one exam type: a searchable list beside two pages of fields,
 * with commands to include, edit, delete and open the result. An exam is a pair of rows with the
 * same key, one in Tbl_cadpac and one in m_tabela, and both are positioned, opened, cancelled and
 * removed together. Control runs from a query (executaLista) to binding the fields
 * (Controla_lista) to filling them from the highlighted row (selecionaExame), and the order
 * matters because binding may clear what filling shows. On saving, the screen is read into one
 * R::Tela, which the R rules check and write. Part of the fields is bound to columns; the rest is
 * filled and read by hand.
 */
#include "exams/TFrm_Exm_requisicao.h"
#include "data/TextoFalha.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "registries/TFRM_UnidSaude.h"
#include "registries/UltimaUnidade.h"
#include "widgets/Ajuda.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/ScreenHelpers.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentra {

using R = RegrasRequisicao;

namespace {
// The three columns that pair a row of Tbl_cadpac with its row in m_tabela, also used to find an
// exam in the list. Values handed to locate() must follow this order: provider code, exam number,
// type.
const QStringList kChave{QStringLiteral("C_UPS"), QStringLiteral("C_EXAME"), QStringLiteral("C_TIPO")};
constexpr int kLinhasVisiveis = 15; // rows of the list in view when the window opens
constexpr int kJanelaLista = 50;  // rows of the list read at a time
}

// The type selects the result table, the list query, the title, the laboratory filter and the
// column prefix, so one instance serves one exam type. The result screen may be null;
// Btn_exameClick() tests it before use.
TFrm_Exm_requisicao::TFrm_Exm_requisicao(TDm_ZENTRA& dm, int tipoExame, TelaResultado* resultado, QWidget* parent)
    : TelaCadastro(parent), m_dm(dm), m_tipo(R::tipo(tipoExame).tipo), m_resultado(resultado),
      m_tabela(R::tabelaResultado(dm, tipoExame)), m_lista(R::consultaLista(dm, tipoExame))
{
    setObjectName(QStringLiteral("TFrm_Exm_requisicao"));
    setContextoAjuda(1012000);
    setWindowTitle(R::tipo(m_tipo).titulo);
    setTextoModo(Modo::Consulta, QStringLiteral("Modo Consulta"));
    setTextoModo(Modo::Inclusao, QStringLiteral("Modo de Inclusão"));
    setTextoModo(Modo::Edicao, QStringLiteral("Modo de Edição"));
    // The widgets exist only after this call, so the calls further down that hand over DBLUC_UFreq
    // as the first field for inclusion and edition have to stay below it.
    montaTela();
    // the list shows its first rows at once and reads on as it scrolls
    m_lista->setFetchSize(kJanelaLista);
    setDataset(m_lista);
    setFocoInclusao(DBLUC_UFreq);
    setFocoEdicao(DBLUC_UFreq);
}

TFrm_Exm_requisicao::~TFrm_Exm_requisicao()
{
    // the list's statement is let go with the screen
    if (m_lista) {
        // The list is closed before its fetch size goes back to 0, which undoes the block size set
        // in the constructor. The dataset itself is not deleted here.
        m_lista->close();
        m_lista->setFetchSize(0);
    }
}

// Creates the widgets, then sets tab order, commands and connections, which need the widgets to
// exist. Act_exame is created late on purpose for Controla_tela(), which takes a null Act_exame as
// the sign that the screen is still being built and stops after the base class part.
void TFrm_Exm_requisicao::montaTela()
{
    // The list beside the pages, so that the window shows its 15 rows and both
    // pages whole on a 1366x768 screen.
    auto* corpo = new QHBoxLayout(body());
    db::Table* cad = m_dm.Tbl_cadpac;

    Grp_lista = new QGroupBox(body());
    auto* gl = new QVBoxLayout(Grp_lista);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pesquisa :"), Grp_lista));
    Edt_pesq_ups = new QLineEdit(Grp_lista);
    Edt_pesq_ups->setObjectName(QStringLiteral("Edt_pesq_ups"));
    Edt_pesq_ups->setMaxLength(14);
    Edt_pesq_ups->setToolTip(QStringLiteral("Pesquisa por nome da paciente"));
    linha->addWidget(Edt_pesq_ups, 1);
    Btn_todos = new QPushButton(QStringLiteral("Todos"), Grp_lista);
    linha->addWidget(Btn_todos);
    gl->addLayout(linha);
    Dbgd_Laborat = new DBGrid(Grp_lista);
    Dbgd_Laborat->setObjectName(QStringLiteral("Dbgd_Laborat"));
    const auto coluna = [](const QString& campo, const QString& titulo) {
        GridColumn c;
        c.field = campo;
        c.title = titulo;
        return c;
    };
    Dbgd_Laborat->setColumns({coluna(QStringLiteral("C_UPS"), QStringLiteral("Código UPS")),
                              coluna(QStringLiteral("C_EXAME"), QStringLiteral("Nº Exame")),
                              coluna(QStringLiteral("C_ID_NOME"), QStringLiteral("Paciente")),
                              coluna(QStringLiteral("C_ID_NOMEMAE"), QStringLiteral("Nome da Mãe")),
                              coluna(QStringLiteral("C_US_NOME"), QStringLiteral("Laboratório"))});
    Dbgd_Laborat->setDataset(m_lista);
    // room for 15 exams at least
    Dbgd_Laborat->setMinimumHeight(Dbgd_Laborat->verticalHeader()->defaultSectionSize() * kLinhasVisiveis
                                   + Dbgd_Laborat->horizontalHeader()->sizeHint().height()
                                   + 2 * Dbgd_Laborat->frameWidth() + 2);
    // and wide enough to read the code, the number and most of the woman's name
    Dbgd_Laborat->setMinimumWidth(
        Dbgd_Laborat->fontMetrics().horizontalAdvance(QStringLiteral("Código UPS  Nº Exame  MARIA DA CONCEIÇÃO DOS SANTOS"))
        + Dbgd_Laborat->verticalScrollBar()->sizeHint().width() + 2 * Dbgd_Laborat->frameWidth() + 24);
    gl->addWidget(Dbgd_Laborat);
    corpo->addWidget(Grp_lista, 1);
    addConsulta(Grp_lista);

    PageControl = new QTabWidget(body());
    Tab_requisicao = new QWidget;
    Tab_pessoais = new QWidget;
    PageControl->addTab(Tab_requisicao, QStringLiteral("Requisição"));
    PageControl->addTab(Tab_pessoais, QStringLiteral("Informações Pessoais"));
    corpo->addWidget(PageControl, 0); // the pages take their own width, the list the rest
    // Without scroll buttons and without shortened titles, both tab captions stay readable whole,
    // and the pages ask for the width this needs.
    PageControl->setUsesScrollButtons(false);
    PageControl->tabBar()->setElideMode(Qt::ElideNone);

    // Page "Requisição".
    auto* pr = new QVBoxLayout(Tab_requisicao);
    Grp_requisicao = new QGroupBox(QStringLiteral("Requisição de exame"), Tab_requisicao);
    auto* fr = new QFormLayout(Grp_requisicao);
    DBLUC_UFreq = new DBLookupCombo(Grp_requisicao);
    // The first column is the stored key and the second the text shown. leTela() needs both:
    // keyValue() gives C_CUF and displayText() gives C_UF.
    DBLUC_UFreq->setListSource(m_dm.Tbl_Estado, QStringLiteral("C_CUF"), QStringLiteral("C_UF"));
    fr->addRow(QStringLiteral("UF"), DBLUC_UFreq);
    DBLuc_Cod_Uni_Saude = new DBLookupCombo(Grp_requisicao);
    DBLuc_Cod_Uni_Saude->setListSource(m_dm.TBL_unidsaude, QStringLiteral("C_US_UPS"),
                                       QStringLiteral("C_US_UPS;C_US_NOME"));
    // The keyChosen handler below ignores the key it receives and reads the unit's name from the
    // current row of TBL_unidsaude, so choosing a unit has to move that table too.
    DBLuc_Cod_Uni_Saude->setMovesSource(true);
    fr->addRow(QStringLiteral("Código da Unidade de Saúde"), DBLuc_Cod_Uni_Saude);
    Edt_Uni_Saude = new QLineEdit(Grp_requisicao);
    Edt_Uni_Saude->setReadOnly(true);
    Edt_Uni_Saude->setFocusPolicy(Qt::NoFocus);
    fr->addRow(QStringLiteral("Unidade de Saúde"), Edt_Uni_Saude);
    DBLuc_codmunicipio = new DBLookupCombo(Grp_requisicao);
    DBLuc_codmunicipio->setListSource(m_dm.Tbl_municipio, QStringLiteral("C_IBGE"), QStringLiteral("C_NOME"));
    fr->addRow(QStringLiteral("Município"), DBLuc_codmunicipio);
    // Not bound to a column, because the column name depends on the exam type. selecionaExame()
    // fills it and leTela() reads it back for saving.
    Edt_protuario = new QLineEdit(Grp_requisicao);
    Edt_protuario->setMaxLength(12);
    fr->addRow(QStringLiteral("Prontuário"), Edt_protuario);
    pr->addWidget(Grp_requisicao);

    Grp_laboratorio = new QGroupBox(QStringLiteral("Identificação do Laboratório"), Tab_requisicao);
    auto* fl = new QFormLayout(Grp_laboratorio);
    DBLUC_CGC_LAB = new DBLookupCombo(Grp_laboratorio);
    DBLUC_CGC_LAB->setListSource(m_dm.Tbl_cadlab, QStringLiteral("C_US_UPS"), QStringLiteral("C_US_CGC"));
    // DBEdt_cod_ups and DBEdt_NOME_LABORAT show the current row of Tbl_cadlab. The combo must move
    // that table, or the code and name beside it would stay those of another laboratory.
    DBLUC_CGC_LAB->setMovesSource(true);
    fl->addRow(QStringLiteral("CNPJ do Laboratório"), DBLUC_CGC_LAB);
    DBEdt_NUM_EXAME = new DBEdit(Grp_laboratorio);
    fl->addRow(QStringLiteral("Número\ndo Exame *"), DBEdt_NUM_EXAME);
    DBEdt_NOME_LABORAT = new DBEdit(Grp_laboratorio);
    DBEdt_NOME_LABORAT->setReadOnly(true);
    DBEdt_NOME_LABORAT->setFocusPolicy(Qt::NoFocus);
    fl->addRow(QStringLiteral("Nome"), DBEdt_NOME_LABORAT);
    DTPK_dtrecebimento = new DBDateEdit(Grp_laboratorio);
    fl->addRow(QStringLiteral("Recebido em:"), DTPK_dtrecebimento);
    DBEdt_cod_ups = new DBEdit(Grp_laboratorio);
    DBEdt_cod_ups->setReadOnly(true);
    DBEdt_cod_ups->setFocusPolicy(Qt::NoFocus);
    fl->addRow(QStringLiteral("Laboratório"), DBEdt_cod_ups);
    pr->addWidget(Grp_laboratorio);
    pr->addStretch();

    // Page "Informações Pessoais".
    auto* pp = new QVBoxLayout(Tab_pessoais);
    Grp_pessoais = new QGroupBox(QStringLiteral("Informações Pessoais"), Tab_pessoais);
    auto* g = new QGridLayout(Grp_pessoais);
    int lin = 0;
    // Puts a label at col and its control at col + 1 of the current row, and goes to the next row
    // only after a right-hand field (col 2). Calls therefore come in pairs: "Nome *" lands in row
    // 0, columns 0 and 1, "Apelido " in row 0, columns 2 and 3, and then lin becomes 1. A left
    // field without a partner leaves lin where it is.
    auto campo = [&](const QString& rotulo, QWidget* w, int col = 0) {
        g->addWidget(new QLabel(rotulo, Grp_pessoais), lin, col);
        g->addWidget(w, lin, col + 1);
        if (col == 2)
            ++lin;
    };
    // Creates an edit bound to a column of Tbl_cadpac. The column given here is the one
    // ligaCampos() later remembers and restores, so an edit added to the list in that method must
    // get its column before the first call to it.
    auto edit = [&](const QString& nome, const QString& campoBd, bool maiusculas = false) {
        auto* e = new DBEdit(Grp_pessoais);
        e->setObjectName(nome);
        e->setDataSource(cad, campoBd);
        e->setUpperCase(maiusculas);
        return e;
    };
    DBEdt_nome = edit(QStringLiteral("DBEdt_nome"), QStringLiteral("C_ID_NOME"), true);
    DBEdt_apelido = edit(QStringLiteral("DBEdt_apelido"), QStringLiteral("C_ID_APEL"), true);
    DBEdt_mae = edit(QStringLiteral("DBEdt_mae"), QStringLiteral("C_ID_NOMEMAE"), true);
    DBEdt_cartaosus = edit(QStringLiteral("DBEdt_cartaosus"), QStringLiteral("C_ID_SUS"));
    DBEdt_cartaosus->setEditMask(QStringLiteral("9.999.999.999-9;0;_"));
    DBEdt_identidade = edit(QStringLiteral("DBEdt_identidade"), QStringLiteral("C_ID_IDENT"));
    DBEdt_OE = edit(QStringLiteral("DBEdt_OE"), QStringLiteral("C_ID_EMIS"), true);
    DBLUC_UF_identidade = new DBLookupCombo(Grp_pessoais);
    DBLUC_UF_identidade->setListSource(m_dm.Tbl_Estado, QStringLiteral("C_CUF"), QStringLiteral("C_UF"));
    DBEdt_cpf = edit(QStringLiteral("DBEdt_cpf"), QStringLiteral("C_ID_CIC"));
    DBEdt_cpf->setEditMask(QStringLiteral("999.999.999-99;0;_"));
    Edt_dtnasc = new DBEdit(Grp_pessoais);
    Edt_dtnasc->setObjectName(QStringLiteral("Edt_dtnasc"));
    // A complete date is ten characters with its slashes, for example 05/03/1960. The calendar
    // button and saiNascimento() use that length to tell a finished date from one still being
    // typed.
    Edt_dtnasc->setEditMask(QStringLiteral("99/99/9999;1;_"));
    DTP_dt_nasc = new DBDateEdit(Grp_pessoais);
    // With its own line edit hidden, this control is just a calendar button. Typing happens in
    // Edt_dtnasc, and the two connections further down carry the date between them.
    DTP_dt_nasc->lineEdit()->hide();
    DTP_dt_nasc->setFocusPolicy(Qt::NoFocus);
    DBEdt_idade = edit(QStringLiteral("DBEdt_idade"), QStringLiteral("C_ID_IDAD"));
    DBRGP_racacor = new DBRadioGroup(Grp_pessoais);
    for (const auto& [t, c] : QList<QPair<QString, QString>>{{QStringLiteral("&Branca"), QStringLiteral("1")},
                                                             {QStringLiteral("&Asiática"), QStringLiteral("2")},
                                                             {QStringLiteral("&Indígena"), QStringLiteral("3")},
                                                             {QStringLiteral("&Mestiça"), QStringLiteral("4")},
                                                             {QStringLiteral("&Negra"), QStringLiteral("5")}})
        DBRGP_racacor->addOption(t, c);
    DBRGP_racacor->setColumns(5);
    DBRGP_racacor->setDataSource(cad, QStringLiteral("C_ID_RACA"));
    DBEdt_end = edit(QStringLiteral("DBEdt_end"), QStringLiteral("C_ID_ENDERECO"));
    DBEdt_numero = edit(QStringLiteral("DBEdt_numero"), QStringLiteral("C_ID_NUMERO"));
    DBEdt_complemento = edit(QStringLiteral("DBEdt_complemento"), QStringLiteral("C_ID_COMPLEM"));
    DBEdt_bairro = edit(QStringLiteral("DBEdt_bairro"), QStringLiteral("C_ID_BAIRRO"));
    DBLUC_UF = new DBLookupCombo(Grp_pessoais);
    DBLUC_UF->setListSource(m_dm.Tbl_Estado, QStringLiteral("C_CUF"), QStringLiteral("C_UF"));
    DBLUC_municipio = new DBLookupCombo(Grp_pessoais);
    DBLUC_municipio->setListSource(m_dm.Tbl_municipio, QStringLiteral("C_IBGE"), QStringLiteral("C_NOME"));
    DBEdt_CEP = edit(QStringLiteral("DBEdt_CEP"), QStringLiteral("C_ID_CEP"));
    DBEdt_CEP->setEditMask(QStringLiteral("99.999-999;0;_"));
    DBRGP_zona = new DBRadioGroup(QStringLiteral("Zona"), Grp_pessoais);
    DBRGP_zona->addOption(QStringLiteral("&Urbana"), QStringLiteral("1"));
    DBRGP_zona->addOption(QStringLiteral("&Rural"), QStringLiteral("2"));
    DBRGP_zona->setColumns(2);
    DBEdt_telefone = edit(QStringLiteral("DBEdt_telefone"), QStringLiteral("C_ID_FONE"));
    DBEdt_referencia = edit(QStringLiteral("DBEdt_referencia"), QStringLiteral("C_ID_REFE"));
    DBRGP_escol = new DBRadioGroup(QStringLiteral("Escolaridade"), Grp_pessoais);
    for (const auto& [t, c] : QList<QPair<QString, QString>>{{QStringLiteral("Anal&fabeta"), QStringLiteral("1")},
                                                             {QStringLiteral("1º Incompl&eto"), QStringLiteral("2")},
                                                             {QStringLiteral("1º Comple&to"), QStringLiteral("3")},
                                                             {QStringLiteral("2º Complet&o"), QStringLiteral("4")},
                                                             {QStringLiteral("&Superior Completo"), QStringLiteral("5")}})
        DBRGP_escol->addOption(t, c);
    DBRGP_escol->setColumns(3);

    campo(QStringLiteral("Nome *"), DBEdt_nome);
    campo(QStringLiteral("Apelido "), DBEdt_apelido, 2);
    campo(QStringLiteral("Mãe *"), DBEdt_mae);
    campo(QStringLiteral("Cartão SUS"), DBEdt_cartaosus, 2);
    campo(QStringLiteral("Identidade"), DBEdt_identidade);
    campo(QStringLiteral("Orgão Emissor"), DBEdt_OE, 2);
    campo(QStringLiteral("UF"), DBLUC_UF_identidade);
    campo(QStringLiteral("CNPF (CPF)"), DBEdt_cpf, 2);
    // The typed date and its calendar button share one small container, so that campo() can place
    // them as a single control in one grid cell.
    auto* nasc = new QWidget(Grp_pessoais);
    auto* hn = new QHBoxLayout(nasc);
    hn->setContentsMargins(0, 0, 0, 0);
    hn->addWidget(Edt_dtnasc, 1);
    hn->addWidget(DTP_dt_nasc);
    campo(QStringLiteral("Data de\nNascimento"), nasc);
    campo(QStringLiteral("Idade"), DBEdt_idade, 2);
    // The group spans all four columns, so it takes a row of its own and advances lin by hand,
    // which campo() would not do for it.
    g->addWidget(DBRGP_racacor, lin++, 0, 1, 4);
    campo(QStringLiteral("Logradouro *"), DBEdt_end);
    campo(QStringLiteral("Número *"), DBEdt_numero, 2);
    campo(QStringLiteral("Complemento"), DBEdt_complemento);
    campo(QStringLiteral("Bairro"), DBEdt_bairro, 2);
    campo(QStringLiteral("UF *"), DBLUC_UF);
    campo(QStringLiteral("Município *"), DBLUC_municipio, 2);
    campo(QStringLiteral("CEP"), DBEdt_CEP);
    campo(QStringLiteral("Telefone"), DBEdt_telefone, 2);
    campo(QStringLiteral("Ponto de\nReferência"), DBEdt_referencia);
    // "Ponto de Referência" was placed on the left and did not advance the row, so the zone group
    // fills columns 2 and 3 of that same row (row 10). The increment below then frees row 11 for
    // the schooling group.
    g->addWidget(DBRGP_zona, lin, 2, 1, 2);
    ++lin;
    g->addWidget(DBRGP_escol, lin++, 0, 1, 4);
    pp->addWidget(Grp_pessoais);
    pp->addStretch();
    // Ten is the length of a full postal code in the mask 99.999-999, counting the dot and the
    // dash.
    DBEdt_CEP->setMaxChars(10);

    addEdicao(Grp_requisicao);
    addEdicao(Grp_laboratorio);
    addEdicao(Grp_pessoais);

    // Order of the fields (Enter and Tab) and their help contexts.
    const QList<QPair<QWidget*, int>> campos{
        {Edt_pesq_ups, 49001},          {DBLUC_UFreq, 1012001},       {DBLuc_Cod_Uni_Saude, 1012002},
        {Edt_Uni_Saude, 1012003},       {DBLuc_codmunicipio, 1012004}, {Edt_protuario, 1012005},
        {DBLUC_CGC_LAB, 1012006},       {DBEdt_NUM_EXAME, 1012008},    {DBEdt_NOME_LABORAT, 1012007},
        {DTPK_dtrecebimento, 1012009},  {DBEdt_cod_ups, 0},            {DBEdt_nome, 1012010},
        {DBEdt_apelido, 11012011},      {DBEdt_mae, 1012012},          {DBEdt_cartaosus, 1012031},
        {DBEdt_identidade, 1012013},    {DBEdt_OE, 1012015},           {DBLUC_UF_identidade, 1012031},
        {DBEdt_cpf, 1012014},           {Edt_dtnasc, 1012016},         {DBEdt_idade, 1012018},
        {DBRGP_racacor, 1012019},       {DBEdt_end, 1012020},          {DBEdt_numero, 1012021},
        {DBEdt_complemento, 1012022},   {DBEdt_bairro, 1012023},       {DBLUC_UF, 1012024},
        {DBLUC_municipio, 1012025},     {DBEdt_CEP, 1012026},          {DBRGP_zona, 1012027},
        {DBEdt_telefone, 1012028},      {DBEdt_referencia, 1012029},   {DBRGP_escol, 1012030}};
    // The order of this list is the order of the tab chain, not the order in which the grid was
    // filled: the zone, for instance, comes before the telephone. A context of 0 means that none
    // is set for that control, as with DBEdt_cod_ups. The first link made is at i = 2, from
    // DBLUC_UFreq to DBLuc_Cod_Uni_Saude, and the last ends at DBRGP_escol.
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (campos[i].second)
            Ajuda::setContexto(campos[i].first, campos[i].second);
        if (i > 1) // the search field keeps its place in the list group
            setTabOrder(campos[i - 1].first, campos[i].first);
    }

    // Commands of this screen.
    Act_exame = new QAction(QStringLiteral("Exame"), this);
    Act_exame->setShortcut(Qt::Key_F9);
    Act_exame->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the screen itself ties F9 to the whole window, not just to the button
    // or the menu entry that also carry it.
    addAction(Act_exame);
    addAcaoConsulta(Act_exame);
    Btn_exame = addBotao(Act_exame, QStringLiteral("&Exame"), 5);
    connect(Act_exame, &QAction::triggered, this, &TFrm_Exm_requisicao::Btn_exameClick);
    Act_unidade = new QAction(QStringLiteral("Cadastro de Unidade de Saúde"), this);
    addAcaoEdicao(Act_unidade);
    connect(Act_unidade, &QAction::triggered, this, &TFrm_Exm_requisicao::abreUnidades);
    auto* limpar = new QAction(QStringLiteral("Limpar"), this);
    connect(limpar, &QAction::triggered, this, [this] { Alterna_Radio(widgetSobPopup()); });
    QMenu* menu = menuPopup();
    // Taken before anything is inserted, so value(0) is the menu's original first entry and
    // "Limpar" goes above it. On an empty menu value(0) is null, and insertAction() then simply
    // appends.
    const QList<QAction*> itens = menu->actions();
    menu->insertAction(itens.value(0), limpar);
    menu->insertAction(acao(Sair), Act_unidade);
    menu->addAction(Act_exame);
    if (barraStatus()) {
        barraStatus()->setPanels({150, 50, 420});
        barraStatus()->setPanelText(
            2, QStringLiteral("F1- Ajuda F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancela F7 - Sair - F9 - Exame"));
    }

    // Behaviour of the controls.
    connect(Btn_todos, &QPushButton::clicked, this, &TFrm_Exm_requisicao::Btn_todosClick);
    connect(Edt_pesq_ups, &QLineEdit::textChanged, this, &TFrm_Exm_requisicao::Edt_pesq_upsChange);
    connect(Dbgd_Laborat, &DBGrid::rowChosen, this, [this](int) { selecionaExame(); });
    connect(DBLuc_Cod_Uni_Saude, &DBLookupCombo::keyChosen, this, [this](const QString&) {
        db::Table* us = m_dm.TBL_unidsaude;
        Edt_Uni_Saude->setText(us->active() && !us->isEmpty() ? us->fieldByName(QStringLiteral("C_US_NOME")).asString()
                                                              : QString());
    });
    connect(DBEdt_identidade, &QLineEdit::textChanged, this, [this] { atualizaIdentidade(); });
    // A picked date goes into the typed field, and the focus goes there too, so that leaving the
    // field afterwards runs saiNascimento() and works out the age from the new date.
    connect(DTP_dt_nasc, &DBDateEdit::calendarPicked, this, [this](const QDate& d) {
        Edt_dtnasc->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
        Edt_dtnasc->setFocus();
    });
    // Hands the typed date to the calendar when its button is pressed. Both tests are needed:
    // 31/02/1960 has ten characters but is no valid date, and in that case the calendar keeps the
    // date it had.
    connect(DTP_dt_nasc->calendarButton(), &QAbstractButton::pressed, this, [this] {
        const QDate d = QDate::fromString(Edt_dtnasc->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (Edt_dtnasc->text().trimmed().size() == 10 && d.isValid())
            DTP_dt_nasc->setDate(d);
    });
    connect(DBRGP_escol, &DBRadioGroup::entered, this, [this](Qt::FocusReason m) { Foca_Radio(DBRGP_escol, m); });
    connect(DBRGP_zona, &DBRadioGroup::entered, this, [this](Qt::FocusReason m) { Foca_Radio(DBRGP_zona, m); });
    // The laboratory's code and name follow the current row of Tbl_cadlab even when no laboratory
    // was chosen. On returning to the first page with an empty combo they are blanked, so they do
    // not suggest a choice nobody made.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0 && DBLUC_CGC_LAB->keyValue().isEmpty()) {
            DBEdt_cod_ups->clear();
            DBEdt_NOME_LABORAT->clear();
        }
    });
    // These four are the controls eventFilter() knows: age and birth date calculate each other,
    // and the two municipality combos narrow their list by state. A new rule there needs its
    // control added here.
    for (QWidget* w : {static_cast<QWidget*>(DBEdt_idade), static_cast<QWidget*>(Edt_dtnasc),
                       static_cast<QWidget*>(DBLuc_codmunicipio), static_cast<QWidget*>(DBLUC_municipio)})
        w->installEventFilter(this);
}

// ---------------------------------------------------------------- list

bool TFrm_Exm_requisicao::executaLista(R::Ordem ordem, const QString& texto)
{
    try {
        R::abreLista(*m_lista, m_tipo, ordem, texto);
        // The order and text are remembered only once the query has opened. depoisDeGravar() and
        // excluirRegistro() repeat them to rebuild the same list, so a failed query leaves the
        // last good one in force.
        m_ordem = ordem;
        m_texto = texto;
        return true;
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return false;
    }
}

// Connects the fields to the current rows of Tbl_cadpac and Tbl_cadlab, or detaches and empties
// them when there is no exam to show. Detaching passes a null table and empty column names, which
// is why both come from the same flag.
void TFrm_Exm_requisicao::ligaCampos(bool ligar)
{
    db::Table* cad = ligar ? m_dm.Tbl_cadpac : nullptr;
    db::Table* lab = ligar ? m_dm.Tbl_cadlab : nullptr;
    const auto nome = [ligar](const char* n) { return ligar ? QString::fromLatin1(n) : QString(); };
    DBLUC_CGC_LAB->setDataSource(cad, nome("C_UPS"));
    DBEdt_NUM_EXAME->setDataSource(cad, nome("C_EXAME"));
    DBEdt_cod_ups->setDataSource(lab, nome("C_US_UPS"));
    DBEdt_NOME_LABORAT->setDataSource(lab, nome("C_US_NOME"));
    for (DBEdit* e : {DBEdt_nome, DBEdt_apelido, DBEdt_mae, DBEdt_cartaosus, DBEdt_identidade, DBEdt_OE, DBEdt_cpf,
                      DBEdt_idade, DBEdt_end, DBEdt_numero, DBEdt_complemento, DBEdt_bairro, DBEdt_CEP, DBEdt_telefone,
                      DBEdt_referencia}) {
        // Detaching wipes the edit's column name, so it is kept in a dynamic property. For
        // DBEdt_nome the first call stores C_ID_NOME; after a detach dataField() is empty, and the
        // next attach takes C_ID_NOME back from the property.
        const QString campo = e->dataField().isEmpty() ? e->property("campo").toString() : e->dataField();
        e->setProperty("campo", campo);
        e->setDataSource(cad, ligar ? campo : QString());
        if (!ligar)
            e->clear();
    }
    DBLUC_UF_identidade->setDataSource(cad, nome("C_ID_UFIDE"));
    DBLUC_UF->setDataSource(cad, nome("C_ID_UF"));
    DBLUC_municipio->setDataSource(cad, nome("C_IBGE"));
    DBRGP_racacor->setDataSource(cad, nome("C_ID_RACA"));
    DBRGP_zona->setDataSource(cad, nome("C_ID_ZONA"));
    DBRGP_escol->setDataSource(cad, nome("C_ID_ESCO"));
    // The requisition combos, the unit's name and the birth date are not bound, so detaching does
    // not empty them and they would go on showing the previous exam. When attaching they are left
    // alone, since selecionaExame() or incluirRegistro() fills them.
    if (!ligar) {
        DBLUC_UFreq->setKeyValue(QString());
        DBLuc_codmunicipio->setKeyValue(QString());
        DBLuc_Cod_Uni_Saude->setKeyValue(QString());
        Edt_Uni_Saude->clear();
        Edt_dtnasc->clear();
        DBEdt_cod_ups->clear();
        DBEdt_NOME_LABORAT->clear();
    }
}

// Brings the fields and commands in line with the list after a query, a save, a cancel or a
// deletion. An empty list also clears the search text, so a search without a match leaves the box
// blank again.
void TFrm_Exm_requisicao::Controla_lista()
{
    const bool temLinhas = m_lista->active() && !m_lista->isEmpty();
    if (!temLinhas && !editando()) {
        // Clearing the search field emits textChanged, which would start the query for all exams.
        // The flag makes Edt_pesq_upsChange() ignore the change.
        m_limpando = true;
        Edt_protuario->clear();
        Edt_pesq_ups->clear();
        m_limpando = false;
    }
    // The fields stay bound during an edit even with no rows in the list, because the first exam
    // of an empty base is typed in exactly that state.
    ligaCampos(temLinhas || editando());
    Controla_tela();
}

void TFrm_Exm_requisicao::Controla_tela()
{
    // The base class goes first so that the restrictions below have the last word on the buttons.
    TelaCadastro::Controla_tela();
    if (!Act_exame)
        return; // still being built
    const bool consulta = !editando();
    const bool temLinhas = m_lista && m_lista->active() && !m_lista->isEmpty();
    Act_exame->setEnabled(consulta && temLinhas);
    if (m_dm.estado.Cfg_Inst == QLatin1String("5")) {
        // an external-monitoring installation only reads the exams
        acao(Novo)->setEnabled(false);
        acao(Alterar)->setEnabled(false);
        acao(Excluir)->setEnabled(false);
    }
}

// Moves both tables to the exam with this provider code and number, the type being that of the
// screen, and answers true only if both rows were found.
bool TFrm_Exm_requisicao::posicionaPorChave(const QString& ups, const QString& exame)
{
    const QVariantList valores{ups, exame, R::tipo(m_tipo).cTipo};
    // Two separate statements, so that the result table is moved even if the patient row is not
    // found. Joined by && in one expression, the second locate would be skipped.
    const bool a = m_dm.Tbl_cadpac->locate(kChave, valores);
    const bool b = m_tabela->locate(kChave, valores);
    // The provider's name and code shown beside the exam, and the result
    // screen's header, are those of the exam's own provider.
    db::Table* lab = m_dm.Tbl_cadlab;
    // A locate would leave the row being edited, so the laboratory table is moved only when it is
    // open and not in an edit.
    if (lab->active() && !lab->editing())
        lab->locate({QStringLiteral("C_US_UPS")}, {ups});
    return a && b;
}

// Fills the fields from the row the list highlights. During an edit it returns at once, so that a
// click in the list cannot move the tables away from the open record or overwrite what was typed.
void TFrm_Exm_requisicao::selecionaExame()
{
    if (!m_lista->active() || m_lista->isEmpty() || editando())
        return;
    try {
        posicionaPorChave(m_lista->fieldByName(QStringLiteral("C_UPS")).asString(),
                          m_lista->fieldByName(QStringLiteral("C_EXAME")).asString());
        // The medical record number and the receipt date have the exam type's prefix inside their
        // column names: with a prefix XX they are C_XX_PRON and D_XX_DTREC.
        const QString px = R::tipo(m_tipo).prefixo;
        DBLUC_UFreq->setKeyValue(m_tabela->fieldByName(QStringLiteral("C_US_UF")).asString());
        DBLuc_Cod_Uni_Saude->setKeyValue(m_tabela->fieldByName(QStringLiteral("C_US_UPS")).asString());
        Edt_Uni_Saude->setText(m_tabela->fieldByName(QStringLiteral("C_US_NOME")).asString());
        DBLuc_codmunicipio->setKeyValue(m_tabela->fieldByName(QStringLiteral("C_US_IBGE")).asString());
        Edt_protuario->setText(m_tabela->fieldByName(QStringLiteral("C_") + px + QStringLiteral("_PRON")).asString());
        const QDate rec = m_tabela->fieldByName(QStringLiteral("D_") + px + QStringLiteral("_DTREC")).asDate();
        // An exam without a receipt date shows today, as the date control is given a valid date in
        // either case. leTela() reads whatever date is shown here.
        DTPK_dtrecebimento->setDate(rec.isValid() ? rec : Clock::today());
        const QDate nasc = m_dm.Tbl_cadpac->fieldByName(QStringLiteral("D_ID_DTNASC")).asDate();
        Edt_dtnasc->setText(nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        atualizaIdentidade();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

void TFrm_Exm_requisicao::Btn_todosClick()
{
    CursorEspera espera;
    // The message is for a query that worked and found nothing. A query that failed has already
    // shown its own error inside executaLista().
    if (executaLista(R::Ordem::Todos) && m_lista->isEmpty())
        Msg_Informacao(QStringLiteral("Não Existe Registros"));
    Controla_lista();
    // the fields below show the row the list highlights, never another exam
    selecionaExame();
}

// Runs at each change of the text, so typing ANA queries for A, AN and ANA in turn. Text made only
// of blanks counts as no search and lists all exams.
void TFrm_Exm_requisicao::Edt_pesq_upsChange(const QString& texto)
{
    if (m_limpando)
        return;
    if (texto.trimmed().isEmpty()) {
        Btn_todosClick();
        return;
    }
    CursorEspera espera;
    if (executaLista(R::Ordem::Pesquisa, texto) && m_lista->isEmpty())
        Msg_Informacao(QStringLiteral("Não Existe Registros"));
    Controla_lista();
    selecionaExame();
}

// ---------------------------------------------------------------- showing and closing

void TFrm_Exm_requisicao::showEvent(QShowEvent* event)
{
    TelaCadastro::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Resetting the screen then would throw the user out of the current page and record.
    if (!event->spontaneous())
        FormShow();
}

void TFrm_Exm_requisicao::FormShow()
{
    try {
        if (!m_dm.TBL_unidsaude->active())
            m_dm.TBL_unidsaude->open();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    // These five start disabled and grey on each showing. The issuing body and its state are
    // switched again by atualizaIdentidade(), according to the identity number of the exam shown.
    for (QWidget* w : {static_cast<QWidget*>(DBEdt_identidade), static_cast<QWidget*>(DBEdt_OE),
                       static_cast<QWidget*>(DBLUC_UF_identidade), static_cast<QWidget*>(DBEdt_cpf),
                       static_cast<QWidget*>(DBRGP_racacor)}) {
        w->setEnabled(false);
        w->setStyleSheet(QStringLiteral("color: gray; background: silver;"));
    }
    DBRGP_racacor->setTitle(QString());
    CursorEspera espera;
    PageControl->setCurrentIndex(0);
    setModo(Modo::Consulta);
    // Counts the inclusions since the screen was shown. While it is 0 and there are several
    // laboratories, incluirRegistro() proposes none.
    m_novos = 0;
    // Limits the laboratories to those for this exam type. The combo is refreshed after the filter
    // is on, or it would still list the others; hideEvent() takes the filter off.
    m_dm.Tbl_cadlab->setFilter(R::tipo(m_tipo).filtroLab);
    m_dm.Tbl_cadlab->setFiltered(true);
    DBLUC_CGC_LAB->refreshList();
    executaLista(R::Ordem::Padrao);
    Controla_lista();
    m_lista->first();
    selecionaExame();
    setWindowTitle(R::tipo(m_tipo).titulo);
}

void TFrm_Exm_requisicao::hideEvent(QHideEvent* event)
{
    // An open edit is cancelled first, while the laboratory filter is still on. The filter sits on
    // a table of the data module, not of the screen, so leaving it on would hide laboratories from
    // whatever uses that table next.
    if (editando())
        cancelar();
    m_dm.Tbl_cadlab->setFilter(QString());
    m_dm.Tbl_cadlab->setFiltered(false);
    TelaCadastro::hideEvent(event);
}

void TFrm_Exm_requisicao::changeEvent(QEvent* event)
{
    TelaCadastro::changeEvent(event);
    // Coming back to the window, for instance from the result screen or a message box,
    // re-evaluates the commands, since the state they depend on may have changed meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Controla_tela();
}

// ---------------------------------------------------------------- commands

bool TFrm_Exm_requisicao::antesNovo()
{
    // An exam is keyed by its laboratory's code, so with no laboratory registered the inclusion is
    // refused before either table gets a new row.
    if (m_dm.Tbl_cadlab->recordCount() == 0) {
        Msg_Informacao(QStringLiteral("Não existe nenhum laboratório cadastrado."));
        return false;
    }
    return true;
}

void TFrm_Exm_requisicao::incluirRegistro()
{
    db::Table* lab = m_dm.Tbl_cadlab;
    // The laboratory to propose: the only one there is, or, from the second inclusion on, the one
    // the combo shows. With three laboratories the first inclusion proposes none. It must be read
    // before append(), because the combo is bound to Tbl_cadpac and would follow the new, blank
    // record.
    QString oferta;
    if (lab->recordCount() == 1) {
        lab->first();
        oferta = lab->fieldByName(QStringLiteral("C_US_UPS")).asString();
    } else if (m_novos > 0) {
        oferta = DBLUC_CGC_LAB->keyValue();
    }
    m_limpando = true;
    Edt_protuario->clear();
    Edt_pesq_ups->clear();
    m_limpando = false;
    // An empty list leaves the fields detached, so they are attached before append(); otherwise
    // the new record would have no controls to show or fill it.
    ligaCampos(true);
    DTPK_dtrecebimento->setDate(Clock::today());
    DTP_dt_nasc->setDate(Clock::today());
    Edt_dtnasc->clear();

    db::Table* cad = m_dm.Tbl_cadpac;
    cad->append();
    PageControl->setCurrentIndex(0);
    DBLUC_UFreq->setKeyValue(m_dm.estado.Cfg_UF);
    DBLuc_codmunicipio->setKeyValue(m_dm.estado.Cfg_IBGE);
    R::valoresIniciaisRequisicao(*cad, m_tipo, oferta);
    if (!oferta.isEmpty())
        lab->locate({QStringLiteral("C_US_UPS")}, {oferta});
    ++m_novos;
    // With no laboratory proposed, the code and name would still show the current row of
    // Tbl_cadlab, so they are blanked.
    if (DBLUC_CGC_LAB->keyValue().isEmpty()) {
        DBEdt_cod_ups->clear();
        DBEdt_NOME_LABORAT->clear();
    }
    // The result row is opened together with the patient row, so that saving has both halves of
    // the exam and descartarRegistro() can drop both.
    m_tabela->append();
    R::valoresIniciaisResultado(*m_tabela, m_tipo);
    DBEdt_OE->setEnabled(false);
    DBLUC_UF_identidade->setEnabled(false);
}

void TFrm_Exm_requisicao::editarRegistro()
{
    // Has to come before the two edit() calls: it places both tables on the highlighted exam, and
    // edit() opens the row each table stands on.
    selecionaExame();
    m_dm.Tbl_cadpac->edit();
    m_tabela->edit();
    atualizaIdentidade();
}

// Takes a snapshot of the screen, without trimming or checking; validar() and gravarRegistro()
// each take their own. Identity, CPF, race, postal code, zone and schooling are not in it, as
// those controls write through their binding to Tbl_cadpac.
R::Tela TFrm_Exm_requisicao::leTela() const
{
    R::Tela t;
    t.ufReq = DBLUC_UFreq->keyValue();
    t.ufReqSigla = DBLUC_UFreq->displayText();
    t.unidade = DBLuc_Cod_Uni_Saude->keyValue();
    t.nomeUnidade = Edt_Uni_Saude->text();
    t.municipioReq = DBLuc_codmunicipio->keyValue();
    t.prontuario = Edt_protuario->text();
    t.laboratorio = DBLUC_CGC_LAB->keyValue();
    t.numExame = DBEdt_NUM_EXAME->storedText();
    t.recebido = DTPK_dtrecebimento->date();
    t.nome = DBEdt_nome->storedText();
    t.mae = DBEdt_mae->storedText();
    t.cartaoSus = DBEdt_cartaosus->storedText();
    t.idade = DBEdt_idade->storedText();
    t.endereco = DBEdt_end->storedText();
    t.numero = DBEdt_numero->storedText();
    t.uf = DBLUC_UF->keyValue();
    t.municipio = DBLUC_municipio->keyValue();
    t.dtNasc = Edt_dtnasc->text();
    t.apelido = DBEdt_apelido->storedText();
    t.complemento = DBEdt_complemento->storedText();
    t.bairro = DBEdt_bairro->storedText();
    t.telefone = DBEdt_telefone->storedText();
    t.referencia = DBEdt_referencia->storedText();
    return t;
}

// Translates the field named in a failed check into the control to show. A field missing from the
// switch gives null, and validar() then shows the message and turns the page without going to a
// control.
QWidget* TFrm_Exm_requisicao::controleDe(R::Campo campo) const
{
    switch (campo) {
    case R::Campo::UFReq: return DBLUC_UFreq;
    case R::Campo::Unidade: return DBLuc_Cod_Uni_Saude;
    case R::Campo::MunicipioReq: return DBLuc_codmunicipio;
    case R::Campo::Laboratorio: return DBLUC_CGC_LAB;
    case R::Campo::NumExame: return DBEdt_NUM_EXAME;
    case R::Campo::Recebido: return DTPK_dtrecebimento;
    case R::Campo::Nome: return DBEdt_nome;
    case R::Campo::Mae: return DBEdt_mae;
    case R::Campo::CartaoSUS: return DBEdt_cartaosus;
    case R::Campo::Idade: return DBEdt_idade;
    case R::Campo::Endereco: return DBEdt_end;
    case R::Campo::Numero: return DBEdt_numero;
    case R::Campo::UF: return DBLUC_UF;
    case R::Campo::Municipio: return DBLUC_municipio;
    case R::Campo::DtNasc: return Edt_dtnasc;
    case R::Campo::Prontuario: return Edt_protuario;
    case R::Campo::Apelido: return DBEdt_apelido;
    case R::Campo::Complemento: return DBEdt_complemento;
    case R::Campo::Bairro: return DBEdt_bairro;
    case R::Campo::Telefone: return DBEdt_telefone;
    case R::Campo::Referencia: return DBEdt_referencia;
    default: return nullptr; // the unit's name is display only
    }
}

bool TFrm_Exm_requisicao::validar()
{
    // Shows the message, turns to the page of the field and then goes to the control. The page
    // comes before the control because one on a hidden page could neither be seen nor take the
    // focus.
    const auto falha = [this](const R::Falha& f) {
        notifier().mostrar(f.caixa, f.mensagem);
        PageControl->setCurrentIndex(f.pagina == R::Pagina::Requisicao ? 0 : 1);
        if (QWidget* w = controleDe(f.campo))
            mostraControle(w);
        return false;
    };
    const R::Tela t = leTela();
    const R::Falha f = R::verificaCampos(t, Clock::today());
    if (!f.ok())
        return falha(f);
    // The status bar already shows the consultation mode while the duplicate check and the saving
    // run. Each failure from here on, including the one in gravarRegistro(), puts the text of the
    // current mode back.
    barraStatus()->setMode(QStringLiteral("Modo Consulta"));
    // Only an inclusion is checked for a duplicate. On an edit the exam's own row already has this
    // key and would be reported as its own duplicate.
    if (modo() == Modo::Inclusao) {
        const QString cTipo = R::tipo(m_tipo).cTipo;
        // The query is handed over as a function, which leaves it to the rule whether and when the
        // database is asked.
        const R::Falha d = R::verificaDuplicado(t.laboratorio, t.numExame.trimmed(), cTipo, [&] {
            return R::exameCadastrado(m_dm.DBS_Zentra(), t.laboratorio, t.numExame.trimmed(), cTipo);
        });
        if (!d.ok()) {
            barraStatus()->setMode(textoModo(modo()));
            return falha(d);
        }
    }
    return true;
}

void TFrm_Exm_requisicao::gravarRegistro()
{
    const R::Tela t = leTela();
    const R::Falha f = R::gravar(m_dm, m_tipo, t);
    if (!f.ok()) {
        barraStatus()->setMode(textoModo(modo()));
        // A refusal by the rules becomes an exception, so the method ends here and the key of the
        // last saved exam below is not replaced by one that was not written.
        throw db::DbError(db::DbError::Code::General, f.mensagem);
    }
    m_upsGravado = t.laboratorio.trimmed();
    m_exameGravado = t.numExame.trimmed();
}

// Repeats the last good query and then looks for the saved exam, since reopening the list loses
// its position. If the search text does not match the saved exam, the list has no such row, and
// selecionaExame() shows the row the list stands on instead.
void TFrm_Exm_requisicao::depoisDeGravar()
{
    executaLista(m_ordem, m_texto);
    m_lista->locate(kChave, {m_upsGravado, m_exameGravado, R::tipo(m_tipo).cTipo});
    posicionaPorChave(m_upsGravado, m_exameGravado);
    Controla_lista();
    selecionaExame();
    // Releases the restriction to one state that entering a municipality combo puts on the table
    // through Filtra_Municipios().
    m_dm.Tbl_municipio->setFiltered(false);
}

// Both tables were opened by incluirRegistro() or editarRegistro(), so both are cancelled; one
// left open would keep half an exam in edit.
void TFrm_Exm_requisicao::descartarRegistro()
{
    m_dm.Tbl_cadpac->cancel();
    m_tabela->cancel();
}

void TFrm_Exm_requisicao::depoisDeCancelar()
{
    Controla_lista();
    selecionaExame();
    m_dm.Tbl_municipio->setFiltered(false);
}

QString TFrm_Exm_requisicao::perguntaExclusao() const
{
    // An empty answer means there is nothing to ask, either because no exam is listed or, for type
    // 3, because excluirRegistro() will refuse and explain it there.
    if (!m_lista->active() || m_lista->isEmpty())
        return QString();
    // a cytology selected for monitoring is refused in excluirRegistro(), without a question
    if (m_tipo == 3
        && !R::bloqueioExclusao(m_tipo, m_tabela->fieldByName(QStringLiteral("C_FLG_EXT")).asString()).isEmpty())
        return QString();
    return R::perguntaExclusao(DBEdt_NUM_EXAME->storedText());
}

void TFrm_Exm_requisicao::excluirRegistro()
{
    if (!m_lista->active() || m_lista->isEmpty())
        return;
    // Moves both tables to the highlighted exam first, so that the block test below and the key
    // taken for the deletion belong to the row the user sees.
    selecionaExame();
    if (m_tipo == 3) {
        const QString bloqueio = R::bloqueioExclusao(m_tipo, m_tabela->fieldByName(QStringLiteral("C_FLG_EXT")).asString());
        if (!bloqueio.isEmpty()) {
            Msg_Simples(bloqueio);
            return;
        }
    }
    CursorEspera espera;
    db::Table* cad = m_dm.Tbl_cadpac;
    // The key is copied out of the patient row before anything is removed, and it is then used to
    // find the result row, so the two rows deleted belong to the same exam.
    const QVariantList chave{cad->fieldByName(QStringLiteral("C_UPS")).value(),
                             cad->fieldByName(QStringLiteral("C_EXAME")).value(),
                             cad->fieldByName(QStringLiteral("C_TIPO")).value()};
    {
        // The two removals form one unit: commit() is reached only after both succeeded, and a
        // result row that is not found raises an error before the patient row is touched. The list
        // is queried again after the commit.
        db::Database::Transaction tx(m_dm.DBS_Zentra());
        if (!m_tabela->locate(kChave, chave))
            throw db::DbError(db::DbError::Code::NotFound, QStringLiteral("Resultado do exame não encontrado."));
        cad->remove();
        m_tabela->remove();
        tx.commit();
    }
    executaLista(m_ordem, m_texto);
}

void TFrm_Exm_requisicao::depoisDeExcluir()
{
    Controla_lista();
    selecionaExame();
}

// Opens the result screen on the highlighted exam. The tables are repositioned first, because the
// result screen works on the row m_tabela stands on.
void TFrm_Exm_requisicao::Btn_exameClick()
{
    if (editando() || !m_lista->active() || m_lista->isEmpty())
        return;
    selecionaExame();
    try {
        // The result row must be in edit before the result screen appears. If it cannot be opened,
        // the error is shown and the result screen stays closed.
        m_tabela->edit();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        return;
    }
    if (m_tipo == 3) {
        // The marks are held outside this object, so they are reset before being filled; otherwise
        // those of the exam opened before could remain. The callback that fills them is optional.
        Marcas_Anteriores() = MarcasAnteriores{};
        if (preencheMarcas)
            preencheMarcas(Marcas_Anteriores());
    }
    if (m_resultado)
        m_resultado->mostrarExame();
}

void TFrm_Exm_requisicao::abreUnidades()
{
    if (!editando())
        return;
    TFRM_UnidSaude cadastro(m_dm, this);
    cadastro.exec();
    // The list is refreshed before the key is set, so that a unit just registered in the dialog is
    // already among the choices. The name beside the combo is then read from the unit's own row.
    DBLuc_Cod_Uni_Saude->refreshList();
    DBLuc_Cod_Uni_Saude->setKeyValue(Ultima_Unidade());
    db::Table* us = m_dm.TBL_unidsaude;
    if (!Ultima_Unidade().isEmpty() && us->active() && us->locate({QStringLiteral("C_US_UPS")}, {Ultima_Unidade()}))
        Edt_Uni_Saude->setText(us->fieldByName(QStringLiteral("C_US_NOME")).asString());
}

// ---------------------------------------------------------------- field rules

void TFrm_Exm_requisicao::atualizaIdentidade()
{
    const bool ativa = R::identidadePreenchida(DBEdt_identidade->text());
    for (QWidget* w : {static_cast<QWidget*>(DBEdt_OE), static_cast<QWidget*>(DBLUC_UF_identidade)}) {
        w->setEnabled(ativa);
        w->setFocusPolicy(ativa ? Qt::StrongFocus : Qt::NoFocus);
    }
}

void TFrm_Exm_requisicao::saiIdade()
{
    const QString texto = DBEdt_idade->storedText().trimmed();
    // An age left as it was on entering changes nothing. Otherwise just passing through the field
    // would replace a known birth date with one estimated from the age.
    if (texto.isEmpty() || texto == m_idadeAoEntrar.trimmed())
        return;
    if (R::idadeValida(texto) < 0) {
        // The message box takes the focus and can cause another focus-out of the age field. The
        // flag makes eventFilter() ignore it, so the warning is not raised again from within
        // itself.
        m_avisando = true;
        Msg_Informacao(R::mensagemIdade());
        m_avisando = false;
        DBEdt_idade->setFocus();
        return;
    }
    Edt_dtnasc->setText(R::nascimentoDaIdade(texto, Clock::today()));
}

// A complete date updates the age, written to the record's column so that the bound age control
// follows. An empty answer from the rule leaves the age as it is. With an incomplete date the
// focus goes to the age, from which saiIdade() can work out a birth date.
void TFrm_Exm_requisicao::saiNascimento()
{
    const QString texto = Edt_dtnasc->text().trimmed();
    if (texto.size() == 10) {
        const QString idade =
            R::idadeDoNascimento(QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")), Clock::today());
        if (!idade.isEmpty() && m_dm.Tbl_cadpac->editing())
            m_dm.Tbl_cadpac->fieldByName(QStringLiteral("C_ID_IDAD")).setAsString(idade);
    } else if (editando()) {
        DBEdt_idade->setFocus();
    }
}

bool TFrm_Exm_requisicao::eventFilter(QObject* watched, QEvent* event)
{
    const bool entra = event->type() == QEvent::FocusIn;
    bool sai = event->type() == QEvent::FocusOut;
    if (sai) {
        // the focus leaving for a message box or a pop-up is not the user leaving the field
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window, to a pop-up such as the context menu, or during the
        // screen's own warning does not count as leaving, so the age and date rules do not run
        // then.
        sai = motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && !m_avisando;
    }
    if (watched == DBEdt_idade) {
        if (entra)
            m_idadeAoEntrar = DBEdt_idade->storedText();
        else if (sai && editando())
            saiIdade();
    } else if (watched == Edt_dtnasc && sai && editando()) {
        // Going from the typed date to its calendar is still the same field. Treated as leaving,
        // an empty date would send the focus to the age while the user is trying to pick a day.
        if (!DTP_dt_nasc->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != DTP_dt_nasc)
            saiNascimento();
    } else if (watched == DBLuc_codmunicipio || watched == DBLUC_municipio) {
        // Each municipality combo depends on its own state: that of the requisition or that of the
        // woman's address. Both list from the same table, so the filter is set anew on each entry,
        // with the order by name. Leaving resets only the order; the filter goes when the record
        // is saved or cancelled. With no state chosen the list is not narrowed.
        const QString uf = watched == DBLuc_codmunicipio ? DBLUC_UFreq->keyValue() : DBLUC_UF->keyValue();
        if (entra && editando() && !uf.isEmpty()) {
            m_dm.Filtra_Municipios(uf);
            m_dm.Tbl_municipio->setIndexName(QStringLiteral("idx_nome"));
        } else if (sai) {
            m_dm.Tbl_municipio->setIndexName(QString());
        }
    }
    return TelaCadastro::eventFilter(watched, event);
}

// Makes Enter run in a circle through the two pages: from the receipt date to the name on the
// second page, and from schooling back to the first field of the first. The ancestor test is
// needed because the focus may be on an inner part of these controls, such as a radio button. True
// tells the caller that the key was handled.
bool TFrm_Exm_requisicao::teclaEnter(QWidget* controle)
{
    if (controle == DTPK_dtrecebimento || DTPK_dtrecebimento->isAncestorOf(controle)) {
        PageControl->setCurrentIndex(1);
        DBEdt_nome->setFocus();
        return true;
    }
    if (controle == DBRGP_escol || DBRGP_escol->isAncestorOf(controle)) {
        PageControl->setCurrentIndex(0);
        DBLUC_UFreq->setFocus();
        return true;
    }
    return false;
}

} // namespace zentra
