/*
 * Builds the cervical histopathology result screen over TBL_histocolo and keeps its controls in
 * step with the record. Each monta function creates one page of controls, mostly bound to a field,
 * and connects their signals. A change by the user usually runs in two halves: a RegrasHiscolo
 * function adjusts the record, then the aplica function of the same subject enables, disables or
 * clears the controls. Boxes without a field of their own are worked out from the record by
 * mostraCaixasLivres, which has to run before the aplica functions that read them. prepararExame
 * sets all this up for an exam, reexibir repeats the display part, and gravar hands the unbound
 * dates to the rules class for saving.
 */
#include "exams/TFrm_hiscolo.h"

#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/LaudosColo.h"

#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/ConsultasExames.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "widgets/Ajuda.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/ScreenHelpers.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zentra {

namespace {

using Opcoes = QList<QPair<QString, QString>>;
using R = RegrasHiscolo;

// Yes is stored as 3 and no as 1, not as 1 and 0. A group built from this list, such as
// C_EXT_VASC, therefore holds "1" when the answer is no.
const Opcoes kSimNao{{QStringLiteral("Sim"), QStringLiteral("3")}, {QStringLiteral("Não"), QStringLiteral("1")}};

// Counts (fragments, blocks, lymph nodes) take digits; sizes and distances a
// decimal number.
const QRegularExpression kInteiro(QStringLiteral("\\d*"));
// The validator matches the whole text, so "2", "2,5", "2.5" and the empty text are accepted,
// while "-2" and "2,5,1" are not. Comma and point are both let through as typed; nothing on this
// screen converts one into the other.
const QRegularExpression kDecimal(QStringLiteral("\\d*([.,]\\d*)?"));

} // namespace

// The same table goes to the base class and, through the data module, to the rules object, so both
// work on one current record. Only the controls are built here; prepararExame fills the screen for
// an exam.
TFrm_hiscolo::TFrm_hiscolo(TDm_ZENTRA& dm, QWidget* parent)
    : TelaResultadoComum(dm, dm.TBL_histocolo, parent), m_regras(dm)
{
    setWindowTitle(QStringLiteral("Exame Histopatológico - Colo do Útero"));
    montaTela();
}

// ---------------------------------------------------------------- building

namespace {

// Small factory used while one page is being built. It gives each control the screen as its first
// parent, a name made of a prefix and the field name (C_CIT_CIT becomes DBRgp_C_CIT_CIT), and the
// table as its source. The page layouts later move the controls under their own containers, which
// leaves them descendants of the screen.
struct Montador {
    QWidget* dono;
    db::Dataset* tabela;

    // Each option pairs the visible text with the code kept in the field. The options are added
    // before the field is bound, so every code already has its button when the group gets its data
    // source.
    DBRadioGroup* grupo(const QString& campo, const QString& titulo, const Opcoes& opcoes, int colunas) const
    {
        auto* g = new DBRadioGroup(titulo, dono);
        g->setObjectName(QStringLiteral("DBRgp_") + campo);
        for (const auto& o : opcoes)
            g->addOption(o.first, o.second);
        g->setColumns(colunas);
        g->setDataSource(tabela, campo);
        return g;
    }
    DBCheckBox* caixa(const QString& campo, const QString& texto) const
    {
        auto* c = new DBCheckBox(texto, dono);
        c->setObjectName(QStringLiteral("DBChk_") + campo);
        c->setDataSource(tabela, campo);
        return c;
    }
    // The maximum goes to the control as it is. numero passes 0 here and governs what can be typed
    // through its validator.
    DBEdit* texto(const QString& campo, int max) const
    {
        auto* e = new DBEdit(dono);
        e->setObjectName(QStringLiteral("DBEdt_") + campo);
        e->setDataSource(tabela, campo);
        e->setMaxChars(max);
        return e;
    }
    // Starts as an ordinary bound text box and adds the format. The validator is a child of the
    // box, so Qt deletes it together with the box.
    DBEdit* numero(const QString& campo, const QRegularExpression& formato) const
    {
        DBEdit* e = texto(campo, 0);
        e->setValidator(new QRegularExpressionValidator(formato, e));
        // wide enough for its few characters, not more
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6 + 16);
        return e;
    }
    QLabel* rotulo(const QString& t) const { return new QLabel(t, dono); }
    // Unlike the other helpers this one binds no field and takes the full object name, which the
    // callers draw from constants of the rules class. The value has to be moved by hand:
    // mostraDataExame fills the exam date, and gravar reads both dates back.
    DBDateEdit* data(const QString& nome) const
    {
        auto* d = new DBDateEdit(dono);
        d->setObjectName(nome);
        // The sample text is one digit longer than a date, and the extra 48 pixels leave room
        // beside the text.
        d->setMaximumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 48);
        return d;
    }
};

} // namespace

// The order of the steps matters. Header, pages and commands come first, and the focus loop comes
// last because findChildren sees only the groups that already exist. The order of the addTab calls
// gives the pages the indexes that the R::Pag constants must match, so a page inserted or moved
// here means changing those constants too.
void TFrm_hiscolo::montaTela()
{
    auto* raiz = new QVBoxLayout(this);
    montaCabecalho();

    Pgc_exame = new QTabWidget(this);
    Pgc_exame->setObjectName(QStringLiteral("Pgc_exame"));
    raiz->addWidget(Pgc_exame, 1);
    // Widgets are created page by page in their tab order.
    Pgc_exame->addTab(montaResultado(), QStringLiteral("Resultado do exame"));
    Pgc_exame->addTab(montaHistopatologico(), QStringLiteral("Resultado do exame Histopatológico- colo do útero"));
    Pgc_exame->addTab(montaContinuacaoI(), QStringLiteral("Continuação I"));
    Pgc_exame->addTab(montaContinuacaoII(), QStringLiteral("Continuação II"));
    // Connected only after all pages are added. QTabWidget already emits currentChanged for the
    // first page it receives, and aoMudarPagina touches controls of the second and third pages,
    // which would still be null at that moment.
    connect(Pgc_exame, &QTabWidget::currentChanged, this, &TFrm_hiscolo::aoMudarPagina);

    montaComandos(QString(), QStringLiteral("Novo"));
    // Entering a radio group by the keyboard focuses its chosen option. The
    // grade's first option is an answer ("Não se aplica"), so entering it
    // leaves an unanswered grade unanswered.
    for (DBRadioGroup* g : findChildren<DBRadioGroup*>()) {
        if (g == DBRgp_C_RES_TIPO)
            continue; // has its own, with the procedure rule
        if (g == DBRgp_C_DIF_GRAU)
            connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio_Simples(g, r); });
        else
            connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio(g, r); });
    }
}

// The page starts without a parent and passes to the tab widget in addTab. The handlers connected
// at the end follow the common pattern: first the rule on the record, then the matching aplica
// function on the controls.
QWidget* TFrm_hiscolo::montaResultado()
{
    const Montador m{this, m_dm.TBL_histocolo};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    Gbx_encaminhamento = new QGroupBox(QStringLiteral("Resultado do exame citopatológico de encaminhamento *"), this);
    Gbx_encaminhamento->setObjectName(QStringLiteral("Gbx_encaminhamento"));
    auto* le = new QVBoxLayout(Gbx_encaminhamento);
    DBChk_C_CIT_HPV = m.caixa(QStringLiteral("C_CIT_HPV"), QStringLiteral("HPV"));
    // Uses the 3 and 1 codes of kSimNao in place of the values the check box has by default. The
    // other bound boxes of this screen keep those defaults.
    DBChk_C_CIT_HPV->setValues(QStringLiteral("3"), QStringLiteral("1"));
    DBRgp_C_CIT_CIT = m.grupo(QStringLiteral("C_CIT_CIT"), QString(),
                              {{QStringLiteral("ASCUS"), QStringLiteral("1")},
                               {QStringLiteral("AGUS"), QStringLiteral("2")},
                               {QStringLiteral("NIC  I"), QStringLiteral("3")},
                               {QStringLiteral("NIC  II"), QStringLiteral("4")},
                               {QStringLiteral("NIC  III"), QStringLiteral("5")},
                               {QStringLiteral("Carcinoma Escamoso Invasivo"), QStringLiteral("6")}},
                              3);
    // A field apart from C_CIT_CIT, so an answer in one group does not replace the answer in the
    // other.
    DBRgp_C_CIT_GLA = m.grupo(QStringLiteral("C_CIT_GLA"), QString(),
                              {{QStringLiteral("Adenocarcinoma in situ"), QStringLiteral("1")},
                               {QStringLiteral("Adenocarcinoma Invasivo"), QStringLiteral("2")}},
                              2);
    le->addWidget(DBChk_C_CIT_HPV);
    le->addWidget(DBRgp_C_CIT_CIT);
    le->addWidget(DBRgp_C_CIT_GLA);
    auto* lo = new QHBoxLayout;
    DBEdt_C_CIT_OUTR = m.texto(QStringLiteral("C_CIT_OUTR"), 40);
    lo->addWidget(m.rotulo(QStringLiteral("Outros Diagnósticos citopatológicos.")));
    lo->addWidget(m.rotulo(QStringLiteral("Qual:")));
    lo->addWidget(DBEdt_C_CIT_OUTR, 1);
    le->addLayout(lo);
    l->addWidget(Gbx_encaminhamento);

    auto* colp = new QGroupBox(QStringLiteral("Informações da Colposcopia"), this);
    auto* lc = new QGridLayout(colp);
    // The codes run downwards, from 3 for normal to 1 for unsatisfactory. aplicaColposcopia
    // compares with 2, the abnormal answer, to open the two suggestive boxes.
    DBRgp_C_COL_COLP = m.grupo(QStringLiteral("C_COL_COLP"), QStringLiteral("1- Colposcopia"),
                               {{QStringLiteral("Normal"), QStringLiteral("3")},
                                {QStringLiteral("Anormal"), QStringLiteral("2")},
                                {QStringLiteral("insatisfatória"), QStringLiteral("1")}},
                               1);
    DBChk_C_COL_PNIC = m.caixa(QStringLiteral("C_COL_PNIC"), QStringLiteral("Sugestiva de NIC"));
    DBChk_C_COL_PINV = m.caixa(QStringLiteral("C_COL_PINV"), QStringLiteral("Sugestiva de invasão"));
    auto* sugestivas = new QVBoxLayout;
    sugestivas->addWidget(DBChk_C_COL_PNIC);
    sugestivas->addWidget(DBChk_C_COL_PINV);
    sugestivas->addStretch();
    auto* proc = new QGroupBox(QStringLiteral("Procedimento"), this);
    auto* lp = new QGridLayout(proc);
    DBChk_C_COL_FRIO = m.caixa(QStringLiteral("C_COL_FRIO"), QStringLiteral("Biópsia a frio"));
    DBChk_C_COL_CURE = m.caixa(QStringLiteral("C_COL_CURE"), QStringLiteral("Curetagem endocervical"));
    // A plain check box, since no single field is bound to it. RegrasHiscolo::cafMarcado answers
    // from the record whether it is ticked, and a click goes back to the record through
    // aplicarCaf.
    Chk_caf = new QCheckBox(QStringLiteral("CAF"), this);
    Chk_caf->setObjectName(QStringLiteral("Chk_caf"));
    DBChk_C_COL_EXER =
        m.caixa(QStringLiteral("C_COL_EXER"), QStringLiteral("Exérese alargada da zona de transformação"));
    DBChk_C_COL_RCAN = m.caixa(QStringLiteral("C_COL_RCAN"), QStringLiteral("Retirada de canal"));
    DBChk_C_COL_BIOP = m.caixa(QStringLiteral("C_COL_BIOP"), QStringLiteral("Biópsia"));
    lp->addWidget(DBChk_C_COL_FRIO, 0, 0, 1, 2);
    lp->addWidget(DBChk_C_COL_CURE, 1, 0, 1, 2);
    lp->addWidget(Chk_caf, 2, 0, 1, 2);
    // Column 0 is left empty beside the last three boxes, which indents them under CAF to show
    // that they depend on it.
    lp->setColumnMinimumWidth(0, 20);
    lp->addWidget(DBChk_C_COL_EXER, 3, 1);
    lp->addWidget(DBChk_C_COL_RCAN, 4, 1);
    lp->addWidget(DBChk_C_COL_BIOP, 5, 1);
    lc->addWidget(DBRgp_C_COL_COLP, 0, 0);
    lc->addLayout(sugestivas, 0, 1);
    lc->addWidget(proc, 0, 2);
    lc->setColumnStretch(2, 1);
    l->addWidget(colp);

    auto* la = new QHBoxLayout;
    DBEdt_C_COL_ADIC = m.texto(QStringLiteral("C_COL_ADIC"), 50);
    la->addWidget(m.rotulo(QStringLiteral("Informações adicionais para o patologista")));
    la->addWidget(DBEdt_C_COL_ADIC, 1);
    l->addLayout(la);

    // Last of the page: Enter on leaving it goes on to the next page.
    auto* ld = new QHBoxLayout;
    // Not bound to the table: mostraDataExame fills it, confereDatas checks it and gravar passes
    // it on.
    Dtp_exame = m.data(R::CtlExame);
    ld->addWidget(m.rotulo(QStringLiteral("Data do Exame:")));
    ld->addWidget(Dtp_exame);
    ld->addStretch();
    l->addLayout(ld);
    l->addStretch();

    // While the screen is hidden the record moves under the requisition screen:
    // the rules wait for the screen to be shown.
    connect(DBRgp_C_COL_COLP, &DBRadioGroup::valueChanged, this, [this] {
        if (!isVisible())
            return;
        // The record is adjusted before the controls, so that aplicaColposcopia reads the group as
        // the rule has left it.
        RegrasHiscolo::aplicarColposcopia(*m_dm.TBL_histocolo);
        aplicaColposcopia();
    });
    // The clicked signal comes from the user's action and not from setChecked. mostraCaixasLivres
    // can therefore set the box from the record without this handler writing back to it. With
    // toggled, merely showing an exam would run the rule. The same holds for the fragment and
    // material boxes.
    connect(Chk_caf, &QCheckBox::clicked, this, [this] {
        RegrasHiscolo::aplicarCaf(*m_dm.TBL_histocolo, Chk_caf->isChecked());
        aplicaCaf();
    });
    return p;
}

QWidget* TFrm_hiscolo::montaHistopatologico()
{
    const Montador m{this, m_dm.TBL_histocolo};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    // The list holds five procedures, but aplicaProcedimento disables the options from index 1
    // onwards. Code 1, the biopsy, is also the value aplicaLinfonodos tests to close the
    // lymph-node boxes.
    DBRgp_C_RES_TIPO = m.grupo(QStringLiteral("C_RES_TIPO"), QStringLiteral("Tipo de procedimento cirúrgico *"),
                               {{QStringLiteral("Biópsia"), QStringLiteral("1")},
                                {QStringLiteral("Conização"), QStringLiteral("2")},
                                {QStringLiteral("Histerectomia simples"), QStringLiteral("3")},
                                {QStringLiteral("Pan - Histerectomia"), QStringLiteral("4")},
                                {QStringLiteral("Outros"), QStringLiteral("5")}},
                               5);
    l->addWidget(DBRgp_C_RES_TIPO);

    auto* mat = new QGroupBox(QStringLiteral("Tipo de material recebido:"), this);
    auto* lm = new QGridLayout(mat);
    Chk_biopsia = new QCheckBox(QStringLiteral("biópsia, número de fragmentos"), this);
    Chk_biopsia->setObjectName(QStringLiteral("Chk_biopsia"));
    DBEdt_C_RES_FRAG = m.numero(QStringLiteral("C_RES_FRAG"), kInteiro);
    Chk_peca = new QCheckBox(QStringLiteral("peça cirurgica, tamanho do tumor:"), this);
    Chk_peca->setObjectName(QStringLiteral("Chk_peca"));
    DBEdt_C_RES_TAM1 = m.numero(QStringLiteral("C_RES_TAM1"), kDecimal);
    DBEdt_C_RES_TAM2 = m.numero(QStringLiteral("C_RES_TAM2"), kDecimal);
    Lbl_margem = m.rotulo(QStringLiteral("distância da margem mais próxima"));
    Lbl_margem->setObjectName(QStringLiteral("Lbl_margem"));
    DBEdt_C_RES_MARG = m.numero(QStringLiteral("C_RES_MARG"), kDecimal);
    lm->addWidget(Chk_biopsia, 0, 0);
    lm->addWidget(DBEdt_C_RES_FRAG, 0, 1);
    lm->addWidget(Chk_peca, 1, 0);
    auto* tam = new QHBoxLayout;
    tam->addWidget(DBEdt_C_RES_TAM1);
    // These labels are kept in a list so that aplicaPeca can grey them together with the size
    // boxes. The layout below takes the first two by index, so a new label belongs at the end.
    m_rotulosPeca << m.rotulo(QStringLiteral("x")) << m.rotulo(QStringLiteral("cm")) << Lbl_margem;
    tam->addWidget(m_rotulosPeca[0]);
    tam->addWidget(DBEdt_C_RES_TAM2);
    tam->addWidget(m_rotulosPeca[1]);
    tam->addSpacing(16);
    tam->addWidget(Lbl_margem);
    tam->addWidget(DBEdt_C_RES_MARG);
    tam->addStretch();
    lm->addLayout(tam, 1, 1);
    DBRgp_C_RES_LOCA = m.grupo(QStringLiteral("C_RES_LOCA"), QStringLiteral("Localização"),
                               {{QStringLiteral("Ectocérvice"), QStringLiteral("1")},
                                {QStringLiteral("Endocérvice"), QStringLiteral("2")},
                                {QStringLiteral("Junção escamo-colunar"), QStringLiteral("3")}},
                               3);
    lm->addWidget(DBRgp_C_RES_LOCA, 2, 0, 1, 2);
    lm->setColumnStretch(1, 1);
    l->addWidget(mat);

    auto* lmac = new QHBoxLayout;
    DBEdt_C_RES_MACRO = m.texto(QStringLiteral("C_RES_MACRO"), 100);
    lmac->addWidget(m.rotulo(QStringLiteral("Macroscopia")));
    lmac->addWidget(DBEdt_C_RES_MACRO, 1);
    l->addLayout(lmac);

    auto* micro = m.rotulo(QStringLiteral("Microscopia"));
    QFont f = micro->font();
    f.setBold(true);
    micro->setFont(f);
    l->addWidget(micro);
    Gbx_benignas = new QGroupBox(QStringLiteral("Lesões de caráter benigno"), this);
    Gbx_benignas->setObjectName(QStringLiteral("Gbx_benignas"));
    auto* lb = new QGridLayout(Gbx_benignas);
    // The order of this list decides two things: the place in the two-column grid, where index 3
    // lands in row 1, column 1, and the box from which Enter leaves the page, because teclaEnter
    // asks for the last one. A box appended here becomes that exit.
    benignas << m.caixa(QStringLiteral("C_BEN_META"), QStringLiteral("Metaplasia Escamosa"))
             << m.caixa(QStringLiteral("C_BEN_POLI"), QStringLiteral("Pólipo Endocervical"))
             << m.caixa(QStringLiteral("C_BEN_CERVI"), QStringLiteral("Cervicite crônica especifica"))
             << m.caixa(QStringLiteral("C_BEN_ALTER"),
                        QStringLiteral("Alterações citoarquiteturais compatíveis com ação viral (HPV)"));
    for (int i = 0; i < benignas.size(); ++i)
        lb->addWidget(benignas[i], i / 2, i % 2);
    l->addWidget(Gbx_benignas);
    l->addStretch();

    // Merely entering the group applies the procedure, even when nothing is chosen. The focus is
    // given last, once the record has its procedure and the options not offered are disabled, so
    // that Foca_Radio works on the settled state.
    connect(DBRgp_C_RES_TIPO, &DBRadioGroup::entered, this, [this](Qt::FocusReason r) {
        RegrasHiscolo::aplicarProcedimento(*m_dm.TBL_histocolo);
        aplicaProcedimento();
        Foca_Radio(DBRgp_C_RES_TIPO, r);
    });
    // The visibility test is needed because the value also changes when the table moves to another
    // record behind the hidden screen; without it, browsing would alter records.
    connect(DBRgp_C_RES_TIPO, &DBRadioGroup::valueChanged, this, [this](const QString& valor) {
        if (!isVisible() || valor == QLatin1String("0"))
            return; // "Limpar" leaves the procedure unanswered
        RegrasHiscolo::aplicarProcedimento(*m_dm.TBL_histocolo);
        aplicaProcedimento();
    });
    connect(Chk_biopsia, &QCheckBox::clicked, this, [this] {
        // By the time clicked arrives the box has its new state, so isChecked gives the user's
        // choice and not the earlier one.
        RegrasHiscolo::aplicarFragmentos(*m_dm.TBL_histocolo, Chk_biopsia->isChecked());
        aplicaFragmentos();
    });
    // Connected straight to the display function: ticking the surgical specimen only opens or
    // closes its boxes and calls no rule on the record.
    connect(Chk_peca, &QCheckBox::clicked, this, &TFrm_hiscolo::aplicaPeca);
    return p;
}

// Connects no signals of its own. Its lymph-node boxes follow the procedure chosen on the page
// before, and are brought up to date by aoMudarPagina when the page is turned.
QWidget* TFrm_hiscolo::montaContinuacaoI()
{
    const Montador m{this, m_dm.TBL_histocolo};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    auto* neo = new QGroupBox(QStringLiteral("Lesões de caráter neoplásico ou pré-neoplásico *"), this);
    auto* ln = new QVBoxLayout(neo);
    DBRgp_C_NEO_NICAR = m.grupo(
        QStringLiteral("C_NEO_NICAR"), QString(),
        {{QStringLiteral("NIC I (Displasia Leve)"), QStringLiteral("1")},
         {QStringLiteral("NIC II(Displasia Moderada)"), QStringLiteral("2")},
         {QStringLiteral("NIC III (Displasia Acentuada / Carcinoma in situ)"), QStringLiteral("3")},
         {QStringLiteral("Carcinoma epidermóide Microinvasor"), QStringLiteral("4")},
         {QStringLiteral("Carcinoma epidermóide Invasor"), QStringLiteral("5")},
         {QStringLiteral("Carcinoma epidermóide, Impossivel avaliar (presença de nivel de invasão)"), QStringLiteral("6")},
         {QStringLiteral("Carcinoma verrucoso"), QStringLiteral("7")},
         {QStringLiteral("Carcinoma epidemóide não-ceratinizante"), QStringLiteral("8")}},
        2);
    DBRgp_C_NEO_ADEN = m.grupo(QStringLiteral("C_NEO_ADEN"), QString(),
                               {{QStringLiteral("Adenocarcionoma in situ"), QStringLiteral("1")},
                                {QStringLiteral("Adenocarcinoma mucinoso"), QStringLiteral("2")},
                                {QStringLiteral("Adenocarcinoma viloglandular"), QStringLiteral("3")}},
                               3);
    ln->addWidget(DBRgp_C_NEO_NICAR);
    ln->addWidget(DBRgp_C_NEO_ADEN);
    auto* lo = new QHBoxLayout;
    DBEdt_C_NEO_OUTR = m.texto(QStringLiteral("C_NEO_OUTR"), 40);
    lo->addWidget(m.rotulo(QStringLiteral("Outras neoplasias malignas")));
    lo->addWidget(DBEdt_C_NEO_OUTR, 1);
    ln->addLayout(lo);
    l->addWidget(neo);

    // Here 0 is a real answer, while for the procedure group it means cleared. An unanswered grade
    // has to be an empty field, which is why limparOpcao treats this group separately and
    // montaTela gives it another focus function.
    DBRgp_C_DIF_GRAU = m.grupo(QStringLiteral("C_DIF_GRAU"), QStringLiteral("Grau de diferenciação *"),
                               {{QStringLiteral("Não se aplica"), QStringLiteral("0")},
                                {QStringLiteral("Bem diferenciado (Grau I)"), QStringLiteral("1")},
                                {QStringLiteral("Moderadamente diferenciado(Grau II)"), QStringLiteral("2")},
                                {QStringLiteral("Pouco diferenciado(Grau III)"), QStringLiteral("3")},
                                {QStringLiteral("Indiferenciado (Grau IV)"), QStringLiteral("4")}},
                               3);
    l->addWidget(DBRgp_C_DIF_GRAU);

    auto* ext = new QGroupBox(QStringLiteral("Dados em relação à extensão do tumor:"), this);
    auto* lx = new QVBoxLayout(ext);
    auto* inf = new QHBoxLayout;
    inf->addWidget(m.rotulo(QStringLiteral("Infiltração")));
    DBRgp_C_EXT_VASC = m.grupo(QStringLiteral("C_EXT_VASC"), QStringLiteral("Vascular"), kSimNao, 2);
    DBRgp_C_EXT_PERI = m.grupo(QStringLiteral("C_EXT_PERI"), QStringLiteral("Peri-neural"), kSimNao, 2);
    DBRgp_C_EXT_PARA = m.grupo(QStringLiteral("C_EXT_PARA"), QStringLiteral("Parametrial"), kSimNao, 2);
    DBRgp_C_EXT_CORP = m.grupo(QStringLiteral("C_EXT_CORP"), QStringLiteral("Corpo Uterino"), kSimNao, 2);
    DBRgp_C_EXT_VAGI = m.grupo(QStringLiteral("C_EXT_VAGI"), QStringLiteral("Vagina"), kSimNao, 2);
    for (DBRadioGroup* g : {DBRgp_C_EXT_VASC, DBRgp_C_EXT_PERI, DBRgp_C_EXT_PARA, DBRgp_C_EXT_CORP, DBRgp_C_EXT_VAGI})
        inf->addWidget(g);
    // Shown as stored, never changed here.
    for (DBRadioGroup* g : {DBRgp_C_EXT_PARA, DBRgp_C_EXT_CORP, DBRgp_C_EXT_VAGI})
        g->setEnabled(false);
    inf->addStretch();
    lx->addLayout(inf);
    auto* prof = new QHBoxLayout;
    DBEdt_C_EXT_PROF = m.numero(QStringLiteral("C_EXT_PROF"), kDecimal);
    prof->addWidget(m.rotulo(QStringLiteral("Profundidade da Invasão:")));
    prof->addWidget(DBEdt_C_EXT_PROF);
    prof->addWidget(m.rotulo(QStringLiteral("mm")));
    prof->addStretch();
    lx->addLayout(prof);
    auto* lin = new QHBoxLayout;
    DBEdt_C_EXT_LEXA = m.numero(QStringLiteral("C_EXT_LEXA"), kInteiro);
    DBEdt_C_EXT_LCOMP = m.numero(QStringLiteral("C_EXT_LCOMP"), kInteiro);
    lin->addWidget(m.rotulo(QStringLiteral("Linfonodos regionais:")));
    lin->addWidget(m.rotulo(QStringLiteral("examinados ")));
    lin->addWidget(DBEdt_C_EXT_LEXA);
    lin->addWidget(m.rotulo(QStringLiteral("e")));
    lin->addWidget(DBEdt_C_EXT_LCOMP);
    lin->addWidget(m.rotulo(QStringLiteral("comprometidos")));
    lin->addStretch();
    lx->addLayout(lin);
    l->addWidget(ext);
    l->addStretch();
    return p;
}

// The last page mixes bound fields with two controls that need handling by hand: the
// unsatisfactory-material box, derived from its reason text, and the release date, read only when
// saving.
QWidget* TFrm_hiscolo::montaContinuacaoII()
{
    const Montador m{this, m_dm.TBL_histocolo};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    auto* ld = new QHBoxLayout;
    DBEdt_C_DIAG_DESI = m.texto(QStringLiteral("C_DIAG_DESI"), 100);
    ld->addWidget(m.rotulo(QStringLiteral("Diagnóstico Descritivo")));
    ld->addWidget(DBEdt_C_DIAG_DESI, 1);
    l->addLayout(ld);

    auto* rep = new QGroupBox(QStringLiteral("Controle de representação histológica *"), this);
    auto* lr = new QHBoxLayout(rep);
    DBEdt_C_COM_FRAG = m.numero(QStringLiteral("C_COM_FRAG"), kInteiro);
    DBEdt_C_COM_BLOC = m.numero(QStringLiteral("C_COM_BLOC"), kInteiro);
    lr->addWidget(m.rotulo(QStringLiteral("Fragmentos")));
    lr->addWidget(DBEdt_C_COM_FRAG);
    lr->addSpacing(16);
    lr->addWidget(m.rotulo(QStringLiteral("Blocos")));
    lr->addWidget(DBEdt_C_COM_BLOC);
    lr->addStretch();
    l->addWidget(rep);

    auto* li = new QHBoxLayout;
    // Has no field of its own. It counts as ticked when C_MAT_INSA holds more than spaces, so
    // ticking it without typing a reason is not remembered the next time the screen is filled from
    // the record.
    Chk_material = new QCheckBox(QStringLiteral("Material insatisfatório por"), this);
    Chk_material->setObjectName(QStringLiteral("Chk_material"));
    DBEdt_C_MAT_INSA = m.texto(QStringLiteral("C_MAT_INSA"), 70);
    li->addWidget(Chk_material);
    li->addWidget(DBEdt_C_MAT_INSA, 1);
    l->addLayout(li);

    DBRgp_C_MAR_MARG = m.grupo(QStringLiteral("C_MAR_MARG"), QStringLiteral("Margens Cirúrgicas"),
                               {{QStringLiteral("Livres"), QStringLiteral("1")},
                                {QStringLiteral("Comprometidas"), QStringLiteral("2")},
                                {QStringLiteral("Impossível de serem avaliadas"), QStringLiteral("3")}},
                               3);
    l->addWidget(DBRgp_C_MAR_MARG);

    auto* ll = new QHBoxLayout;
    // Unbound like the exam date, but gravar takes its text and not a date, leaving it to the
    // rules class to judge what was typed.
    Edt_liberacao = m.data(R::CtlLiberacao);
    ll->addWidget(m.rotulo(QStringLiteral("Data da Liberação do Resultado")));
    ll->addWidget(Edt_liberacao);
    ll->addStretch();
    l->addLayout(ll);

    // Last of the page: Enter on leaving it goes back to the first page.
    Gbx_responsavel = montaResponsavel(QStringLiteral("Responsavel pelo Resultado"), R::CtlPatologista, 40, 2);
    // Lets eventFilter see the Delete key before the combo does. It must come after
    // montaResponsavel, which sets up the doctor's controls.
    DBLUC_patologista->installEventFilter(this);
    l->addWidget(Gbx_responsavel);
    l->addStretch();

    connect(Chk_material, &QCheckBox::clicked, this, [this] {
        RegrasHiscolo::aplicarMaterialInsatisfatorio(*m_dm.TBL_histocolo, Chk_material->isChecked());
        aplicaMaterial();
    });
    // The arrow keys choose too, so the name follows the entry under the cursor.
    return p;
}

// ---------------------------------------------------------------- rules of the controls

void TFrm_hiscolo::aplicaProcedimento()
{
    // Only "Biópsia" is offered.
    for (int i = 1; i < DBRgp_C_RES_TIPO->count(); ++i)
        DBRgp_C_RES_TIPO->option(i)->setEnabled(false);
    // The biopsy box is opened and ticked, and the specimen box is unticked and closed. setChecked
    // does not emit clicked, so no record rule runs from here; callers that want the record
    // changed call aplicarProcedimento first.
    Chk_biopsia->setEnabled(true);
    Chk_biopsia->setChecked(true);
    Chk_peca->setChecked(false);
    Chk_peca->setEnabled(false);
    for (DBEdit* e : {DBEdt_C_RES_TAM1, DBEdt_C_RES_TAM2, DBEdt_C_RES_MARG})
        e->clear();
    // The location group is blanked here only while the record is not being edited. During editing
    // its value is left alone and the group is just disabled.
    if (!m_dm.TBL_histocolo->editing())
        DBRgp_C_RES_LOCA->setValue(QString());
    DBRgp_C_RES_LOCA->setEnabled(false);
    // These two read the boxes set above, so they must come last. With the biopsy ticked and the
    // specimen unticked, the fragment count ends enabled and the three size boxes end disabled.
    aplicaFragmentos();
    aplicaPeca();
}

// Unticking removes the count before closing its box, so no number stays behind in a box the user
// can no longer reach. Ticking keeps whatever is there.
void TFrm_hiscolo::aplicaFragmentos()
{
    const bool marcado = Chk_biopsia->isChecked();
    if (!marcado)
        DBEdt_C_RES_FRAG->clear();
    DBEdt_C_RES_FRAG->setEnabled(marcado);
}

// Only enables or disables and clears nothing. When the biopsy rule closes these boxes,
// aplicaProcedimento has already emptied them.
void TFrm_hiscolo::aplicaPeca()
{
    const bool marcado = Chk_peca->isChecked();
    for (DBEdit* e : {DBEdt_C_RES_TAM1, DBEdt_C_RES_TAM2, DBEdt_C_RES_MARG})
        e->setEnabled(marcado);
    for (QLabel* l : m_rotulosPeca)
        l->setEnabled(marcado);
}

// With procedure 1 both counts are emptied and closed; any other value, including none, opens
// them. It runs only on a page change, which is enough because the procedure and these boxes are
// on different pages.
void TFrm_hiscolo::aplicaLinfonodos()
{
    const bool biopsia = DBRgp_C_RES_TIPO->value() == QLatin1String("1");
    for (DBEdit* e : {DBEdt_C_EXT_LEXA, DBEdt_C_EXT_LCOMP}) {
        if (biopsia)
            e->clear();
        e->setEnabled(!biopsia);
    }
}

// Opens the two suggestive boxes for answer 2 only. It does not untick them when they close; the
// record side belongs to RegrasHiscolo::aplicarColposcopia, which the change handler calls first.
void TFrm_hiscolo::aplicaColposcopia()
{
    const bool anormal = DBRgp_C_COL_COLP->value() == QLatin1String("2");
    DBChk_C_COL_PNIC->setEnabled(anormal);
    DBChk_C_COL_PINV->setEnabled(anormal);
}

// Reads the unbound box and not the record, so Chk_caf must already show the right state. The
// three dependent boxes are enabled or disabled without being unticked here.
void TFrm_hiscolo::aplicaCaf()
{
    const bool caf = Chk_caf->isChecked();
    for (DBCheckBox* c : {DBChk_C_COL_EXER, DBChk_C_COL_RCAN, DBChk_C_COL_BIOP})
        c->setEnabled(caf);
}

// Like the fragment count: without the tick the reason is emptied and closed. Calling this before
// mostraCaixasLivres has set the box would therefore wipe a stored reason from the screen.
void TFrm_hiscolo::aplicaMaterial()
{
    const bool marcado = Chk_material->isChecked();
    if (!marcado)
        DBEdt_C_MAT_INSA->clear();
    DBEdt_C_MAT_INSA->setEnabled(marcado);
}

// Runs for page changes made by the user and by code alike. Without an open table there is no
// record to apply rules to, so it leaves at once. The lymph-node step comes last because it reads
// the procedure that the earlier steps may have set.
void TFrm_hiscolo::aoMudarPagina()
{
    if (!m_dm.TBL_histocolo->active())
        return;
    RegrasHiscolo::aoMudarPagina(*m_dm.TBL_histocolo);
    aplicaProcedimento();
    aplicaLinfonodos();
}

void TFrm_hiscolo::mostraCaixasLivres()
{
    db::Table& h = *m_dm.TBL_histocolo;
    // Trimming makes a reason of spaces alone count as empty, so the box stays unticked and
    // aplicaMaterial then clears those spaces from the text box.
    Chk_material->setChecked(!h.fieldByName(QStringLiteral("C_MAT_INSA")).asString().trimmed().isEmpty());
    Chk_caf->setChecked(RegrasHiscolo::cafMarcado(h));
}

// ---------------------------------------------------------------- showing

void TFrm_hiscolo::prepararExame()
{
    db::Table* h = m_dm.TBL_histocolo;
    mostraCabecalho();
    // Keeps the release date as the record has it on opening, before the user can change anything
    // on the screen.
    m_liberacaoGravada = h->fieldByName(QStringLiteral("D_LIBERA")).asDate();

    // 1: editing state. 2-5: procedure, unsatisfactory material, colposcopy, CAF.
    Controla_tela(true);
    // The record is put in order first, then the unbound boxes are set from it, and only then the
    // aplica functions run, since aplicaMaterial and aplicaCaf read those boxes.
    RegrasHiscolo::aoMostrar(*h);
    mostraCaixasLivres();
    aplicaProcedimento();
    aplicaMaterial();
    aplicaColposcopia();
    aplicaCaf();
    // 6
    Pgc_exame->setCurrentIndex(R::PagResultado);
    mostraDataExame();
    Edt_liberacao->calendar()->setSelectedDate(Clock::today());
    aoAtivar(true);
    // Done last, when the first page is already in front; a control on a hidden page could not
    // take the focus. teclaEnter returns to this same box after the last page.
    DBChk_C_CIT_HPV->setFocus(Qt::OtherFocusReason);
}

// Puts back the doctor the database holds for this exam, found by unit, exam and type, so Delete
// undoes a choice instead of leaving the combo blank.
void TFrm_hiscolo::relePatologista()
{
    db::Table& h = *m_dm.TBL_histocolo;
    const QString cpf = consultas::patologistaDoHiscolo(m_dm.DBS_Zentra(), h.fieldByName(QStringLiteral("C_UPS")).asString(),
                                                        h.fieldByName(QStringLiteral("C_EXAME")).asString(),
                                                        h.fieldByName(QStringLiteral("C_TIPO")).asString());
    // The field is written only when the record is being edited. Otherwise just the combo and the
    // name beside it are refreshed.
    if (h.editing())
        h.fieldByName(QStringLiteral("C_PAT_CIC")).setAsString(cpf);
    DBLUC_patologista->setKeyValue(cpf);
    mostraPatologista();
}

// ---------------------------------------------------------------- states and commands

bool TFrm_hiscolo::confereDatas()
{
    // The exam date is typed like any date box: a blank or impossible one is refused.
    if (!Dtp_exame->date().isValid()) {
        // After the message the page is changed before the focus is moved, because the user may be
        // on any page and the date box has to be visible to take the focus. Returning false
        // reports the refusal. The release date is not checked here.
        Msg_Erro(QStringLiteral("Data Inválida"));
        Pgc_exame->setCurrentIndex(R::PagResultado);
        focaControle(Dtp_exame);
        return false;
    }
    return true;
}

// Collects only what the table cannot supply: the two unbound dates and whether the release box is
// enabled. Everything else is reached through the record itself. The outcome of salvar is turned
// into the base class's result type.
TelaResultadoComum::Gravacao TFrm_hiscolo::gravar()
{
    RegrasHiscolo::Entrada e;
    e.exame = Dtp_exame->date();
    e.liberacao = Edt_liberacao->text();
    e.liberacaoHabilitada = liberacaoHabilitada();
    return gravacao(m_regras.salvar(e));
}

void TFrm_hiscolo::mostraDataExame()
{
    mostraData(Dtp_exame, QStringLiteral("D_ANA_EXAME"));
}

// The display half of prepararExame, without the header, the page change or the focus, so the user
// stays where they are. mostraCaixasLivres again has to precede aplicaMaterial and aplicaCaf.
void TFrm_hiscolo::reexibir()
{
    mostraDataExame();
    mostraCaixasLivres();
    aplicaProcedimento();
    aplicaMaterial();
    aplicaColposcopia();
    aplicaCaf();
}

void TFrm_hiscolo::aposAlterar()
{
    // only "Biópsia" is offered, so the record takes it again at once
    RegrasHiscolo::aplicarProcedimento(*m_tabela);
    // Follows the rule on the record, so the controls match the procedure just set. The exam date
    // is refreshed by hand because its box is not bound.
    aplicaProcedimento();
    mostraDataExame();
}

bool TFrm_hiscolo::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return m_regras.preparaLaudo(editando, chave);
}

// The report receives the data module alone, so nothing is passed to it from the controls of this
// screen.
print::PageModel TFrm_hiscolo::laudo() { return TFrm_rpt_rel_laud_anat_vorel::gerar(m_dm); }

// This screen has no help page of its own.
void TFrm_hiscolo::abrirAjuda() { Ajuda::abrirConteudo(this); }

// indexOf gives a negative number for a button of another group, so only the grade takes the
// special path: its field is emptied directly and the focus goes to the first option, keeping the
// keyboard inside the group. Every other option goes through Alterna_Radio.
void TFrm_hiscolo::limparOpcao(QRadioButton* botao)
{
    if (DBRgp_C_DIF_GRAU->indexOf(botao) >= 0) {
        // "0" is "Não se aplica": an unanswered grade is empty
        m_dm.TBL_histocolo->fieldByName(QStringLiteral("C_DIF_GRAU")).clear();
        DBRgp_C_DIF_GRAU->option(0)->setFocus(Qt::OtherFocusReason);
        return;
    }
    Alterna_Radio(botao);
}

// ---------------------------------------------------------------- keys and menu

bool TFrm_hiscolo::teclaEnter(QWidget* atual)
{
    if (!atual)
        return false;
    // The focus is usually on a part of a control, such as one radio button of a group, so
    // descendants count too. The equality test is needed because isAncestorOf is false for the
    // widget itself.
    auto dentro = [atual](QWidget* w) { return w == atual || w->isAncestorOf(atual); };
    // The page is turned before the focus is given, since the target lies on a page that is still
    // hidden. The true result tells the caller that the key was used.
    auto vai = [this](int pagina, QWidget* alvo) {
        Pgc_exame->setCurrentIndex(pagina);
        focaControle(alvo);
        return true;
    };
    // The exits form a ring: exam date to procedure, last benign box to the neoplastic lesions,
    // lymph nodes to the descriptive diagnosis, and the doctor's group back to the HPV box. A
    // control added at the end of a page needs its exit moved here.
    if (dentro(Dtp_exame))
        return vai(R::PagHistopatologico, DBRgp_C_RES_TIPO);
    // the benign group is left from its last box
    if (dentro(benignas.last()))
        return vai(R::PagContinuacaoI, DBRgp_C_NEO_NICAR);
    // With the lymph-node boxes disabled (always, with "Biópsia") the page is
    // left from its last enabled control.
    if (dentro(DBEdt_C_EXT_LCOMP)
        || (!DBEdt_C_EXT_LCOMP->isEnabled() && (dentro(DBRgp_C_EXT_VAGI) || dentro(DBEdt_C_EXT_PROF))))
        return vai(R::PagContinuacaoII, DBEdt_C_DIAG_DESI);
    if (dentro(Gbx_responsavel))
        return vai(R::PagResultado, DBChk_C_CIT_HPV);
    // No page exit applied, so the key is reported as not used.
    return false;
}

bool TFrm_hiscolo::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid only for key events. Returning true
    // stops the key here, so the combo does not act on Delete after the stored doctor has been
    // restored.
    if (watched == DBLUC_patologista && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        relePatologista();
        return true;
    }
    // Everything else must go on to the base class, which would otherwise lose the events of the
    // widgets it watches itself.
    return TelaResultadoComum::eventFilter(watched, event);
}

} // namespace zentra
