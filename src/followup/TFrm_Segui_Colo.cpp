/*
 * Runs the cervical follow-up dialog: a search group with the list of cases, above four pages of
 * fields bound to two tables of the data module. Choosing a case makes posiciona() move both
 * tables to its key, refill what is not bound (three date boxes, the laboratory name) and run the
 * field rules again. Saving copies the controls into a plain struct that RegrasSeguimento checks
 * and stores, then reopens the list with the criteria kept by abreLista(). ListaCodigos is the
 * drop-down that shows texts and stores their codes. The tables must be open before posiciona()
 * runs, which showEvent() sees to.
 */
#include "followup/TFrm_Segui_Colo.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasSeguimento.h"
#include "data/DataModule.h"
#include "data/TextoFalha.h"
#include "followup/RegrasSeguimento.h"
#include "followup/RelatoriosSeguimento.h"
#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/ScreenHelpers.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentra {

using R = RegrasSeguimento;

namespace {

// The label has no parent here; it gets one when the caller adds it to a layout whose widget is
// set. The same holds for the controls made by edit() and marca().
QLabel* rotulo(const QString& texto, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(texto);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The object name is the column name, so a control can be looked up by the field it edits. Only
// the source and the field tie it to the data: a wrong `campo` is not caught here.
DBEdit* edit(db::Dataset* ds, const QString& campo, bool maiusculas = false)
{
    auto* e = new DBEdit;
    e->setDataSource(ds, campo);
    e->setUpperCase(maiusculas);
    e->setObjectName(campo);
    return e;
}

DBCheckBox* marca(const QString& texto, db::Dataset* ds, const QString& campo)
{
    auto* c = new DBCheckBox(texto);
    c->setDataSource(ds, campo);
    c->setObjectName(campo);
    return c;
}

// Pairs of stored code and shown text for ListaCodigos, which adds the blank entry "0" itself, so
// "0" must not be listed here. Being static, the list is built on the first call and the reference
// stays valid.
const QList<QPair<QString, QString>>& listaColposcopia()
{
    static const QList<QPair<QString, QString>> l{{"1", QStringLiteral("positivo")},
                                                  {"2", QStringLiteral("negativo")},
                                                  {"3", QStringLiteral("insatisfatória com lesão")},
                                                  {"4", QStringLiteral("insatisfatória sem lesão")}};
    return l;
}
// The codes jump from "2" to "5", so a code is not its position in the list: "5" ends up at index
// 3 of the box, after the blank entry, "1" and "2".
const QList<QPair<QString, QString>>& listaNaoLocalizada()
{
    static const QList<QPair<QString, QString>> l{{"1", QStringLiteral("sem endereço/endereço errado")},
                                                  {"2", QStringLiteral("mudou-se")},
                                                  {"5", QStringLiteral("outros")}};
    return l;
}
const QList<QPair<QString, QString>>& listaObito()
{
    static const QList<QPair<QString, QString>> l{{"1", QStringLiteral("por câncer do colo do útero")},
                                                  {"2", QStringLiteral("por causa desconhecida")},
                                                  {"5", QStringLiteral("por outras causas")}};
    return l;
}

} // namespace

// ---------------------------------------------------------------- ListaCodigos

ListaCodigos::ListaCodigos(const QList<QPair<QString, QString>>& codigosETextos, QWidget* parent) : QComboBox(parent)
{
    // m_codigos runs parallel to the entries of the box: entry i has the code m_codigos[i]. The
    // blank entry comes first with the code "0", which makes index 0 mean "nothing chosen". With
    // the deaths list the codes are 0, 1, 2, 5. An entry added to the box without its code would
    // shift each later one.
    addItem(QString());
    m_codigos << QStringLiteral("0");
    for (const auto& [codigo, texto] : codigosETextos) {
        addItem(texto);
        m_codigos << codigo;
    }
    // activated comes from the user's choice and not from setCurrentIndex(), so mostrar() can move
    // the box to the record's value without writing that value back to the dataset.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { setCode(m_codigos.value(i)); });
}

// The box follows the dataset through three signals: another record, another state, and a change
// to a field. fieldChanged passes a field index, which is compared with that of m_campo so that
// edits to other columns do not refresh the box. The closing call to mostrar() shows the present
// record at once, without waiting for a signal.
void ListaCodigos::setDataSource(db::Dataset* dataset, const QString& field)
{
    m_ds = dataset;
    m_campo = field;
    connect(dataset, &db::Dataset::recordChanged, this, &ListaCodigos::mostrar);
    connect(dataset, &db::Dataset::stateChanged, this, &ListaCodigos::mostrar);
    connect(dataset, &db::Dataset::fieldChanged, this, [this](int i) {
        if (m_ds->fieldIndex(m_campo) == i)
            mostrar();
    });
    mostrar();
}

// When no entry is current, currentIndex() is -1 and the default gives "0", the same as the blank
// entry, so callers need not test for an empty result.
QString ListaCodigos::code() const { return m_codigos.value(currentIndex(), QStringLiteral("0")); }

// Selects the entry of `codigo` and, if the dataset is being edited, stores its code. An unknown
// or blank code falls back to index 0: with the deaths list "5" gives index 3, while "3" gives -1
// from indexOf, raised to 0, so "0" is stored. The field is written only when its text differs,
// which spares a change notice for nothing. codeChanged is sent when the code differs between the
// start and the end of the call.
void ListaCodigos::setCode(const QString& codigo)
{
    const int i = std::max<int>(0, int(m_codigos.indexOf(codigo.trimmed())));
    const QString antes = code();
    setCurrentIndex(i);
    if (m_ds && m_ds->editing() && m_ds->fieldIndex(m_campo) >= 0
        && m_ds->fieldByName(m_campo).asString() != m_codigos[i])
        m_ds->fieldByName(m_campo).setAsString(m_codigos[i]);
    if (antes != code())
        emit codeChanged(code());
}

// The reading side of the box: it takes the field's value and never writes the dataset. With no
// dataset, no row or no such field, `c` stays empty and the blank entry is shown, so an empty
// field and a stored "0" look the same and both give code() "0". It sends codeChanged as well, so
// rules tied to that signal also run when moving to another record changes the code.
void ListaCodigos::mostrar()
{
    const QString antes = code();
    QString c;
    if (m_ds && m_ds->active() && !m_ds->isEmpty() && m_ds->fieldIndex(m_campo) >= 0)
        c = m_ds->fieldByName(m_campo).asString().trimmed();
    setCurrentIndex(std::max<int>(0, int(m_codigos.indexOf(c))));
    if (antes != code())
        emit codeChanged(code());
}

namespace {
constexpr int kJanelaLista = 50; // cases of the list read at a time
} // namespace

// ---------------------------------------------------------------- building

TFrm_Segui_Colo::TFrm_Segui_Colo(TDm_ZENTRA& dm, QWidget* parent)
    : TelaCadastro(parent),
      m_dm(dm),
      m_lista(dm.consulta(QStringLiteral("QRY_segui_colo"))),
      m_munPesquisa(new db::Query(&dm.DBS_Zentra(), QStringLiteral("Qry_mun_pesq_seg"), this)),
      m_munPaciente(new db::Query(&dm.DBS_Zentra(), QStringLiteral("Qry_mun_pac_seg"), this)),
      m_munUnidade(new db::Query(&dm.DBS_Zentra(), QStringLiteral("Qry_mun_us_seg"), this))
{
    setObjectName(QStringLiteral("Frm_Segui_Colo"));
    setWindowTitle(QStringLiteral("Módulo - Seguimento  Colo do Útero"));

    // The layout must be on body() before montaPesquisa() runs, because that method fetches it
    // from there to add the search group. The pages are added afterwards and so stand below the
    // group.
    auto* lay = new QVBoxLayout(body());
    lay->setContentsMargins(0, 0, 0, 0);
    montaPesquisa(body());
    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The order of the tabs is part of the contract: Paciente, Diagnostico, SeguimentoI and
    // SeguimentoII are used as tab indexes here and elsewhere, and validar() turns the page of a
    // failed check straight into an index. Moving a tab means changing those values too.
    PageControl->addTab(montaPaciente(), QStringLiteral("Paciente"));
    PageControl->addTab(montaDiagnostico(), QStringLiteral("Diagnóstico Original"));
    PageControl->addTab(montaSeguimentoI(), QStringLiteral("Seguimento I"));
    PageControl->addTab(montaSeguimentoII(), QStringLiteral("Seguimento II"));
    lay->addWidget(PageControl);

    // "Histórico" and "Imprimir" beside the commands, in browse mode only
    auto* acHist = new QAction(QStringLiteral("Histórico"), this);
    auto* acImp = new QAction(QStringLiteral("Imprimir"), this);
    Btn_Historico = addBotao(acHist, QStringLiteral("Histórico"));
    Btn_Imprimir = addBotao(acImp, QStringLiteral("Imprimir"));
    addAcaoConsulta(acHist);
    addAcaoConsulta(acImp);
    connect(acHist, &QAction::triggered, this, &TFrm_Segui_Colo::historico);
    // `imprimir` is tested before the call because it may hold nothing to run; the button then
    // does nothing.
    connect(acImp, &QAction::triggered, this, [this] {
        if (imprimir)
            imprimir();
    });

    // the pop-up menu: "Limpar" first, then the six commands
    auto* limpar = new QAction(QStringLiteral("Limpar"), this);
    connect(limpar, &QAction::triggered, this, [this] {
        if (editando())
            Alterna_Radio(widgetSobPopup());
    });
    // value(0) gives null when the menu has no actions yet, and insertAction() appends in that
    // case, so this holds for an empty menu as well as for a filled one.
    menuPopup()->insertAction(menuPopup()->actions().value(0), limpar);
    addAcaoEdicao(limpar);

    barraStatus()->setPanels({120, 0});
    barraStatus()->setPanelText(
        1, QStringLiteral("F1- Ajuda F2 - Novo  F3 - Alterar  F4 - Excluir  F5 - Salva F6 - Cancelar F7 - Sair"));

    // the list shows its first cases at once and reads on as it scrolls
    m_lista->setFetchSize(kJanelaLista);
    setDataset(m_lista);
    addEdicao(PageControl->widget(Paciente));
    addEdicao(PageControl->widget(Diagnostico));
    addEdicao(PageControl->widget(SeguimentoI));
    addEdicao(PageControl->widget(SeguimentoII));
    setFocoInclusao(DBEdt_Nome);
    setFocoEdicao(Cbx_Colposcopia);

    // Connected after the tabs are added on purpose: the first addTab() already changes the
    // current page, at a time when Cbx_NaoLocalizada has not been created. From then on a page
    // change applies the "not located" rule again, so Seguimento II comes up with the right boxes
    // shut.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        regraNaoLocalizada();
    });
    resize(980, 700);
}

TFrm_Segui_Colo::~TFrm_Segui_Colo()
{
    // the list's statement is let go with the screen
    m_lista->close();
    // The query comes from the data module and is not created by this screen as the three
    // municipality queries are, so the window of 50 set in the constructor is put back to 0 here
    // and does not stay on it.
    m_lista->setFetchSize(0);
}

void TFrm_Segui_Colo::montaPesquisa(QWidget* corpo)
{
    auto* gp = new QGroupBox(QStringLiteral("Pesquisa"));
    gp->setObjectName(QStringLiteral("GroupBox_Pesquisa"));
    Edt_Nome = new QLineEdit;
    Edt_Nome->setObjectName(QStringLiteral("Edt_Nome"));
    Edt_Nome->setMaxLength(70);
    DBLUC_Municipio_Pesq = new DBLookupCombo;
    DBLUC_Municipio_Pesq->setObjectName(QStringLiteral("DBLUC_Municipio_Pesq"));
    DBLUC_Municipio_Pesq->setListSource(m_munPesquisa, QStringLiteral("C_IBGE"), QStringLiteral("C_NOME"));
    DBLUC_Municipio_Pesq->setOrdemPortugues(true);
    // eventFilter() uses this to let the Delete key empty the box, which takes the municipality
    // out of the next search.
    DBLUC_Municipio_Pesq->installEventFilter(this);
    Lbl_UF_Pesq = new QLabel;
    Lbl_UF_Pesq->setObjectName(QStringLiteral("Lbl_UF_Pesq"));
    DBGrid_Seg = new DBGrid;
    DBGrid_Seg->setObjectName(QStringLiteral("DBGrid_Seg"));
    DBGrid_Seg->setDataset(m_lista);
    DBGrid_Seg->setColumns({
        {QStringLiteral("C_ID_NOME"), QStringLiteral("Nome da Paciente"), 230, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("C_ID_NOMEMAE"), QStringLiteral("Nome da Mãe da Paciente"), 200, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("D_ID_DTNASC"), QStringLiteral("Dt_Nasc"), 80, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("D_ID_ATUA"), QStringLiteral("Dt_Liber"), 80, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("D_EXAME"), QStringLiteral("Dt_Exame"), 80, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("C_EXAME"), QStringLiteral("Nº Exame"), 100, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
        {QStringLiteral("C_US_NOME"), QStringLiteral("Unidade de Saúde"), 200, Qt::AlignLeft | Qt::AlignVCenter, {}, {}},
    });
    // typed cases in red, imported ones in blue
    DatasetModel* modelo = DBGrid_Seg->datasetModel();
    modelo->setRowColor([modelo](int linha) {
        return modelo->value(linha, QStringLiteral("C_ID_DIGI")).trimmed() == QLatin1String("3") ? QColor(Qt::red)
                                                                                                 : QColor(Qt::blue);
    });
    DBGrid_Seg->setMinimumHeight(150);
    // Choosing a row is ignored while a case is being edited, since posiciona() would move both
    // tables off the record that is being changed.
    connect(DBGrid_Seg, &DBGrid::rowChosen, this, [this] {
        if (!editando())
            posiciona();
    });

    RG_Exame = new QGroupBox(QStringLiteral("Exame"));
    RG_Exame->setObjectName(QStringLiteral("RG_Exame"));
    auto* rbCito = new QRadioButton(QStringLiteral("Citopatologia"));
    auto* rbHisto = new QRadioButton(QStringLiteral("Histopatologia"));
    rbCito->setChecked(true);
    rbHisto->setEnabled(false); // every case is a cytology case
    auto* le = new QVBoxLayout(RG_Exame);
    le->addWidget(rbCito);
    le->addWidget(rbHisto);

    RG_Visualizar = new QGroupBox(QStringLiteral("Visualizar"));
    RG_Visualizar->setObjectName(QStringLiteral("RG_Visualizar"));
    Rb_SemSeguimento = new QRadioButton(QStringLiteral("Sem seguimento"));
    Rb_ComSeguimento = new QRadioButton(QStringLiteral("Com seguimento"));
    Rb_Todos = new QRadioButton(QStringLiteral("Todos os registros"));
    Rb_Todos->setChecked(true);
    auto* lv = new QVBoxLayout(RG_Visualizar);
    lv->addWidget(Rb_SemSeguimento);
    lv->addWidget(Rb_ComSeguimento);
    lv->addWidget(Rb_Todos);

    Btn_Pesquisar = new QPushButton(QStringLiteral("Pesquisar"));
    Btn_Pesquisar->setObjectName(QStringLiteral("Btn_Pesquisar"));
    // An auto-default button of a dialog can be pressed by an Enter typed in another field.
    // Turning that off leaves the search to a deliberate press of the button.
    Btn_Pesquisar->setAutoDefault(false);
    connect(Btn_Pesquisar, &QPushButton::clicked, this, &TFrm_Segui_Colo::pesquisar);

    auto* g = new QGridLayout(gp);
    g->addWidget(rotulo(QStringLiteral("Nome:"), Edt_Nome), 0, 0);
    g->addWidget(Edt_Nome, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Município"), DBLUC_Municipio_Pesq), 0, 2);
    g->addWidget(DBLUC_Municipio_Pesq, 0, 3);
    g->addWidget(Lbl_UF_Pesq, 0, 4);
    g->addWidget(Btn_Pesquisar, 0, 5);
    // The list spans two rows and five columns; the sixth column holds the search button above and
    // the two option groups beside the list.
    g->addWidget(DBGrid_Seg, 1, 0, 2, 5);
    auto* direita = new QVBoxLayout;
    direita->addWidget(RG_Exame);
    direita->addWidget(RG_Visualizar);
    direita->addStretch();
    g->addLayout(direita, 1, 5, 2, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    // The cast counts on the QVBoxLayout that the constructor puts on body(); another kind of
    // layout would give null here. Stretch 1 hands the spare height to the search group, since the
    // pages are added with none.
    qobject_cast<QVBoxLayout*>(corpo->layout())->addWidget(gp, 1);
    addConsulta(gp);
}

QWidget* TFrm_Segui_Colo::montaPaciente()
{
    db::Table* p = m_dm.TBL_Pac_seg;
    auto* w = new QWidget;
    DBEdt_Nome = edit(p, QStringLiteral("C_ID_NOME"), true);
    DBEdt_NomeMae = edit(p, QStringLiteral("C_ID_NOMEMAE"), true);
    // Dt_Nascimento and Dt_Exame have no data source, unlike the fields around them.
    // atualizaDatas() fills them from the table and validar() hands their text to the rules, so a
    // date typed here does not reach the table by itself.
    Dt_Nascimento = new DBDateEdit;
    Dt_Nascimento->setObjectName(QStringLiteral("Dt_Nascimento"));
    DBEdt_Idade = edit(p, QStringLiteral("C_ID_IDAD"));
    DBEdt_Idade->setEditMask(QStringLiteral("99;0; "));
    DBEdt_Sus = edit(p, QStringLiteral("C_ID_SUS"));
    DBEdt_Sus->setEditMask(QStringLiteral("9.999.999.999-9;0;_"));
    DBEdt_Endereco = edit(p, QStringLiteral("C_ID_ENDERECO"), true);
    DBEdt_Numero = edit(p, QStringLiteral("C_ID_NUMERO"));
    DBEdt_Complemento = edit(p, QStringLiteral("C_ID_COMPLEM"));
    DBEdt_Bairro = edit(p, QStringLiteral("C_ID_BAIRRO"), true);
    DBLUC_UF = new DBLookupCombo;
    DBLUC_UF->setObjectName(QStringLiteral("C_ID_UF"));
    DBLUC_UF->setListSource(m_dm.Tbl_Estado, QStringLiteral("C_CUF"), QStringLiteral("C_UF"));
    DBLUC_UF->setDataSource(p, QStringLiteral("C_ID_UF"));
    DBLUC_Municipio = new DBLookupCombo;
    DBLUC_Municipio->setObjectName(QStringLiteral("C_IBGE"));
    DBLUC_Municipio->setListSource(m_munPaciente, QStringLiteral("C_IBGE"), QStringLiteral("C_NOME"));
    DBLUC_Municipio->setDataSource(p, QStringLiteral("C_IBGE"));
    DBEdt_Cep = edit(p, QStringLiteral("C_ID_CEP"));
    DBEdt_Cep->setEditMask(QStringLiteral("99999-999;0;_"));
    Dt_Exame = new DBDateEdit;
    Dt_Exame->setObjectName(QStringLiteral("Dt_Exame"));
    DBEdt_Exame = edit(p, QStringLiteral("C_EXAME"));
    Dt_Digitacao = new DBDateEdit;
    Dt_Digitacao->setObjectName(QStringLiteral("D_SEG_DAT"));
    // This date is bound to the follow-up table although the rest of the page edits the patient
    // table, and the box is disabled: it only shows what is stored.
    Dt_Digitacao->setDataSource(m_dm.Tbl_segui_colo, QStringLiteral("D_SEG_DAT"));
    Dt_Digitacao->setEnabled(false);

    // The municipality list holds one state at a time, so picking another state has to reload it
    // before a municipality can be chosen. posiciona() does the same when the case changes.
    connect(DBLUC_UF, &DBLookupCombo::keyChosen, this, [this](const QString& uf) { carregaMunicipios(m_munPaciente, uf); });
    // These filters link age and birth date: leaving either box can fill the other, through
    // regraIdade() and regraNascimento(). For the date it is the inner line edit that takes the
    // focus, so the filter goes there and not on the DBDateEdit.
    DBEdt_Idade->installEventFilter(this);
    Dt_Nascimento->lineEdit()->installEventFilter(this);

    auto* g = new QGridLayout(w);
    int l = 0;
    g->addWidget(rotulo(QStringLiteral("Nome "), DBEdt_Nome), l, 0);
    g->addWidget(DBEdt_Nome, l, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Data de nascimento"), Dt_Nascimento), l, 4);
    g->addWidget(Dt_Nascimento, l, 5);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Nome da mãe"), DBEdt_NomeMae), l, 0);
    g->addWidget(DBEdt_NomeMae, l, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Idade"), DBEdt_Idade), l, 4);
    g->addWidget(DBEdt_Idade, l, 5);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Logradouro"), DBEdt_Endereco), l, 0);
    g->addWidget(DBEdt_Endereco, l, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Cartão SUS"), DBEdt_Sus), l, 4);
    g->addWidget(DBEdt_Sus, l, 5);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Número"), DBEdt_Numero), l, 0);
    g->addWidget(DBEdt_Numero, l, 1);
    g->addWidget(rotulo(QStringLiteral("Complemento"), DBEdt_Complemento), l, 2);
    g->addWidget(DBEdt_Complemento, l, 3);
    g->addWidget(rotulo(QStringLiteral("Bairro"), DBEdt_Bairro), l, 4);
    g->addWidget(DBEdt_Bairro, l, 5);
    ++l;
    g->addWidget(rotulo(QStringLiteral("UF"), DBLUC_UF), l, 0);
    g->addWidget(DBLUC_UF, l, 1);
    g->addWidget(rotulo(QStringLiteral("Município"), DBLUC_Municipio), l, 2);
    g->addWidget(DBLUC_Municipio, l, 3);
    g->addWidget(rotulo(QStringLiteral("CEP"), DBEdt_Cep), l, 4);
    g->addWidget(DBEdt_Cep, l, 5);
    ++l;
    g->addWidget(rotulo(QStringLiteral("Data do exame"), Dt_Exame), l, 0);
    g->addWidget(Dt_Exame, l, 1);
    g->addWidget(rotulo(QStringLiteral("Número do exame"), DBEdt_Exame), l, 2);
    g->addWidget(DBEdt_Exame, l, 3);
    g->addWidget(rotulo(QStringLiteral("Data de digitação"), Dt_Digitacao), l, 4);
    g->addWidget(Dt_Digitacao, l, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 2);
    // `l` still holds the last row used, so the empty row under it takes the spare height and the
    // fields stay together at the top.
    g->setRowStretch(l + 1, 1);
    return w;
}

QWidget* TFrm_Segui_Colo::montaDiagnostico()
{
    db::Table* p = m_dm.TBL_Pac_seg;
    auto* w = new QWidget;
    DBEdt_Unidade = edit(p, QStringLiteral("C_US_NOME"), true);
    DBLUC_UF_Unidade = new DBLookupCombo;
    DBLUC_UF_Unidade->setObjectName(QStringLiteral("C_US_UF"));
    DBLUC_UF_Unidade->setListSource(m_dm.Tbl_Estado, QStringLiteral("C_CUF"), QStringLiteral("C_UF"));
    DBLUC_UF_Unidade->setDataSource(p, QStringLiteral("C_US_UF"));
    DBLUC_Municipio_Unidade = new DBLookupCombo;
    DBLUC_Municipio_Unidade->setObjectName(QStringLiteral("C_US_IBGE"));
    DBLUC_Municipio_Unidade->setListSource(m_munUnidade, QStringLiteral("C_IBGE"), QStringLiteral("C_NOME"));
    DBLUC_Municipio_Unidade->setDataSource(p, QStringLiteral("C_US_IBGE"));
    DBEdt_Cod_Unidade = edit(p, QStringLiteral("C_US_UPS"));
    DBLUC_Laboratorio = new DBLookupCombo;
    DBLUC_Laboratorio->setObjectName(QStringLiteral("C_UPS"));
    // The box lists two columns, C_US_CGC and C_US_NOME, but the key it stores in C_UPS is
    // C_US_UPS. The name is shown again in Lbl_Laboratorio through atualizaLaboratorio().
    DBLUC_Laboratorio->setListSource(m_dm.Tbl_cadlab, QStringLiteral("C_US_UPS"), QStringLiteral("C_US_CGC;C_US_NOME"));
    DBLUC_Laboratorio->setDataSource(p, QStringLiteral("C_UPS"));
    Lbl_Laboratorio = new QLabel;
    Lbl_Laboratorio->setObjectName(QStringLiteral("Lbl_Laboratorio"));
    connect(DBLUC_UF_Unidade, &DBLookupCombo::keyChosen, this,
            [this](const QString& uf) { carregaMunicipios(m_munUnidade, uf); });
    connect(DBLUC_Laboratorio, &DBLookupCombo::keyChosen, this, &TFrm_Segui_Colo::atualizaLaboratorio);

    DBRG_Epiteliais = new DBRadioGroup(QStringLiteral("Diagnóstico - Epiteliais"));
    DBRG_Epiteliais->setObjectName(QStringLiteral("C_ID_DIAG1"));
    // The second argument is the value stored in the field, so changing one breaks the reading of
    // existing cases. The two groups share no code: 01 and 11 to 15 belong to this one, 21 to 23
    // to the glandular one. "Atipias de significado indeterminado" appears in both, as 11 and as
    // 21.
    DBRG_Epiteliais->addOption(QStringLiteral("Efeito citopático compatível com HPV"), QStringLiteral("01"));
    DBRG_Epiteliais->addOption(QStringLiteral("Atipias de significado indeterminado"), QStringLiteral("11"));
    DBRG_Epiteliais->addOption(QStringLiteral("NIC I (Displasia Leve)"), QStringLiteral("12"));
    DBRG_Epiteliais->addOption(QStringLiteral("NIC II (Displasia Moderada)"), QStringLiteral("13"));
    DBRG_Epiteliais->addOption(QStringLiteral("NIC III (Displasia Acentuada / Carcinoma in situ)"), QStringLiteral("14"));
    DBRG_Epiteliais->addOption(QStringLiteral("Carcinoma Escamoso Invasor"), QStringLiteral("15"));
    DBRG_Epiteliais->setDataSource(p, QStringLiteral("C_ID_DIAG1"));
    DBRG_Glandulares = new DBRadioGroup(QStringLiteral("Diagnóstico - Glandulares"));
    DBRG_Glandulares->setObjectName(QStringLiteral("C_ID_DIAG2"));
    DBRG_Glandulares->addOption(QStringLiteral("Atipias de significado indeterminado"), QStringLiteral("21"));
    DBRG_Glandulares->addOption(QStringLiteral("Adenocarcinoma In Situ"), QStringLiteral("22"));
    DBRG_Glandulares->addOption(QStringLiteral("Adenocarcinoma Invasor"), QStringLiteral("23"));
    DBRG_Glandulares->setDataSource(p, QStringLiteral("C_ID_DIAG2"));
    // The pointer is captured by value because the loop variable is gone when the signal comes.
    // The group is also the context object, so the connection ends with it.
    for (DBRadioGroup* r : {DBRG_Epiteliais, DBRG_Glandulares})
        connect(r, &DBRadioGroup::entered, r, [r](Qt::FocusReason m) { Foca_Radio(r, m); });

    auto* g = new QGridLayout(w);
    g->addWidget(rotulo(QStringLiteral("Unid. de saúde:"), DBEdt_Unidade), 0, 0);
    g->addWidget(DBEdt_Unidade, 0, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Código  unid. saúde"), DBEdt_Cod_Unidade), 0, 4);
    g->addWidget(DBEdt_Cod_Unidade, 0, 5);
    g->addWidget(rotulo(QStringLiteral("UF"), DBLUC_UF_Unidade), 1, 0);
    g->addWidget(DBLUC_UF_Unidade, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Município"), DBLUC_Municipio_Unidade), 1, 2);
    g->addWidget(DBLUC_Municipio_Unidade, 1, 3, 1, 3);
    g->addWidget(rotulo(QStringLiteral("CNPJ - Laboratório"), DBLUC_Laboratorio), 2, 0);
    g->addWidget(DBLUC_Laboratorio, 2, 1, 1, 2);
    g->addWidget(Lbl_Laboratorio, 2, 3, 1, 3);
    g->addWidget(DBRG_Epiteliais, 3, 0, 1, 3);
    g->addWidget(DBRG_Glandulares, 3, 3, 1, 3, Qt::AlignTop);
    g->setColumnStretch(3, 1);
    g->setRowStretch(4, 1);
    return w;
}

QWidget* TFrm_Segui_Colo::montaSeguimentoI()
{
    db::Table* c = m_dm.Tbl_segui_colo;
    auto* w = new QWidget;
    auto* exames = new QGroupBox(QStringLiteral("Exames Realizados"));
    Cbx_Colposcopia = new ListaCodigos(listaColposcopia());
    Cbx_Colposcopia->setObjectName(QStringLiteral("C_SEG_COLP"));
    Cbx_Colposcopia->setDataSource(c, QStringLiteral("C_SEG_COLP"));
    Chk_Repeticao = marca(QStringLiteral("Repetição do Exame Citopatológico (papanicolau)"), c, QStringLiteral("C_SEG_RCOL"));
    auto* ge = new QGridLayout(exames);
    ge->addWidget(rotulo(QStringLiteral("Colposcopia - Resultado"), Cbx_Colposcopia), 0, 0);
    ge->addWidget(Cbx_Colposcopia, 0, 1);
    ge->addWidget(Chk_Repeticao, 1, 0, 1, 2);
    ge->setColumnStretch(2, 1);

    auto* biopsia = new QGroupBox(QStringLiteral("Resultado da Biópsia"));
    Chk_Negativo = marca(QStringLiteral("Negativo para Neoplasia"), c, QStringLiteral("C_SEG_NEGA"));
    DBRG_Escamosa = new DBRadioGroup;
    DBRG_Escamosa->setObjectName(QStringLiteral("C_SEG_NICAR"));
    DBRG_Escamosa->addOption(QStringLiteral("Compativel com HPV"), QStringLiteral("1"));
    DBRG_Escamosa->addOption(QStringLiteral("NIC I"), QStringLiteral("2"));
    DBRG_Escamosa->addOption(QStringLiteral("NIC II"), QStringLiteral("3"));
    DBRG_Escamosa->addOption(QStringLiteral("NIC III"), QStringLiteral("4"));
    DBRG_Escamosa->addOption(QStringLiteral("Carcinoma Escamoso MicroInvasor"), QStringLiteral("5"));
    DBRG_Escamosa->addOption(QStringLiteral("Carcinoma Escamoso Invasor"), QStringLiteral("6"));
    DBRG_Escamosa->setDataSource(c, QStringLiteral("C_SEG_NICAR"));
    DBRG_Glandular = new DBRadioGroup;
    DBRG_Glandular->setObjectName(QStringLiteral("C_SEG_ADEN"));
    DBRG_Glandular->addOption(QStringLiteral("Adenocarcinoma In Situ"), QStringLiteral("1"));
    DBRG_Glandular->addOption(QStringLiteral("Adenocarcinoma Invasor"), QStringLiteral("2"));
    DBRG_Glandular->setDataSource(c, QStringLiteral("C_SEG_ADEN"));
    for (DBRadioGroup* r : {DBRG_Escamosa, DBRG_Glandular})
        connect(r, &DBRadioGroup::entered, r, [r](Qt::FocusReason m) { Foca_Radio(r, m); });
    Chk_OutrasNeoplasias = marca(QStringLiteral("Outras Neoplasias Malígnas"), c, QStringLiteral("C_SEG_ONEO"));
    Chk_Insatisfatorio = marca(QStringLiteral("Espécime Insatisfatório"), c, QStringLiteral("C_SEG_INSA"));
    auto* gb = new QGridLayout(biopsia);
    gb->addWidget(Chk_Negativo, 0, 0, 1, 2);
    gb->addWidget(DBRG_Escamosa, 1, 0, 2, 1);
    gb->addWidget(DBRG_Glandular, 1, 1);
    auto* outros = new QVBoxLayout;
    outros->addWidget(Chk_OutrasNeoplasias);
    outros->addWidget(Chk_Insatisfatorio);
    outros->addStretch();
    gb->addLayout(outros, 2, 1);

    // Not bound to a table, although it shows D_SEG_MOV. atualizaDatas() fills it,
    // editarRegistro() empties it for the change, and validar() passes its text on together with
    // the earlier date.
    Dt_Movimento = new DBDateEdit;
    Dt_Movimento->setObjectName(QStringLiteral("Dt_Movimento"));

    connect(Cbx_Colposcopia, &ListaCodigos::codeChanged, this, &TFrm_Segui_Colo::regraColposcopia);
    // clicked is not sent when a record change sets the box, so these connections do not cover
    // moving between cases. posiciona(), incluirRegistro() and editarRegistro() call the rules
    // themselves for that reason.
    connect(Chk_Repeticao, &QCheckBox::clicked, this, &TFrm_Segui_Colo::regraColposcopia);
    connect(Chk_Negativo, &QCheckBox::clicked, this, &TFrm_Segui_Colo::regraNegativo);

    auto* g = new QGridLayout(w);
    g->addWidget(exames, 0, 0, 1, 2);
    g->addWidget(biopsia, 1, 0, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Data do Movimento"), Dt_Movimento), 2, 0);
    g->addWidget(Dt_Movimento, 2, 1, Qt::AlignLeft);
    g->setRowStretch(3, 1);
    return w;
}

QWidget* TFrm_Segui_Colo::montaSeguimentoII()
{
    db::Table* c = m_dm.Tbl_segui_colo;
    auto* w = new QWidget;
    auto* seg = new QGroupBox(QStringLiteral("Seguimento"));
    Cbx_NaoLocalizada = new ListaCodigos(listaNaoLocalizada());
    Cbx_NaoLocalizada->setObjectName(QStringLiteral("C_SEG_NLOC"));
    Cbx_NaoLocalizada->setDataSource(c, QStringLiteral("C_SEG_NLOC"));
    Cbx_Obito = new ListaCodigos(listaObito());
    Cbx_Obito->setObjectName(QStringLiteral("C_SEG_OBIT"));
    Cbx_Obito->setDataSource(c, QStringLiteral("C_SEG_OBIT"));
    auto* gs = new QGridLayout(seg);
    gs->addWidget(rotulo(QStringLiteral("Não  Localizada"), Cbx_NaoLocalizada), 0, 0);
    gs->addWidget(Cbx_NaoLocalizada, 0, 1);
    gs->addWidget(rotulo(QStringLiteral("Óbito"), Cbx_Obito), 1, 0);
    gs->addWidget(Cbx_Obito, 1, 1);

    GB_Tratamento = new QGroupBox(QStringLiteral("Tratamento"));
    GB_Tratamento->setObjectName(QStringLiteral("GB_Tratamento"));
    const QList<QPair<QString, QString>> trat{{QStringLiteral("Histerectomia"), QStringLiteral("C_SEG_HIS")},
                                              {QStringLiteral("CAF"), QStringLiteral("C_SEG_CAF")},
                                              {QStringLiteral("Quimioterapia"), QStringLiteral("C_SEG_QUI")},
                                              {QStringLiteral("Conização"), QStringLiteral("C_SEG_CON")},
                                              {QStringLiteral("Radioterapia"), QStringLiteral("C_SEG_RAD")},
                                              {QStringLiteral("Ignorado"), QStringLiteral("C_SEG_IGN")},
                                              {QStringLiteral("Tratamento Clínico"), QStringLiteral("C_SEG_TRA")}};
    auto* gt = new QGridLayout(GB_Tratamento);
    // The boxes fill the grid downwards, four to a column: i = 3 is row 3 of column 0 and i = 5
    // ("Ignorado") is row 1 of column 1. Chk_Tratamentos keeps them together so that
    // regraNaoLocalizada() can untick them. Their parent must remain GB_Tratamento, which
    // validar() searches for a ticked box.
    for (int i = 0; i < trat.size(); ++i) {
        Chk_Tratamentos << marca(trat[i].first, c, trat[i].second);
        gt->addWidget(Chk_Tratamentos.last(), i % 4, i / 4);
    }

    GB_Estrategia = new QGroupBox(QStringLiteral("Estratégia de Obtenção de Informações sobre Tratamento"));
    GB_Estrategia->setObjectName(QStringLiteral("GB_Estrategia"));
    Chk_DadosUnidade = marca(QStringLiteral("Dados de Unidade de Saúde"), c, QStringLiteral("C_SEG_DAD"));
    Chk_Correspondencia = marca(QStringLiteral("Correspondência"), c, QStringLiteral("C_SEG_COR"));
    Chk_Visita = marca(QStringLiteral("Visita Domiciliar"), c, QStringLiteral("C_SEG_VIS"));
    DBEdt_Outras = edit(c, QStringLiteral("C_SEG_OUT"), true);
    auto* gestr = new QGridLayout(GB_Estrategia);
    gestr->addWidget(Chk_DadosUnidade, 0, 0);
    gestr->addWidget(Chk_Correspondencia, 0, 1);
    gestr->addWidget(Chk_Visita, 0, 2);
    gestr->addWidget(rotulo(QStringLiteral("Outras"), DBEdt_Outras), 1, 0);
    gestr->addWidget(DBEdt_Outras, 1, 1, 1, 2);

    DBRG_SemTratamento = new DBRadioGroup(QStringLiteral("Sem Tratamento"));
    DBRG_SemTratamento->setObjectName(QStringLiteral("C_SEG_STRA"));
    DBRG_SemTratamento->addOption(QStringLiteral("Encaminhada p/Tratamento"), QStringLiteral("1"));
    DBRG_SemTratamento->addOption(QStringLiteral("Recusa/Abandono"), QStringLiteral("2"));
    DBRG_SemTratamento->addOption(QStringLiteral("Outros"), QStringLiteral("3"));
    DBRG_SemTratamento->setDataSource(c, QStringLiteral("C_SEG_STRA"));
    connect(DBRG_SemTratamento, &DBRadioGroup::entered, DBRG_SemTratamento,
            [this](Qt::FocusReason m) { Foca_Radio(DBRG_SemTratamento, m); });
    DBEdt_Obs = edit(c, QStringLiteral("C_SEG_OBS"), true);
    DBEdt_NSeg = edit(c, QStringLiteral("C_ID_NSEG"));
    // The follow-up number is shown but not typed: the box is read-only, and without a focus
    // policy neither Tab nor a click stops on it.
    DBEdt_NSeg->setReadOnly(true);
    DBEdt_NSeg->setFocusPolicy(Qt::NoFocus);

    connect(Cbx_NaoLocalizada, &ListaCodigos::codeChanged, this, &TFrm_Segui_Colo::regraNaoLocalizada);

    auto* g = new QGridLayout(w);
    g->addWidget(seg, 0, 0);
    g->addWidget(GB_Tratamento, 0, 1);
    g->addWidget(DBRG_SemTratamento, 0, 2);
    g->addWidget(GB_Estrategia, 1, 0, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Obs.:"), DBEdt_Obs), 2, 0, Qt::AlignRight);
    g->addWidget(DBEdt_Obs, 2, 1, 1, 2);
    g->addWidget(rotulo(QStringLiteral("N.º Seg."), DBEdt_NSeg), 3, 0, Qt::AlignRight);
    g->addWidget(DBEdt_NSeg, 3, 1, Qt::AlignLeft);
    g->setRowStretch(4, 1);
    return w;
}

// ---------------------------------------------------------------- showing and searching

void TFrm_Segui_Colo::showEvent(QShowEvent* event)
{
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Returning there keeps the search and the chosen case; the full reset below is
    // for an opening by the program.
    TelaCadastro::showEvent(event);
    if (event->spontaneous())
        return;
    setModo(Modo::Consulta);
    try {
        // The tables must be active before posiciona() looks up a key in them. Those already open
        // are left as they are.
        for (db::Table* t : {m_dm.TBL_Pac_seg, m_dm.Tbl_segui_colo, m_dm.Tbl_Estado, m_dm.Tbl_cadlab})
            if (!t->active())
                t->open();
        PageControl->setCurrentIndex(Paciente);
        Lbl_UF_Pesq->setText(m_dm.estado.Cfg_UF_Sigla);
        carregaMunicipios(m_munPesquisa, m_dm.estado.Cfg_UF);
        reiniciaPesquisa();
        posiciona();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    // Outside the try block, so the controls are also set when opening the tables or the list has
    // failed.
    Controla_tela();
}

void TFrm_Segui_Colo::done(int r)
{
    // Closing in the middle of an insertion or a change cancels it first, so the tables shared
    // through the data module are not left with a half-made record.
    if (editando())
        cancelar();
    Rb_Todos->setChecked(true);
    TelaCadastro::done(r);
}

// Fills `lista` with the municipalities of the state `cuf`. The state is remembered per query, so
// the search, patient and unit lists do not disturb one another. It is compared trimmed: "33 "
// after "33" reads nothing. It is recorded after the read, so a read that throws is not taken for
// a loaded list.
void TFrm_Segui_Colo::carregaMunicipios(db::Query* lista, const QString& cuf)
{
    // moving between cases of one state reads the list once
    if (lista->active() && m_estadoDaLista.value(lista) == cuf.trimmed())
        return;
    consultas::abrirMunicipiosDoEstado(*lista, cuf);
    m_estadoDaLista.insert(lista, cuf.trimmed());
}

// Keeps the criteria before opening the list, so that depoisDeGravar() and excluirRegistro() can
// repeat the last search even if the user has since typed something else in the search boxes
// without pressing the button.
void TFrm_Segui_Colo::abreLista(const QString& nome, int visualizar, const QString& ibge)
{
    m_nome = nome;
    m_visualizar = visualizar;
    m_ibge = ibge;
    consultas::prepararListaSeguimento(*m_lista, nome, consultas::VisualizarSeguimento(visualizar), ibge);
    m_lista->open();
}

// Resets the controls together with the list, so the criteria on screen match the cases shown.
// Setting the controls alone would not run a search.
void TFrm_Segui_Colo::reiniciaPesquisa()
{
    Rb_Todos->setChecked(true);
    Edt_Nome->clear();
    DBLUC_Municipio_Pesq->setKeyValue(QString());
    abreLista(QString(), int(consultas::VisualizarSeguimento::Todos), QString());
}

void TFrm_Segui_Colo::pesquisar()
{
    // Reopening the list and repositioning the tables would take the record being edited away.
    if (editando())
        return;
    const int v = Rb_SemSeguimento->isChecked()   ? int(consultas::VisualizarSeguimento::SemSeguimento)
                  : Rb_ComSeguimento->isChecked() ? int(consultas::VisualizarSeguimento::ComSeguimento)
                                                  : int(consultas::VisualizarSeguimento::Todos);
    try {
        abreLista(Edt_Nome->text(), v, DBLUC_Municipio_Pesq->keyValue());
        // An empty result is not kept: after the message the list goes back to all cases, and
        // posiciona() then works on that fresh list. A database error skips posiciona() but still
        // reaches Controla_tela().
        if (m_lista->isEmpty()) {
            Msg_Informacao(QStringLiteral("Nenhum registro encontrado para esta pesquisa."));
            reiniciaPesquisa();
        }
        posiciona();
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    }
    Controla_tela();
}

// Brings the pages to the list's current row. The order matters: both tables go to the row's key
// first, because the two states that choose the municipality lists are read from the patient
// record just found. Dates, laboratory and rules come last, as they depend on that record too.
// With an empty list the tables are not moved, but the date boxes are emptied and the rules still
// run.
void TFrm_Segui_Colo::posiciona()
{
    if (m_lista->active() && !m_lista->isEmpty()) {
        const QString chave = m_lista->fieldByName(QStringLiteral("C_CHAVE")).asString();
        m_dm.TBL_Pac_seg->findKey({chave});
        m_dm.Tbl_segui_colo->findKey({chave});
        carregaMunicipios(m_munPaciente, m_dm.TBL_Pac_seg->fieldByName(QStringLiteral("C_ID_UF")).asString());
        carregaMunicipios(m_munUnidade, m_dm.TBL_Pac_seg->fieldByName(QStringLiteral("C_US_UF")).asString());
    }
    atualizaDatas();
    atualizaLaboratorio();
    regraNaoLocalizada();
    regraColposcopia();
    regraNegativo();
}

void TFrm_Segui_Colo::atualizaDatas()
{
    const bool temCaso = m_lista->active() && !m_lista->isEmpty();
    // Gives a null date when there is no case in the list or no row in the table, so the boxes go
    // blank instead of showing a record left over from an earlier search.
    const auto data = [temCaso](db::Table* t, const QString& campo) {
        return temCaso && t->active() && !t->isEmpty() ? t->fieldByName(campo).asDate() : QDate();
    };
    const QList<QPair<DBDateEdit*, QDate>> caixas{
        {Dt_Movimento, data(m_dm.Tbl_segui_colo, QStringLiteral("D_SEG_MOV"))},
        {Dt_Exame, data(m_dm.TBL_Pac_seg, QStringLiteral("D_EXAME"))},
        {Dt_Nascimento, data(m_dm.TBL_Pac_seg, QStringLiteral("D_ID_DTNASC"))}};
    for (const auto& [caixa, d] : caixas) {
        caixa->setDate(d);
        // The box may be empty but its calendar needs a day to open on. A stored 12 March is
        // selected in both; with no date the box is blank and the calendar opens on today.
        caixa->calendar()->setSelectedDate(d.isValid() ? d : Clock::today());
    }
}

void TFrm_Segui_Colo::atualizaLaboratorio()
{
    // Reads the patient table and not the key carried by the signal, so the same method serves a
    // choice in the box and a move to another case. A blank code clears the label without a
    // lookup.
    const QString ups = m_dm.TBL_Pac_seg->active() && !m_dm.TBL_Pac_seg->isEmpty()
                            ? m_dm.TBL_Pac_seg->fieldByName(QStringLiteral("C_UPS")).asString()
                            : QString();
    Lbl_Laboratorio->setText(ups.trimmed().isEmpty() ? QString() : m_dm.nomeLaboratorio(ups));
}

// ---------------------------------------------------------------- commands

void TFrm_Segui_Colo::Controla_tela()
{
    // The base class goes first, so that nothing it does to the pages undoes the lines below. In
    // Edicao the patient and original diagnosis pages are shut, which leaves the two follow-up
    // pages for a change.
    TelaCadastro::Controla_tela();
    if (modo() == Modo::Edicao) {
        PageControl->widget(Paciente)->setEnabled(false);
        PageControl->widget(Diagnostico)->setEnabled(false);
    }
}

void TFrm_Segui_Colo::incluirRegistro()
{
    // The date boxes are not bound, so starting a new record does not empty them; without this
    // they would keep the dates of the case shown before.
    for (DBDateEdit* d : {Dt_Movimento, Dt_Exame, Dt_Nascimento})
        d->setDate(QDate());
    Data_Mov_Anterior.clear();
    PageControl->setCurrentIndex(Paciente);
    R::novo(m_dm);
    Lbl_Laboratorio->clear();
    // The rules run after R::novo() so that they judge the new record and not the previous case,
    // whose codes could leave boxes shut.
    regraNaoLocalizada();
    regraColposcopia();
    regraNegativo();
}

void TFrm_Segui_Colo::editarRegistro()
{
    // The earlier date has to be taken before the box is emptied two lines below. If the box shows
    // 5 March, that text stays in Data_Mov_Anterior, the box starts blank, and validar() later
    // gives R::gravar() both the old text and the newly typed one.
    Data_Mov_Anterior = Dt_Movimento->text().trimmed();
    R::alterar(m_dm);
    Dt_Movimento->setDate(QDate());
    PageControl->setCurrentIndex(SeguimentoI);
    regraNaoLocalizada();
    regraColposcopia();
    regraNegativo();
}

bool TFrm_Segui_Colo::validar()
{
    // The rules receive plain values and know no controls, so each input they judge must be copied
    // here; a new field left out of this list keeps its default in the struct. Age and SUS card,
    // which have edit masks, are read as storedText().
    R::Tela t;
    t.nome = DBEdt_Nome->text();
    t.idade = DBEdt_Idade->storedText();
    t.nomeMae = DBEdt_NomeMae->text();
    t.cartaoSus = DBEdt_Sus->storedText();
    t.endereco = DBEdt_Endereco->text();
    t.numero = DBEdt_Numero->text();
    t.uf = DBLUC_UF->keyValue();
    t.municipio = DBLUC_Municipio->keyValue();
    t.ufUnidade = DBLUC_UF_Unidade->keyValue();
    t.ufSiglaUnidade = DBLUC_UF_Unidade->currentText();
    t.municipioUnidade = DBLUC_Municipio_Unidade->keyValue();
    t.nomeUnidade = DBEdt_Unidade->text();
    t.codigoUnidade = DBEdt_Cod_Unidade->text();
    t.dataMovimento = Dt_Movimento->text();
    t.dataExame = Dt_Exame->text();
    t.dataNascimento = Dt_Nascimento->text();
    t.diag1 = DBRG_Epiteliais->value();
    t.diag2 = DBRG_Glandulares->value();
    t.dadosUnidade = Chk_DadosUnidade->isChecked();
    t.correspondencia = Chk_Correspondencia->isChecked();
    t.visita = Chk_Visita->isChecked();
    t.outras = DBEdt_Outras->text();
    // The enabled flags travel with the values because regraNaoLocalizada() shuts these two for a
    // patient not located, and an empty value alone does not tell that case from one simply left
    // blank.
    t.obitoHabilitado = Cbx_Obito->isEnabled();
    t.semTratamentoHabilitado = DBRG_SemTratamento->isEnabled();
    t.obito = Cbx_Obito->code();
    t.semTratamento = DBRG_SemTratamento->value();
    t.algumTratamento = Algum_Check(GB_Tratamento);

    // Says which control to bring up for each field a check can name. A group stands for its first
    // choice: the diagnosis goes to the first epithelial option, the strategy to its first box. A
    // field missing here gives null, and the focus then stays where it was.
    const QHash<R::Campo, QWidget*> foco{{R::Campo::Nome, DBEdt_Nome},
                                         {R::Campo::Idade, DBEdt_Idade},
                                         {R::Campo::NomeMae, DBEdt_NomeMae},
                                         {R::Campo::CartaoSus, DBEdt_Sus},
                                         {R::Campo::Endereco, DBEdt_Endereco},
                                         {R::Campo::Numero, DBEdt_Numero},
                                         {R::Campo::Uf, DBLUC_UF},
                                         {R::Campo::Municipio, DBLUC_Municipio},
                                         {R::Campo::UfUnidade, DBLUC_UF_Unidade},
                                         {R::Campo::MunicipioUnidade, DBLUC_Municipio_Unidade},
                                         {R::Campo::Unidade, DBEdt_Unidade},
                                         {R::Campo::CodigoUnidade, DBEdt_Cod_Unidade},
                                         {R::Campo::DataMovimento, Dt_Movimento},
                                         {R::Campo::DataExame, Dt_Exame},
                                         {R::Campo::DataNascimento, Dt_Nascimento},
                                         {R::Campo::Diagnostico, DBRG_Epiteliais->option(0)},
                                         {R::Campo::Estrategia, Chk_DadosUnidade}};
    R::Falha f = R::verificar(t, modo() == Modo::Edicao);
    // Storing is tried only once the checks pass, and its result replaces `f`, so one path below
    // reports both kinds of failure. The wait cursor lives in this block and is gone before any
    // message box opens. R::gravar() also receives m_chaveGravada to fill, which depoisDeGravar()
    // needs.
    if (f.ok()) {
        CursorEspera espera;
        f = R::gravar(m_dm, t, Data_Mov_Anterior, &m_chaveGravada);
    }
    if (f.ok())
        return true;
    if (f.caixa == Notifier::Kind::Erro)
        Msg_Erro(f.mensagem);
    else
        Msg_Informacao(f.mensagem);
    // The page is changed before the control is shown, as a control on a page that is not in front
    // cannot take the focus. Nenhuma leaves the current page.
    if (f.pagina != R::Pagina::Nenhuma)
        PageControl->setCurrentIndex(int(f.pagina));
    if (QWidget* w = foco.value(f.campo))
        mostraControle(w);
    return false;
}

void TFrm_Segui_Colo::depoisDeGravar()
{
    // Repeats the last search so the list shows the saved values, then looks for the saved case.
    // It may no longer match, for example a case that now has follow-up under "Sem seguimento";
    // posiciona() then shows whichever row the list stands on.
    abreLista(m_nome, m_visualizar, m_ibge);
    m_lista->locate({QStringLiteral("C_CHAVE")}, {m_chaveGravada});
    posiciona();
}

void TFrm_Segui_Colo::descartarRegistro() { R::cancelar(m_dm); }

// What was typed in the unbound date boxes survives the cancelling of the tables, so posiciona()
// refills them and returns both tables to the list's case.
void TFrm_Segui_Colo::depoisDeCancelar() { posiciona(); }

QString TFrm_Segui_Colo::perguntaExclusao() const
{
    return R::perguntaExclusao(m_dm.TBL_Pac_seg->fieldByName(QStringLiteral("C_ID_NOME")).asString());
}

void TFrm_Segui_Colo::excluirRegistro()
{
    CursorEspera espera;
    // The key comes from the list's row, while the question to the user takes the name from the
    // patient table. posiciona() keeps the two on the same case.
    const R::Falha f = R::excluir(m_dm, m_lista->fieldByName(QStringLiteral("C_CHAVE")).asString());
    if (!f.ok())
        Msg_Erro(f.mensagem);
    // The list is reopened after a failure as well, so it shows what the database really holds. It
    // may come back empty, which posiciona() allows for in depoisDeExcluir().
    abreLista(m_nome, m_visualizar, m_ibge);
}

void TFrm_Segui_Colo::depoisDeExcluir() { posiciona(); }

void TFrm_Segui_Colo::historico()
{
    if (editando())
        return;
    try {
        // Declared outside the inner block so that the pages outlive the wait cursor, which must
        // be gone before the report or the message is shown.
        std::optional<print::PageModel> paginas;
        {
            CursorEspera espera;
            // The report matches the beginning of the name, not this one case: with "ANA" in the
            // box, the history of an "ANABELA" is included too.
            paginas = relatorioHistoricoSeguimento(m_dm, DBEdt_Nome->text().trimmed());
        }
        if (paginas)
            print::presentReport(*paginas);
        else
            Msg_Informacao(seguimento::kSemHistorico);
    } catch (const db::DbError& e) {
        Msg_Erro(textoFalha(e));
    } catch (const print::ReportError& e) {
        Msg_Erro(e.message());
    }
}

// ---------------------------------------------------------------- field rules

void TFrm_Segui_Colo::regraNaoLocalizada()
{
    const bool naoLocalizada = Cbx_NaoLocalizada->code() != QLatin1String("0");
    // Values are cleared only during an edit; while browsing, the same rule just sets what is
    // enabled and leaves the record alone. The clearing must come before the boxes are disabled
    // below, because click() does nothing on a disabled button. click() is used since it acts like
    // the user, sending clicked, which setChecked() would not.
    if (naoLocalizada && editando()) {
        Cbx_Obito->setCode(QStringLiteral("0"));
        for (DBCheckBox* c : Chk_Tratamentos)
            if (c->isChecked())
                c->click();
        DBRG_SemTratamento->clear();
    }
    Cbx_Obito->setEnabled(!naoLocalizada);
    GB_Tratamento->setEnabled(!naoLocalizada);
    DBRG_SemTratamento->setEnabled(!naoLocalizada);
}

void TFrm_Segui_Colo::regraColposcopia()
{
    // Either exam is enough to shut "Não Localizada": colposcopy "2" does it, and so does a ticked
    // repetition with colposcopy "0". Only the enabled state changes here; a code already in the
    // box stays.
    const bool bloqueia = Cbx_Colposcopia->code() != QLatin1String("0") || Chk_Repeticao->isChecked();
    Cbx_NaoLocalizada->setEnabled(!bloqueia);
}

void TFrm_Segui_Colo::regraNegativo()
{
    const bool negativo = Chk_Negativo->isChecked();
    // A negative biopsy shuts the other findings but does not erase them. The list type is spelled
    // out because the pointers are of two different classes, from which a plain braced list could
    // not deduce one type.
    for (QWidget* w : std::initializer_list<QWidget*>{DBRG_Escamosa, DBRG_Glandular, Chk_OutrasNeoplasias, Chk_Insatisfatorio})
        w->setEnabled(!negativo);
}

void TFrm_Segui_Colo::regraIdade()
{
    const QString idade = DBEdt_Idade->storedText().trimmed();
    // Compares with the age held when the box got the focus. Merely tabbing through it must not
    // replace an exact birth date with one worked out from the age. An empty or non-numeric age
    // fails toInt() and leaves the date as it is.
    if (!editando() || idade == m_idadeAoEntrar)
        return;
    bool ok = false;
    const int anos = idade.toInt(&ok);
    if (ok)
        Dt_Nascimento->setDate(R::nascimentoPelaIdade(anos, Clock::today()));
}

// The reverse of regraIdade(): writes the age to the field, and the bound box follows. The two do
// not set each other off, because both start from a loss of focus and not from a change of value.
// An invalid or empty date leaves the age untouched.
void TFrm_Segui_Colo::regraNascimento()
{
    const QDate d = Dt_Nascimento->date();
    if (!editando() || !d.isValid())
        return;
    m_dm.TBL_Pac_seg->fieldByName(QStringLiteral("C_ID_IDAD"))
        .setAsString(QString::number(R::idadePeloNascimento(d, Clock::today())));
}

bool TFrm_Segui_Colo::eventFilter(QObject* watched, QEvent* event)
{
    // The age on entry is taken at FocusIn because regraIdade() compares against it at FocusOut.
    // Neither event is consumed: both go on to the base class at the end, so the box still handles
    // its focus as usual.
    if (watched == DBEdt_Idade) {
        if (event->type() == QEvent::FocusIn)
            m_idadeAoEntrar = DBEdt_Idade->storedText().trimmed();
        else if (event->type() == QEvent::FocusOut)
            regraIdade();
    } else if (Dt_Nascimento && watched == Dt_Nascimento->lineEdit() && event->type() == QEvent::FocusOut) {
        // not when the focus goes to its own calendar
        QWidget* destino = QApplication::focusWidget();
        // At this point focusWidget() already names the new holder of the focus. Null, when the
        // focus left the application, counts as leaving the box. The calendar button or a widget
        // inside the calendar does not, since the user is still picking the date.
        if (!destino || (destino != Dt_Nascimento->calendarButton() && !Dt_Nascimento->calendar()->isAncestorOf(destino)))
            regraNascimento();
    } else if (watched == DBLUC_Municipio_Pesq && event->type() == QEvent::KeyPress) {
        // Delete empties the municipality of the search
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            DBLUC_Municipio_Pesq->setKeyValue(QString());
            // Returning true consumes the key, so the combo does not act on it as well. The list
            // itself changes only at the next press of the search button.
            return true;
        }
    }
    return TelaCadastro::eventFilter(watched, event);
}

} // namespace zentra
