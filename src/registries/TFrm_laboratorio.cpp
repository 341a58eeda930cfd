/*
 * Runs the service provider screen: a searchable list, m_lista, above the controls of one record
 * of Tbl_cadlab. These are separate datasets matched by the UPS code, so choosing a row or running
 * a search ends in posicionaEm(), which finds that code in the table. RegrasLaboratorio decides
 * which activity fields are enabled and whether a record may be saved; the screen keeps the
 * enabled set in m_habilitadas. Each command notes a code before it changes the table (m_anterior,
 * m_gravado, m_retorno), and the step after it runs the list again and returns to that code. The
 * municipality table is filtered while the screen is shown and released when it is hidden.
 */
#include "registries/TFrm_laboratorio.h"
#include "data/TextoFalha.h"

#include "common/Notifier.h"
#include "data/DataModule.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/FieldLink.h"
#include "widgets/ScreenHelpers.h"
#include "widgets/StatusPanels.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zentra {

using R = RegrasLaboratorio;

// ---------------------------------------------------------------- DBComboCodigos

DBComboCodigos::DBComboCodigos(QWidget* parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    // Editable so that a stored code missing from the list can still be shown.
    setEditable(true);
    // Without this, Enter would add the typed text to the offered codes.
    setInsertPolicy(QComboBox::NoInsert);
    connect(m_link, &FieldLink::changed, this, &DBComboCodigos::mostrar);
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& texto) {
        // mostrar() changes the text too; without this test, showing a record would write its
        // value back to the field.
        if (m_mostrando)
            return;
        if (!m_link->editable()) {
            mostrar(); // not editing: the field's value stays on show
            return;
        }
        // Each keystroke goes to the field at once, so no step is needed later to collect the
        // text.
        m_link->writeString(texto.trimmed());
        if (aoMexer)
            aoMexer();
    });
}

void DBComboCodigos::setDataSource(db::Dataset* dataset, const QString& field)
{
    // The binding comes first, so that mostrar() below reads from the new field.
    m_link->bind(dataset, field);
    if (dataset && dataset->fieldIndex(field) >= 0)
        lineEdit()->setMaxLength(dataset->fieldWidth(dataset->fieldIndex(field)));
    mostrar();
}

void DBComboCodigos::mostrar()
{
    // The flag covers both calls below, as each can emit editTextChanged.
    m_mostrando = true;
    const QString v = m_link->asString();
    // findText() gives -1 for a code that is not offered, which leaves no item selected. The text
    // is set afterwards because a change of index replaces it.
    setCurrentIndex(findText(v));
    setEditText(v);
    m_mostrando = false;
}

void DBComboCodigos::showPopup()
{
    // The list opens before aoMexer runs, so the hook sees the text as it stood before a choice is
    // made.
    QComboBox::showPopup();
    if (aoMexer)
        aoMexer();
}

void DBComboCodigos::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list also takes the focus away, with PopupFocusReason. That is not leaving the
    // field, and showPopup() has already run the hook.
    if (event->reason() != Qt::PopupFocusReason && aoMexer)
        aoMexer();
}

// ---------------------------------------------------------------- screen

namespace {

QLabel* legenda(const QString& texto, QWidget* buddy)
{
    auto* l = new QLabel(texto);
    l->setBuddy(buddy);
    return l;
}

// Room for n characters of the edit's font, plus its frame.
void largura(QWidget* w, int caracteres)
{
    // Takes three quarters of n capital W, as typical text is narrower, plus 16 pixels. With a W
    // of 12 pixels and n = 8: 96 * 3 / 4 + 16 = 88. The multiplication goes first so that the
    // integer division loses little.
    w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('W'))) * 3 / 4 + 16);
}

} // namespace

// m_lista is obtained before the body runs because montaTela() hands it to the grid.
TFrm_laboratorio::TFrm_laboratorio(TDm_ZENTRA& dm, QWidget* parent)
    : TelaCadastro(parent), m_dm(dm), m_lista(dm.consulta(QStringLiteral("Qry_Pesq_cadlab")))
{
    setObjectName(QStringLiteral("Frm_laboratorio"));
    setWindowTitle(QStringLiteral("Cadastro de Prestador de Serviços"));
    setContextoAjuda(1010000);
    setEscCancela(true);
    montaTela();
}

TFrm_laboratorio::~TFrm_laboratorio()
{
    // The flag is still set only if no hideEvent() has released the filter since the last showing.
    // The table belongs to the data module, so the filter would outlast this screen.
    if (m_filtrouMunicipios && m_dm.Tbl_municipio)
        m_dm.Tbl_municipio->setFiltered(false);
}

// Runs once, from the constructor. The controls are created and laid out first, then put in tab
// order and connected, and last handed to the base class as finished groups.
void TFrm_laboratorio::montaTela()
{
    db::Table* lab = m_dm.Tbl_cadlab;
    auto* corpo = new QVBoxLayout(body());
    corpo->setContentsMargins(0, 0, 0, 0);

    // ---- "Consulta"
    GrpConsulta = new QGroupBox(QStringLiteral("Consulta"));
    auto* gc = new QGridLayout(GrpConsulta);
    Edt_pesq_CGC = new QLineEdit;
    Edt_pesq_CGC->setObjectName(QStringLiteral("Edt_pesq_CGC"));
    // A CNPJ has 14 digits; the search takes them without punctuation.
    Edt_pesq_CGC->setMaxLength(14);
    largura(Edt_pesq_CGC, 14);
    Edt_pesq_nome = new QLineEdit;
    Edt_pesq_nome->setObjectName(QStringLiteral("Edt_pesq_nome"));
    BBTN_pesquisa = new QPushButton(QStringLiteral("Todos"));
    BBTN_pesquisa->setObjectName(QStringLiteral("BBTN_pesquisa"));
    // In a dialog, Enter in a search field could otherwise press this button and clear the search.
    BBTN_pesquisa->setAutoDefault(false);
    Dbgd_Laborat = new DBGrid;
    Dbgd_Laborat->setObjectName(QStringLiteral("Dbgd_Laborat"));
    Dbgd_Laborat->setMinimumHeight(150);
    gc->addWidget(legenda(QStringLiteral("Pesquisa por CNPJ:"), Edt_pesq_CGC), 0, 0);
    gc->addWidget(Edt_pesq_CGC, 0, 1);
    gc->addWidget(legenda(QStringLiteral("Pesquisa por Nome:"), Edt_pesq_nome), 0, 2);
    gc->addWidget(Edt_pesq_nome, 0, 3);
    gc->addWidget(BBTN_pesquisa, 0, 4);
    gc->addWidget(Dbgd_Laborat, 1, 0, 1, 5);
    gc->setColumnStretch(3, 1);
    corpo->addWidget(GrpConsulta, 1);

    // ---- "Cadastro"
    GrpCadastro = new QGroupBox(QStringLiteral("Cadastro"));
    auto* g = new QGridLayout(GrpCadastro);
    // Creates an edit already bound to its CadLab field. The object name is separate from the
    // field name, and chars sets just the minimum width, not how much can be typed.
    auto edit = [&](const char* nome, const QString& campo, int chars) {
        auto* e = new DBEdit;
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataSource(lab, campo);
        largura(e, chars);
        return e;
    };
    DBEdt_codups = edit("DBEdt_codups", "C_US_UPS", 8);
    Edt_UF_LAB = new QLineEdit;
    Edt_UF_LAB->setObjectName(QStringLiteral("Edt_UF_LAB"));
    // Not bound to the record: FormShow() fills it with the installation's state, and validar()
    // passes it on for the check of the UPS code.
    Edt_UF_LAB->setReadOnly(true);
    Edt_UF_LAB->setFocusPolicy(Qt::NoFocus);
    largura(Edt_UF_LAB, 3);
    Edt_UF_LAB->setMaximumWidth(Edt_UF_LAB->minimumWidth());
    DBEdt_CGC = edit("DBEdt_CGC", "C_US_CGC", 19);
    // The punctuation is for display; validar() reads the digits through storedText().
    DBEdt_CGC->setEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
    DBEdt_nome = edit("DBEdt_nome", "C_US_NOME", 30);
    DBEdt_nome->setUpperCase(true);
    DBEdt_sigla = edit("DBEdt_sigla", "C_US_SIGLA", 7);
    DBEdt_sigla->setUpperCase(true);
    DBEdt_razao = edit("DBEdt_razao", "C_US_SOCIAL", 30);
    DBEdt_end = edit("DBEdt_end", "C_US_ENDERECO", 28);
    DBEdt_numero = edit("DBEdt_numero", "C_US_NUMERO", 7);
    DBEdt_complemento = edit("DBEdt_complemento", "C_US_COMPLEM", 14);
    DBEdt_bairro = edit("DBEdt_bairro", "C_US_BAIRRO", 14);
    DBLuc_codmunicipio = new DBLookupCombo;
    DBLuc_codmunicipio->setObjectName(QStringLiteral("DBLuc_codmunicipio"));
    // The list shows C_NOME, while the code in C_IBGE is what goes to the provider's own C_IBGE
    // field.
    DBLuc_codmunicipio->setListSource(m_dm.Tbl_municipio, QStringLiteral("C_IBGE"), QStringLiteral("C_NOME"));
    DBLuc_codmunicipio->setDataSource(lab, QStringLiteral("C_IBGE"));
    largura(DBLuc_codmunicipio, 24);
    DBEdt_cep = edit("DBEdt_cep", "C_US_CEP", 11);
    DBEdt_cep->setEditMask(QStringLiteral("99.999-999;0;_"));
    DBEdt_telefone = edit("DBEdt_telefone", "C_US_TELEFONE", 15);
    DBEdt_telefone->setMaxChars(15);

    DBRGP_tipo = new DBRadioGroup(QStringLiteral("Tipo de Prestador *"));
    DBRGP_tipo->setObjectName(QStringLiteral("DBRGP_tipo"));
    DBRGP_tipo->addOption(QStringLiteral("Laboratório"), QStringLiteral("1"));
    DBRGP_tipo->addOption(QStringLiteral("Clínica Radiológica"), QStringLiteral("2"));
    DBRGP_tipo->addOption(QStringLiteral("Ambas"), QStringLiteral("0"));
    DBRGP_tipo->setDataSource(lab, QStringLiteral("C_US_TIPO"));
    // only "Laboratório" is offered, in the middle of its group
    DBRGP_tipo->option(1)->hide();
    // The two options are hidden, not left out: FormShow() still reaches them by index, so the
    // order of the addOption() calls matters.
    DBRGP_tipo->option(2)->hide();
    DBRGP_tipo->layout()->setAlignment(DBRGP_tipo->option(0), Qt::AlignCenter);

    DBRGp_tipolaboratorio = new DBRadioGroup(QStringLiteral("Tipo de Prestador  *"));
    DBRGp_tipolaboratorio->setObjectName(QStringLiteral("DBRGp_tipolaboratorio"));
    DBRGp_tipolaboratorio->addOption(QStringLiteral("Público"), QStringLiteral("1"));
    DBRGp_tipolaboratorio->addOption(QStringLiteral("Privado"), QStringLiteral("2"));
    DBRGp_tipolaboratorio->setColumns(2);
    DBRGp_tipolaboratorio->setDataSource(lab, QStringLiteral("C_US_TIPOP"));

    DBRGP_Tipodest = new DBRadioGroup(QStringLiteral("Tipo do destino *"));
    DBRGP_Tipodest->setObjectName(QStringLiteral("DBRGP_Tipodest"));
    DBRGP_Tipodest->addOption(QStringLiteral("Município"), QStringLiteral("M"));
    DBRGP_Tipodest->addOption(QStringLiteral("Estado"), QStringLiteral("E"));
    DBRGP_Tipodest->setColumns(2);
    DBRGP_Tipodest->setDataSource(lab, QStringLiteral("C_US_ORGDES"));

    DBEdt_destino = edit("DBEdt_destino", "C_US_DESTINO", 25);
    DBEdt_destino->setUpperCase(true);

    // Current row of the grid; a line is added by raising r, with no renumbering of those below.
    int r = 0;
    g->addWidget(legenda(QStringLiteral("Código\nUPS *"), DBEdt_codups), r, 0);
    g->addWidget(DBEdt_codups, r, 1);
    g->addWidget(legenda(QStringLiteral("CNPJ *"), DBEdt_CGC), r, 2);
    g->addWidget(DBEdt_CGC, r, 3);
    {
        auto* uf = new QHBoxLayout;
        uf->addWidget(legenda(QStringLiteral("UF"), Edt_UF_LAB));
        uf->addWidget(Edt_UF_LAB);
        uf->addStretch(1);
        g->addLayout(uf, r, 4, 1, 2);
    }
    ++r;
    g->addWidget(legenda(QStringLiteral("Nome *"), DBEdt_nome), r, 0);
    g->addWidget(DBEdt_nome, r, 1, 1, 3);
    g->addWidget(legenda(QStringLiteral("Sigla *"), DBEdt_sigla), r, 4);
    g->addWidget(DBEdt_sigla, r, 5);
    ++r;
    g->addWidget(legenda(QStringLiteral("Razão\nSocial"), DBEdt_razao), r, 0);
    g->addWidget(DBEdt_razao, r, 1, 1, 3);
    ++r;
    g->addWidget(legenda(QStringLiteral("Endereço"), DBEdt_end), r, 0);
    g->addWidget(DBEdt_end, r, 1, 1, 3);
    g->addWidget(legenda(QStringLiteral("Número"), DBEdt_numero), r, 4);
    g->addWidget(DBEdt_numero, r, 5);
    ++r;
    g->addWidget(legenda(QStringLiteral("Complemento"), DBEdt_complemento), r, 0);
    g->addWidget(DBEdt_complemento, r, 1);
    g->addWidget(legenda(QStringLiteral("Bairro"), DBEdt_bairro), r, 2);
    g->addWidget(DBEdt_bairro, r, 3);
    ++r;
    g->addWidget(legenda(QStringLiteral("Município"), DBLuc_codmunicipio), r, 0);
    g->addWidget(DBLuc_codmunicipio, r, 1);
    g->addWidget(legenda(QStringLiteral("CEP"), DBEdt_cep), r, 2);
    g->addWidget(DBEdt_cep, r, 3);
    g->addWidget(legenda(QStringLiteral("Telefone"), DBEdt_telefone), r, 4);
    g->addWidget(DBEdt_telefone, r, 5);
    ++r;
    {
        auto* grupos = new QHBoxLayout;
        grupos->addWidget(DBRGP_tipo);
        grupos->addWidget(DBRGp_tipolaboratorio);
        grupos->addWidget(DBRGP_Tipodest);
        g->addLayout(grupos, r, 0, 1, 6);
    }
    ++r;
    g->addWidget(legenda(QStringLiteral("Destino do BPA"), DBEdt_destino), r, 0);
    g->addWidget(DBEdt_destino, r, 1, 1, 3);
    ++r;

    // ---- activities: a column "Colo do Útero" and a column "Mama"
    GrpAtividade = new QGroupBox(QStringLiteral("Atividade Profissional"));
    auto* ga = new QGridLayout(GrpAtividade);
    TituloColo = new QLabel(QStringLiteral("Colo do Útero"));
    TituloMama = new QLabel(QStringLiteral("Mama"));
    for (QLabel* t : {TituloColo, TituloMama}) {
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
    }
    ga->addWidget(TituloColo, 0, 0, 1, 3);
    ga->addWidget(TituloMama, 0, 3, 1, 2);
    // Both tables are indexed by the Atividade enum and must keep its order, breast fields first
    // and cervical fields after.
    static const char* const kNomes[R::NAtividades] = {"DBCx_AtMMam", "DBCx_AtMcit", "DBCx_AtMhis", "DBCx_AtMex",
                                                       "DBCx_AtCcit", "DBCx_AtChis", "DBCx_AtCex"};
    static const char* const kLegendas[R::NAtividades] = {"Mamografia",     "Citologia",      "Histopatologia",
                                                          "Monitoramento Externo", "Citologia", "Histopatologia",
                                                          "Monitoramento Externo"};
    for (int a = 0; a < R::NAtividades; ++a) {
        auto* cx = new DBComboCodigos;
        cx->setObjectName(QString::fromLatin1(kNomes[a]));
        cx->addItems(R::codigosAtividade(a));
        cx->setDataSource(lab, R::campoAtividade(a));
        largura(cx, 4);
        cx->setMaximumWidth(cx->minimumWidth() + 24);
        atividades[a] = cx;
        legendasAtividade[a] = legenda(QString::fromLatin1(kLegendas[a]), cx);
        // Works because the enum puts the cervical fields last: AtCcit is 4, and 5 and 6 follow
        // it.
        const bool colo = a >= R::AtCcit;
        if (colo) {
            auto* nome = new QLabel;
            // The label starts empty, so room is reserved for a name; otherwise the column would
            // shift when the first one appears.
            nome->setMinimumWidth(nome->fontMetrics().horizontalAdvance(R::nomeAtividade(QStringLiteral("66"))));
            // Filled for the cervical fields alone. atualizaNome() and aplicaAtividades() test the
            // entry before they use it.
            nomesAtividade[a] = nome;
            cx->setToolTip(R::dicaAtividade(a));
            // The index is captured by value, since the loop variable changes. The false makes the
            // name follow the typed text and not the record.
            cx->aoMexer = [this, a] { atualizaNome(a, false); };
            // AtCcit, AtChis and AtCex (4, 5, 6) go to rows 1, 2 and 3, below the title in row 0.
            const int linha = 1 + a - R::AtCcit;
            ga->addWidget(legendasAtividade[a], linha, 0);
            ga->addWidget(cx, linha, 1);
            ga->addWidget(nome, linha, 2);
        } else {
            // The rows do not follow the enum: AtMcit gives 1 + 0 = 1, AtMhis 1 + 1 = 2, AtMex 1 +
            // 2 = 3 and AtMMam 1 + 3 = 4. The first three thus line up with the cervical fields of
            // the same kind, and mammography comes last.
            const int linha = 1 + (a == R::AtMMam ? 3 : a == R::AtMex ? 2 : a - 1);
            ga->addWidget(legendasAtividade[a], linha, 3);
            ga->addWidget(cx, linha, 4);
        }
    }
    ga->setColumnStretch(2, 1);
    ga->setColumnStretch(5, 1);
    g->addWidget(GrpAtividade, r, 0, 1, 6);
    g->setColumnStretch(3, 1);
    corpo->addWidget(GrpCadastro);

    // the cervical names follow the record shown
    connect(lab, &db::Dataset::recordChanged, this, [this] {
        // The true takes the code from the record, so a field that is empty in the new record also
        // clears its label.
        for (int a = R::AtCcit; a <= R::AtCex; ++a)
            atualizaNome(a, true);
    });

    // tab order: the fields in the order of the record
    QList<QWidget*> ordem{DBEdt_codups, DBEdt_CGC,        DBEdt_nome, DBEdt_sigla,   DBEdt_razao,
                          DBEdt_end,    DBEdt_numero,     DBEdt_complemento, DBEdt_bairro,
                          DBLuc_codmunicipio, DBEdt_cep, DBEdt_telefone, DBRGP_tipo->option(0),
                          DBRGp_tipolaboratorio->option(0), DBRGp_tipolaboratorio->option(1),
                          DBRGP_Tipodest->option(0), DBRGP_Tipodest->option(1), DBEdt_destino};
    // The cervical column is visited before the breast column, as it stands on the left; the enum
    // has them the other way round.
    for (int a : {R::AtCcit, R::AtChis, R::AtCex, R::AtMMam, R::AtMcit, R::AtMhis, R::AtMex})
        ordem << atividades[a];
    // Links each control to the one before it. The pairs must be set from first to last, as each
    // call builds on the chain already made.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // ---- the list
    m_pesquisa = consultas::ListaLaboratorios::Todos;
    Dbgd_Laborat->setColumns({
        {QStringLiteral("C_US_UPS"), QStringLiteral("Código UPS"), 0, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("C_US_CGC"), QStringLiteral("CNPJ"), 0, Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("99.999.999/9999-99;0;_")},
        {QStringLiteral("C_US_SIGLA"), QStringLiteral("Sigla")},
        {QStringLiteral("C_US_NOME"), QStringLiteral("Nome")},
        {QStringLiteral("C_NOME"), QStringLiteral("Município")},
        {QStringLiteral("C_UF"), QStringLiteral("Estado")},
    });
    Dbgd_Laborat->setDataset(m_lista);
    // The row gives only the code; the record itself is then looked up in Tbl_cadlab, which is
    // what the controls below show.
    connect(Dbgd_Laborat, &DBGrid::rowChosen, this, [this](int linha) {
        posicionaEm(Dbgd_Laborat->datasetModel()->value(linha, QStringLiteral("C_US_UPS")));
    });

    // ---- behaviour
    connect(BBTN_pesquisa, &QPushButton::clicked, this, &TFrm_laboratorio::BBTN_pesquisaClick);
    // Searches at each change of the text. m_limpando silences it while the code itself empties
    // the fields.
    connect(Edt_pesq_CGC, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_limpando)
            pesquisaPorCnpj(t);
    });
    connect(Edt_pesq_nome, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_limpando)
            pesquisaPorNome(t);
    });
    connect(DBRGP_tipo, &DBRadioGroup::valueChanged, this, [this] { DBRGP_tipoChange(); });
    connect(DBRGP_tipo, &DBRadioGroup::entered, this,
            [this](Qt::FocusReason motivo) { Foca_Radio_Simples(DBRGP_tipo, motivo); });
    for (DBRadioGroup* grupo : {DBRGp_tipolaboratorio, DBRGP_Tipodest})
        connect(grupo, &DBRadioGroup::entered, grupo, [grupo](Qt::FocusReason motivo) { Foca_Radio(grupo, motivo); });
    // These four controls have rules tied to gaining or losing the focus, all handled in
    // eventFilter().
    for (QObject* o : {static_cast<QObject*>(DBEdt_codups), static_cast<QObject*>(DBEdt_sigla),
                       static_cast<QObject*>(Edt_pesq_CGC),
                       static_cast<QObject*>(Edt_pesq_nome)})
        o->installEventFilter(this);

    // ---- the pattern
    barraStatus()->setPanels({140, 60, 0});
    barraStatus()->setPanelText(
        2, QStringLiteral("F1- Ajuda F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancelar F7 - Sair"));
    setDataset(lab);
    addConsulta(GrpConsulta);
    addEdicao(GrpCadastro);
    addInclusao(DBEdt_codups);
    // A new provider starts at its code, an existing one at the CNPJ: the code is the key that
    // ties list and table together, and normalizaUPS() leaves it alone outside an insert.
    setFocoInclusao(DBEdt_codups);
    setFocoEdicao(DBEdt_CGC);
}

// ---------------------------------------------------------------- showing

void TFrm_laboratorio::showEvent(QShowEvent* event)
{
    TelaCadastro::showEvent(event);
    // A show from the window system, such as restoring a minimized window, must not run
    // FormShow(), which would return to browse mode and list everything again.
    if (!event->spontaneous())
        FormShow();
}

void TFrm_laboratorio::hideEvent(QHideEvent* event)
{
    // The filter sits on a table shared through the data module, so it is removed here for its
    // other users. Clearing the flag keeps the destructor from doing it twice.
    if (m_filtrouMunicipios) {
        m_dm.Tbl_municipio->setFiltered(false);
        m_filtrouMunicipios = false;
    }
    TelaCadastro::hideEvent(event);
}

void TFrm_laboratorio::FormShow()
{
    setModo(Modo::Consulta);
    m_valor.clear();
    // If the list cannot be opened the message has already been shown, and the rest of the setup
    // still goes on.
    if (executaLista(consultas::ListaLaboratorios::Todos))
        posicionaNaPrimeiraLinha();
    Edt_UF_LAB->setText(m_dm.estado.Cfg_UF_Sigla);
    // a provider's municipality is one of the installation's state: the list
    // offers those only, for as long as the screen is shown
    m_dm.Filtra_Municipios(m_dm.estado.Cfg_UF);
    m_filtrouMunicipios = true;

    // the installation's type and module: the program-wide copy of the
    // configuration record, already set while an installation is being set up
    m_inst = m_dm.estado.Cfg_Inst;
    m_modulo = m_dm.estado.Cfg_Modu;
    // Starts again from the opening set at each showing, since regraTipoServico() changes
    // m_habilitadas in place.
    m_habilitadas = R::atividadesNaAbertura(m_inst, m_modulo);
    // Read once and used both to disable the other two options and to choose the first.
    const bool soLab = R::soLaboratorio(m_inst, m_modulo);
    DBRGP_tipo->option(1)->setEnabled(!soLab);
    DBRGP_tipo->option(2)->setEnabled(!soLab);
    if (soLab)
        DBRGP_tipo->setValue(QStringLiteral("1"));
    // the breast column is shown whenever one of its fields can be required:
    // a hidden field could never be filled
    bool mama = m_modulo == QLatin1String("0") || m_modulo == QLatin1String("2");
    // In module "1", for example, mama starts false and turns true as soon as one breast field is
    // enabled. The test uses the opening set, before the kind-of-service rule below changes it.
    for (int a = R::AtMMam; a <= R::AtMex; ++a)
        mama = mama || m_habilitadas[a];
    TituloMama->setVisible(mama);
    for (int a = R::AtMMam; a <= R::AtMex; ++a) {
        atividades[a]->setVisible(mama);
        legendasAtividade[a]->setVisible(mama);
    }
    // Comes after the choice of "1" above, so the rule sees the final kind, and before
    // aplicaAtividades(), which puts the result on the controls.
    R::regraTipoServico(m_modulo, DBRGP_tipo->value(), m_habilitadas);
    aplicaAtividades();
    // Sets the names even when the positioning above did not change the record.
    for (int a = R::AtCcit; a <= R::AtCex; ++a)
        atualizaNome(a, true);
}

// Copies m_habilitadas to the fields, their captions and their names. It decides nothing, so it
// has to be called after each change of that set.
void TFrm_laboratorio::aplicaAtividades()
{
    for (int a = 0; a < R::NAtividades; ++a) {
        atividades[a]->setEnabled(m_habilitadas[a]);
        legendasAtividade[a]->setEnabled(m_habilitadas[a]);
        if (nomesAtividade[a])
            nomesAtividade[a]->setEnabled(m_habilitadas[a]);
    }
}

void TFrm_laboratorio::DBRGP_tipoChange()
{
    // For any other module the kind of service has no bearing on the activity fields, and
    // m_habilitadas stays as it was.
    if (m_modulo != QLatin1String("0") && m_modulo != QLatin1String("2"))
        return;
    const QString tipo = DBRGP_tipo->value();
    R::regraTipoServico(m_modulo, tipo, m_habilitadas);
    aplicaAtividades();
    db::Table* lab = m_dm.Tbl_cadlab;
    // The value also changes when another record is shown. Fields are emptied only during an edit,
    // so browsing leaves the stored codes alone.
    if (lab->editing())
        for (const QString& campo : R::camposEsvaziados(m_modulo, tipo))
            lab->fieldByName(campo).clear();
}

// The name comes from one of two sources: the stored field when doRegistro is true, or else the
// text in the control. They treat an unknown code differently: the first clears the label, the
// second leaves it.
void TFrm_laboratorio::atualizaNome(int a, bool doRegistro)
{
    QLabel* rotulo = nomesAtividade[a];
    if (!rotulo)
        return;
    QString codigo;
    if (doRegistro) {
        db::Table* lab = m_dm.Tbl_cadlab;
        // With no record the code stays empty, and so does the label.
        if (lab->active() && !lab->isEmpty())
            codigo = lab->fieldByName(R::campoAtividade(a)).asString();
        // the label names what the field shows: empty for nothing or an unknown code
        rotulo->setText(R::codigosAtividade(a).contains(codigo) ? R::nomeAtividade(codigo) : QString());
        return;
    }
    // Half-typed text changes nothing: at "0", on the way to "05", the label keeps the name it had
    // until the code is complete.
    codigo = atividades[a]->currentText().trimmed();
    if (R::codigosAtividade(a).contains(codigo))
        rotulo->setText(R::nomeAtividade(codigo));
}

// ---------------------------------------------------------------- list and searches

bool TFrm_laboratorio::executaLista(consultas::ListaLaboratorios pesquisa, const QString& valor)
{
    // The search is kept so that reexecutaLista() can repeat it after a save, a cancel or a
    // deletion.
    m_pesquisa = pesquisa;
    m_valor = valor;
    return reexecutaLista();
}

bool TFrm_laboratorio::reexecutaLista()
{
    try {
        // Closed first, as the query gets its new text and values before it is opened again.
        m_lista->close();
        consultas::prepararListaLaboratorios(*m_lista, m_pesquisa, m_valor);
        m_lista->open();
        return true;
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
        // The list may be left closed here, so callers stop on false, and the methods that read it
        // test active() first.
        return false;
    }
}

void TFrm_laboratorio::posicionaNaPrimeiraLinha()
{
    if (!m_lista->active() || m_lista->isEmpty())
        return;
    m_lista->first();
    // Goes through the code, like a click on a row, so the table ends on the provider at the top
    // of the list.
    posicionaEm(m_lista->fieldByName(QStringLiteral("C_US_UPS")).asString());
}

void TFrm_laboratorio::posicionaEm(const QString& ups)
{
    // An empty code is no key; the table stays where it is.
    if (ups.isEmpty())
        return;
    try {
        m_dm.Tbl_cadlab->findKey({ups});
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
}

void TFrm_laboratorio::avisaSeVazia()
{
    // A closed list means that opening it failed and was already reported, so nothing is said
    // about missing records.
    if (m_lista->active() && m_lista->isEmpty())
        Msg_Informacao(QStringLiteral("Não Existe Registros"));
}

void TFrm_laboratorio::BBTN_pesquisaClick()
{
    {
        // The inner block ends the wait cursor before a message box can open.
        CursorEspera espera;
        // Without the flag, each field that had text would start a search of its own as it is
        // cleared.
        m_limpando = true;
        Edt_pesq_CGC->clear();
        Edt_pesq_nome->clear();
        m_limpando = false;
        if (!executaLista(consultas::ListaLaboratorios::Todos))
            return;
    }
    avisaSeVazia();
    posicionaNaPrimeiraLinha();
}

void TFrm_laboratorio::pesquisaPorCnpj(const QString& texto)
{
    // An emptied field means no search at all, so the full list is asked for instead of a search
    // for "".
    const bool ok = texto.isEmpty() ? executaLista(consultas::ListaLaboratorios::Todos)
                                    : executaLista(consultas::ListaLaboratorios::PorCnpj, texto);
    if (!ok)
        return;
    // When nothing is found the user is told, and the positioning then does nothing: the record on
    // screen stays.
    avisaSeVazia();
    posicionaNaPrimeiraLinha();
}

void TFrm_laboratorio::pesquisaPorNome(const QString& texto)
{
    // Works like the search by CNPJ: it runs at each change, and no text brings back the full
    // list.
    const bool ok = texto.isEmpty() ? executaLista(consultas::ListaLaboratorios::Todos)
                                    : executaLista(consultas::ListaLaboratorios::PorNome, texto);
    if (!ok)
        return;
    avisaSeVazia();
    posicionaNaPrimeiraLinha();
}

void TFrm_laboratorio::entraPesquisa(QLineEdit* outra)
{
    // Keeps one search in force at a time. m_limpando is not set here on purpose, and a field that
    // is already empty sends no signal, so the list is then left alone.
    outra->clear(); // its textChanged lists every provider again
}

// ---------------------------------------------------------------- field rules

QString TFrm_laboratorio::upsAtual() const
{
    db::Table* lab = m_dm.Tbl_cadlab;
    // Guards the field access below. An empty result means that there is no provider to return to.
    if (!lab->active() || lab->isEmpty())
        return {};
    return lab->fieldByName(QStringLiteral("C_US_UPS")).asString();
}

void TFrm_laboratorio::normalizaUPS()
{
    db::Table* lab = m_dm.Tbl_cadlab;
    // Only a new provider's code is padded; that of a stored one is its key and is not touched.
    if (lab->state() != db::Dataset::State::Insert)
        return;
    const QString antes = DBEdt_codups->text();
    const QString depois = R::normalizaUPS(antes);
    // "123" is written back as "0000123"; a code already in that form causes no write.
    if (depois != antes)
        lab->fieldByName(QStringLiteral("C_US_UPS")).setAsString(depois);
}

bool TFrm_laboratorio::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    // Leaving early here is what makes the cast to QFocusEvent below valid.
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return TelaCadastro::eventFilter(watched, event);
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    // a list dropping down or another window coming up is not leaving the field
    if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason)
        return TelaCadastro::eventFilter(watched, event);

    if (watched == DBEdt_codups && tipo == QEvent::FocusOut) {
        normalizaUPS();
    } else if (watched == DBEdt_sigla && tipo == QEvent::FocusOut) {
        // Checked only during an edit, so browsing past a stored value brings no message. The
        // focus goes back after the box is closed, or the box would take it again.
        if (m_dm.Tbl_cadlab->editing() && !R::siglaValida(DBEdt_sigla->text())) {
            Msg_Informacao(R::mensagemSigla());
            DBEdt_sigla->setFocus(Qt::OtherFocusReason);
        }
    } else if (watched == Edt_pesq_CGC && tipo == QEvent::FocusIn) {
        entraPesquisa(Edt_pesq_nome);
    } else if (watched == Edt_pesq_nome && tipo == QEvent::FocusIn) {
        entraPesquisa(Edt_pesq_CGC);
    }
    // No branch consumes the event: the control and the base class still handle the change of
    // focus.
    return TelaCadastro::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void TFrm_laboratorio::incluirRegistro()
{
    // Read before append(), since afterwards the current record is the new, empty one. Cancelling
    // returns to this code.
    m_anterior = upsAtual();
    db::Table* lab = m_dm.Tbl_cadlab;
    lab->append();
    // No control is bound to this field, so the state is written here, from Cfg_UF and not from
    // the abbreviation shown in Edt_UF_LAB.
    lab->fieldByName(QStringLiteral("C_US_UF")).setAsString(m_dm.estado.Cfg_UF);
    if (R::soLaboratorio(m_inst, m_modulo))
        lab->fieldByName(QStringLiteral("C_US_TIPO")).setAsString(QStringLiteral("1"));
}

void TFrm_laboratorio::editarRegistro()
{
    m_anterior = upsAtual();
    db::Table* lab = m_dm.Tbl_cadlab;
    // The table must be in edit state before the kind of service can be written below. A record
    // stored with another kind gets "1" here, without any action by the user.
    lab->edit();
    if (R::soLaboratorio(m_inst, m_modulo))
        lab->fieldByName(QStringLiteral("C_US_TIPO")).setAsString(QStringLiteral("1"));
}

bool TFrm_laboratorio::validar()
{
    // A save by keyboard can come while the code still has the focus, before the event filter has
    // padded it.
    normalizaUPS();
    R::Dados d;
    d.ups = DBEdt_codups->text().trimmed();
    d.ufSigla = Edt_UF_LAB->text();
    d.cnpj = DBEdt_CGC->storedText();
    d.nome = DBEdt_nome->text();
    d.sigla = DBEdt_sigla->text();
    // The name on show, not the code: the check covers what the user sees chosen.
    d.municipio = DBLuc_codmunicipio->displayText();
    d.destino = DBEdt_destino->text();
    d.razao = DBEdt_razao->text();
    d.endereco = DBEdt_end->text();
    d.numero = DBEdt_numero->text();
    d.complemento = DBEdt_complemento->text();
    d.bairro = DBEdt_bairro->text();
    d.telefone = DBEdt_telefone->text();
    d.tipo = DBRGP_tipo->value();
    d.tipoP = DBRGp_tipolaboratorio->value();
    d.orgDes = DBRGP_Tipodest->value();
    for (int a = 0; a < R::NAtividades; ++a)
        d.atividades[a] = atividades[a]->currentText();
    // The set goes along with the texts, so the checks know which activity fields are in use.
    d.habilitadas = m_habilitadas;

    if (const auto falha = R::verificaGravacao(d)) {
        notifier().mostrar(falha->caixa, falha->mensagem);
        QWidget* alvo = nullptr;
        // The rules name a control without knowing any widget; this is where the name becomes one.
        // A new value of Controle needs a case here to receive the focus.
        switch (falha->foco) {
        case R::Controle::UPS: alvo = DBEdt_codups; break;
        case R::Controle::CNPJ: alvo = DBEdt_CGC; break;
        case R::Controle::Nome: alvo = DBEdt_nome; break;
        case R::Controle::Sigla: alvo = DBEdt_sigla; break;
        case R::Controle::Municipio: alvo = DBLuc_codmunicipio; break;
        case R::Controle::Destino: alvo = DBEdt_destino; break;
        // This is the one target that needs falha->atividade, which is -1 for the other controls.
        case R::Controle::Atividade: alvo = atividades[falha->atividade]; break;
        case R::Controle::Razao: alvo = DBEdt_razao; break;
        case R::Controle::Endereco: alvo = DBEdt_end; break;
        case R::Controle::Numero: alvo = DBEdt_numero; break;
        case R::Controle::Complemento: alvo = DBEdt_complemento; break;
        case R::Controle::Bairro: alvo = DBEdt_bairro; break;
        case R::Controle::Telefone: alvo = DBEdt_telefone; break;
        case R::Controle::Nenhum: break;
        }
        if (alvo)
            mostraControle(alvo);
        return false;
    }

    // Skipped when editing: the provider would find its own code and be refused.
    if (modo() == Modo::Inclusao) {
        bool existe = false;
        try {
            CursorEspera espera;
            existe = R::upsExiste(m_dm.DBS_Zentra(), d.ups);
        } catch (const db::DbError& e) {
            Msg_Erro(textoFalha(e));
            // If the search fails, whether the code is free is unknown, so the save is refused.
            return false;
        }
        if (existe) {
            mostraControle(DBEdt_codups);
            Msg_Erro(R::mensagemUpsExiste(d.ups));
            return false;
        }
    }
    return true;
}

void TFrm_laboratorio::gravarRegistro()
{
    // Taken before post(), while the table surely stands on the provider being saved;
    // depoisDeGravar() looks for it later.
    m_gravado = upsAtual();
    m_dm.Tbl_cadlab->post();
}

void TFrm_laboratorio::depoisDeGravar()
{
    // the list and the record stand on the provider just saved
    CursorEspera espera;
    // If the list cannot be read there is nothing to place, and the table stays where post() left
    // it.
    if (!reexecutaLista())
        return;
    // A new provider may not match the search in force: after a search by one name, a provider
    // saved under another is not in the list.
    if (!m_lista->locate({QStringLiteral("C_US_UPS")}, {m_gravado})) {
        // not among the providers searched for: every provider is listed again
        m_limpando = true;
        Edt_pesq_CGC->clear();
        Edt_pesq_nome->clear();
        m_limpando = false;
        if (executaLista(consultas::ListaLaboratorios::Todos))
            m_lista->locate({QStringLiteral("C_US_UPS")}, {m_gravado});
    }
    // Placed by the code and not by the row, so it works even if the list does not hold the
    // provider.
    posicionaEm(m_gravado);
}

void TFrm_laboratorio::descartarRegistro()
{
    db::Table* lab = m_dm.Tbl_cadlab;
    // The state has to be read before cancel() ends it. A new record has no stored code to return
    // to, so the one noted in incluirRegistro() is used; an edited record returns to itself.
    m_retorno = lab->state() == db::Dataset::State::Insert ? m_anterior : upsAtual();
    lab->cancel();
}

void TFrm_laboratorio::depoisDeCancelar()
{
    {
        CursorEspera espera;
        if (!reexecutaLista())
            return;
        // back on the provider that was shown before (the record too when the
        // list searched for does not hold it)
        const bool naLista = !m_retorno.isEmpty() && m_lista->locate({QStringLiteral("C_US_UPS")}, {m_retorno});
        // An empty m_retorno means that no provider was shown before, so the first row is taken.
        // Otherwise the table is searched only when the list lacks the code, and the first row is
        // the fallback if it is in neither.
        if (m_retorno.isEmpty() || (!naLista && !m_dm.Tbl_cadlab->findKey({m_retorno})))
            posicionaNaPrimeiraLinha();
        else
            posicionaEm(m_retorno);
    }
    // The buttons are updated last, when the table stands on its final record.
    Controla_tela();
}

QString TFrm_laboratorio::perguntaExclusao() const
{
    // Asks about the record in Tbl_cadlab, the one shown in the controls, and not about the row
    // marked in the list.
    const QString nome = m_dm.Tbl_cadlab->fieldByName(QStringLiteral("C_US_NOME")).asString();
    return QStringLiteral("Os laudos para este prestador não serão mais faturados.\r"
                          "Deseja excluir o Prestador de Serviços  ")
        + nome + QStringLiteral("?");
}

void TFrm_laboratorio::depoisDeExcluir()
{
    CursorEspera espera;
    // The deleted code can no longer be found, so the screen goes to the first row. With an empty
    // list, posicionaNaPrimeiraLinha() does nothing.
    if (reexecutaLista())
        posicionaNaPrimeiraLinha();
}

} // namespace zentra
