/*
 * Builds and drives the five-tab entry screen for a breast histopathology exam. The constructor
 * calls montaTela, which builds the pages through Montador and binds most controls straight to
 * fields of Tbl_anmvd. Dates, family and lymph node boxes and the two "Sim"/"Não" switches have no
 * such binding: the mostra methods fill them from the record, and gravar collects the dates and
 * boxes for m_regras.salvar. The aplica methods pass the record to the RegrasAnatomopatologia
 * rules and then open or close controls by the outcome. They read the unbound boxes, so these must
 * be filled before the rules run. segueTecla carries the keyboard from page to page.
 */
#include "exams/TFrm_anatomopatologia.h"

#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/LaudoAnatoMama.h"

#include "common/Clock.h"
#include "common/Notifier.h"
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
#include <QApplication>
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
using R = RegrasAnatomopatologia;

constexpr int kContextoAjuda = 1012100;

// Each pair is the label shown and the code stored. The codes do not follow the order on screen:
// "Sim" is 3 and "Não" is 1, so a position must not be taken for a value.
const Opcoes kSimNao{{QStringLiteral("Sim"), QStringLiteral("3")}, {QStringLiteral("Não"), QStringLiteral("1")}};
// The third answer takes code 2, between the other two, although it is shown last.
const Opcoes kSimNaoAvaliavel{{QStringLiteral("Sim"), QStringLiteral("3")},
                              {QStringLiteral("Não"), QStringLiteral("1")},
                              {QStringLiteral("Não Avaliável"), QStringLiteral("2")}};
// Same codes as the list above; only the label differs, with a small "a" in "avaliável". The
// tumour extension groups use this spelling.
const Opcoes kSimNaoavaliavel{{QStringLiteral("Sim"), QStringLiteral("3")},
                              {QStringLiteral("Não"), QStringLiteral("1")},
                              {QStringLiteral("Não avaliável"), QStringLiteral("2")}};
// Here the codes do run in screen order, and "Não avaliável" is 4, not the 2 it has in the lists
// above.
const Opcoes kTamanhoTumor{{QStringLiteral("< 2 cm"), QStringLiteral("1")},
                           {QStringLiteral("2 - 5 cm"), QStringLiteral("2")},
                           {QStringLiteral("> 5 cm"), QStringLiteral("3")},
                           {QStringLiteral("Não avaliável"), QStringLiteral("4")}};
// Follows the 3/1/2 pattern of the yes/no lists under other labels: "Positivo" is 3, "Negativo" is
// 1 and "NR" is 2.
const Opcoes kReceptor{{QStringLiteral("Positivo"), QStringLiteral("3")},
                       {QStringLiteral("Negativo"), QStringLiteral("1")},
                       {QStringLiteral("NR"), QStringLiteral("2")}};

// The star lets the pattern match an empty text, so a number can be erased again. Signs, blanks
// and decimal marks are refused.
const QRegularExpression kInteiro(QStringLiteral("\\d*"));

// Unchecks a radio button of a plain (unstored) switch.
void desmarca(QRadioButton* b)
{
    // Qt keeps one button of an exclusive set checked, so unchecking the current one has no effect
    // while it is exclusive. The property is lifted for the moment of the change and put back, so
    // that "Sim" and "Não" go on excluding each other.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
}

// Makes the controls of the pages with a uniform naming and binding. It owns nothing: each
// montaXxx page method keeps one on its stack, and the controls it makes belong to Qt parents.
// They start as children of dono and move to the page once its layout takes them in.
struct Montador {
    QWidget* dono;
    db::Dataset* tabela;

    // The object name is the prefix plus the field name, so C_CLI_TIPO gives "DBRgp_C_CLI_TIPO".
    // Options are added before the field is bound, so the group already knows its codes when it
    // meets the data.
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
    // max is the limit in characters handed to the edit; it has to fit what the field can hold.
    DBEdit* texto(const QString& campo, int max) const
    {
        auto* e = new DBEdit(dono);
        e->setObjectName(QStringLiteral("DBEdt_") + campo);
        e->setDataSource(tabela, campo);
        e->setMaxChars(max);
        return e;
    }
    DBEdit* numero(const QString& campo, int max) const
    {
        DBEdit* e = texto(campo, max);
        // The validator is a child of the edit and is destroyed with it, so nobody has to keep the
        // pointer.
        e->setValidator(new QRegularExpressionValidator(kInteiro, e));
        // The width comes from the font, six digits and a margin, and does not depend on max.
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6 + 16);
        return e;
    }
    QLabel* rotulo(const QString& t) const { return new QLabel(t, dono); }
    // Makes a date control with no field behind it. Whoever adds one must also load it and hand it
    // over on saving, as mostraDatas and gravar do for the exam and receipt dates.
    DBDateEdit* data(const QString& nome) const
    {
        auto* d = new DBDateEdit(dono);
        d->setObjectName(nome);
        // The sample text has one digit more than a full dd/mm/yyyy date, which leaves some slack
        // in any font.
        d->setMaximumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 48);
        return d;
    }
    // A box without a field: its tick reaches the record only through the rules, by way of
    // familia() or linfonodos().
    QCheckBox* livre(const QString& nome, const QString& texto) const
    {
        auto* c = new QCheckBox(texto, dono);
        c->setObjectName(nome);
        return c;
    }
    // An unstored "Sim"/"Não" switch.
    QGroupBox* chave(const QString& nome, const QString& titulo, QRadioButton** sim, QRadioButton** nao) const
    {
        // Both buttons are children of this box. That makes them exclusive between themselves and
        // apart from other switches, and limparOpcao recognises a switch by that same parent.
        // Neither starts checked, so "not answered" is a third state beside "Sim" and "Não".
        auto* g = new QGroupBox(titulo, dono);
        g->setObjectName(nome);
        auto* l = new QHBoxLayout(g);
        *sim = new QRadioButton(QStringLiteral("Sim"), g);
        *nao = new QRadioButton(QStringLiteral("Não"), g);
        (*sim)->setObjectName(nome + QStringLiteral("Sim"));
        (*nao)->setObjectName(nome + QStringLiteral("Nao"));
        l->addWidget(*sim);
        l->addWidget(*nao);
        return g;
    }
};

} // namespace

// The window hides as its base part goes, which moves the focus: the watch
// must not reach this screen's part, already gone by then.
TFrm_anatomopatologia::~TFrm_anatomopatologia() { disconnect(m_vigiaFoco); }

// The table given to the base class is the same Tbl_anmvd that the page methods bind their
// controls to, so both work on one current record.
TFrm_anatomopatologia::TFrm_anatomopatologia(TDm_ZENTRA& dm, QWidget* parent)
    : TelaResultadoComum(dm, dm.Tbl_anmvd, parent), m_regras(dm)
{
    m_prefixoConselho = QStringLiteral("CRM: ");
    setWindowTitle(QStringLiteral(" Exame Histopatológico - MAMA"));
    montaTela();
}

// ---------------------------------------------------------------- building

void TFrm_anatomopatologia::montaTela()
{
    // Runs once, from the constructor. The pages come first because the steps after them need
    // finished controls: the search for radio groups and the focus watch on Gbx_benigno would miss
    // anything built later.
    auto* raiz = new QVBoxLayout(this);
    Pgc_exame = new QTabWidget(this);
    // every page name in sight: the window is as wide as the page names
    Pgc_exame->setUsesScrollButtons(false);
    Pgc_exame->setObjectName(QStringLiteral("Pgc_exame"));
    raiz->addWidget(Pgc_exame, 1);
    // The order of these five calls sets the tab indexes, which the R::Pag constants name
    // elsewhere in this class. Moving or inserting a page means changing those constants too.
    Pgc_exame->addTab(montaClinicos(), QStringLiteral("Dados Clínicos"));
    Pgc_exame->addTab(montaMacroscopico(), QStringLiteral("Resultado do Exame Histopatológico/Macroscópico"));
    Pgc_exame->addTab(montaMicroscopico(), QStringLiteral("Microscópico"));
    Pgc_exame->addTab(montaContinuacaoI(), QStringLiteral("Microscópico - Cont."));
    Pgc_exame->addTab(montaContinuacaoII(), QStringLiteral("Microscópico - Cont."));
    // Connected after the tabs are in, because adding the first tab already emits currentChanged.
    // The test for an open table keeps the rule from reading a record when there is none.
    connect(Pgc_exame, &QTabWidget::currentChanged, this, [this] {
        if (m_dm.Tbl_anmvd->active())
            aplicaMalignidade();
    });

    // the exam, the laboratory and the patient at the bottom
    montaCabecalho();
    montaComandos(QStringLiteral("SBTN_exame"), QStringLiteral("Novo "), true);
    // Entering a radio group by the keyboard focuses its chosen option.
    for (DBRadioGroup* g : findChildren<DBRadioGroup*>())
        connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio(g, r); });
    // leaving the benign lesions applies the malignancy rule again
    m_vigiaFoco = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
        // Moving between two controls inside the box does nothing. A null agora, as when the focus
        // leaves the application, counts as leaving the box. Outside editing the rule is not run
        // from here.
        if (m_editando && antes && Gbx_benigno->isAncestorOf(antes) && !(agora && Gbx_benigno->isAncestorOf(agora)))
            aplicaMalignidade();
    });
}

// The page is created without a parent and gets one when montaTela adds it as a tab. The four
// family boxes and the exam date are the unbound controls here; the rest write to the record by
// themselves.
QWidget* TFrm_anatomopatologia::montaClinicos()
{
    const Montador m{this, m_dm.Tbl_anmvd};
    auto* p = new QWidget;
    auto* raiz = new QVBoxLayout(p);
    auto* anamnese = new QGroupBox(QStringLiteral("Dados da Anamnese"), this);
    auto* l = new QGridLayout(anamnese);

    DBRgp_C_CLI_TIPO = m.grupo(QStringLiteral("C_CLI_TIPO"), QStringLiteral("1- Tipo de exame Anatomopatológico *"),
                               {{QStringLiteral("Revisão de lâmina"), QStringLiteral("1")},
                                {QStringLiteral("Imunohistoquímica"), QStringLiteral("2")},
                                {QStringLiteral("Biópsia/peça"), QStringLiteral("3")}},
                               3);
    DBRgp_C_CLI_PARI = m.grupo(QStringLiteral("C_CLI_PARI"), QStringLiteral("2- Paridade"),
                               {{QStringLiteral("Nulípara"), QStringLiteral("1")},
                                {QStringLiteral("Unípara"), QStringLiteral("2")},
                                {QStringLiteral("Multípara"), QStringLiteral("3")}},
                               3);
    Gbx_familia = new QGroupBox(
        QStringLiteral("3- Mãe ou Irmã têm ou tiveram câncer  ") + QStringLiteral("de mama antes dos 50 anos? *"), this);
    Gbx_familia->setObjectName(QStringLiteral("Gbx_familia"));
    auto* lf = new QHBoxLayout(Gbx_familia);
    Chk_mae = m.livre(R::CtlMae, QStringLiteral("Sim, mãe"));
    Chk_irma = m.livre(QStringLiteral("Chk_irma"), QStringLiteral("Sim, irmã"));
    Chk_nao = m.livre(QStringLiteral("Chk_nao"), QStringLiteral("Não"));
    Chk_naoSabe = m.livre(QStringLiteral("Chk_naoSabe"), QStringLiteral("Não sabe"));
    for (QCheckBox* c : {Chk_mae, Chk_irma, Chk_nao, Chk_naoSabe})
        lf->addWidget(c);
    DBRgp_C_CLI_GRAV = m.grupo(QStringLiteral("C_CLI_GRAV"), QStringLiteral("4- Você está grávida ou amamentando ?"),
                               {{QStringLiteral("Sim"), QStringLiteral("3")},
                                {QStringLiteral("Não"), QStringLiteral("1")},
                                {QStringLiteral("Não Sabe"), QStringLiteral("2")}},
                               3);
    auto* levol = new QHBoxLayout;
    // Two characters limit the time of evolution to 99 months.
    DBEdt_C_CLI_EVOL = m.numero(QStringLiteral("C_CLI_EVOL"), 2);
    levol->addWidget(m.rotulo(QStringLiteral("5- Tempo de evolução do nódulo (tumor) em meses:")));
    levol->addWidget(DBEdt_C_CLI_EVOL);
    levol->addStretch();
    DBRgp_C_CLI_TANT = m.grupo(QStringLiteral("C_CLI_TANT"), QStringLiteral("6- Tratamento anterior"), kSimNao, 2);

    l->addWidget(DBRgp_C_CLI_TIPO, 0, 0, 1, 2);
    l->addWidget(DBRgp_C_CLI_PARI, 1, 0);
    l->addWidget(DBRgp_C_CLI_GRAV, 1, 1);
    l->addWidget(Gbx_familia, 2, 0, 1, 2);
    l->addLayout(levol, 3, 0);
    l->addWidget(DBRgp_C_CLI_TANT, 3, 1);

    auto* nodulo = new QGroupBox(QStringLiteral("7- Característica do nódulo(Tumor:) *"), this);
    auto* ln = new QGridLayout(nodulo);
    // The sides are stored as 4 and 5, not as 1 and 2.
    DBRgp_C_CLI_NODU = m.grupo(QStringLiteral("C_CLI_NODU"), QString(),
                               {{QStringLiteral("Mama direita"), QStringLiteral("4")},
                                {QStringLiteral("Mama esquerda"), QStringLiteral("5")}},
                               2);
    DBRgp_C_CLI_LOCA = m.grupo(QStringLiteral("C_CLI_LOCA"), QStringLiteral("Localização *"),
                               {{QStringLiteral("QSE"), QStringLiteral("1")},
                                {QStringLiteral("QSI"), QStringLiteral("2")},
                                {QStringLiteral("QIE"), QStringLiteral("3")},
                                {QStringLiteral("QII"), QStringLiteral("4")},
                                {QStringLiteral("Retroareolar"), QStringLiteral("5")},
                                {QStringLiteral("Prolongamento axilar"), QStringLiteral("6")}},
                               3);
    // These codes are not those of kTamanhoTumor on the next page: 3 means 5 to 10 cm here but
    // over 5 cm there, and 4 means over 10 cm here but "Não avaliável" there. The two lists cannot
    // be merged.
    DBRgp_C_CLI_TAMA = m.grupo(QStringLiteral("C_CLI_TAMA"), QStringLiteral("Tamanho *"),
                               {{QStringLiteral("Menor do que 2 cm"), QStringLiteral("1")},
                                {QStringLiteral("de 2 a 5 cm"), QStringLiteral("2")},
                                {QStringLiteral("de 5 a 10 cm"), QStringLiteral("3")},
                                {QStringLiteral("maior que 10 cm"), QStringLiteral("4")}},
                               2);
    // Uses the codes of a yes/no answer, 3 for the first label and 1 for the second, as the axilla
    // group further down does.
    DBRgp_C_CLI_DELI = m.grupo(QStringLiteral("C_CLI_DELI"), QStringLiteral("Delimitação"),
                               {{QStringLiteral("Bem delimitado"), QStringLiteral("3")},
                                {QStringLiteral("Mal delimitado"), QStringLiteral("1")}},
                               2);
    DBRgp_C_CLI_CONS = m.grupo(QStringLiteral("C_CLI_CONS"), QStringLiteral("Consistência"),
                               {{QStringLiteral("Cística"), QStringLiteral("1")},
                                {QStringLiteral("Elástica"), QStringLiteral("2")},
                                {QStringLiteral("Dura"), QStringLiteral("3")}},
                               3);
    DBRgp_C_CLI_ULCE = m.grupo(QStringLiteral("C_CLI_ULCE"), QStringLiteral("Ulceração"), kSimNao, 2);
    ln->addWidget(DBRgp_C_CLI_NODU, 0, 0);
    ln->addWidget(DBRgp_C_CLI_LOCA, 0, 1);
    ln->addWidget(DBRgp_C_CLI_TAMA, 1, 0);
    ln->addWidget(DBRgp_C_CLI_DELI, 1, 1);
    ln->addWidget(DBRgp_C_CLI_CONS, 2, 0);
    ln->addWidget(DBRgp_C_CLI_ULCE, 2, 1);
    l->addWidget(nodulo, 4, 0, 1, 2);

    DBRgp_C_CLI_EDEM = m.grupo(QStringLiteral("C_CLI_EDEM"), QStringLiteral("8- Edema cutâneo"), kSimNao, 2);
    DBRgp_C_CLI_PALP = m.grupo(QStringLiteral("C_CLI_PALP"), QStringLiteral("9- Palpação da axila"),
                               {{QStringLiteral("Com linfonodo palpável"), QStringLiteral("3")},
                                {QStringLiteral("Sem linfonodo palpável"), QStringLiteral("1")}},
                               2);
    l->addWidget(DBRgp_C_CLI_EDEM, 5, 0);
    l->addWidget(DBRgp_C_CLI_PALP, 5, 1);
    raiz->addWidget(anamnese);

    // Last of the page: Enter on leaving it goes on to the next page.
    auto* ld = new QHBoxLayout;
    Dtp_exame = m.data(R::CtlExame);
    ld->addWidget(m.rotulo(QStringLiteral("Data do Exame")));
    ld->addWidget(Dtp_exame);
    ld->addStretch();
    raiz->addLayout(ld);
    raiz->addStretch();

    // The position in this list is the index that clicaFamilia receives. It takes 0 and 1 for the
    // two "Sim" boxes, so the order must stay the same here and in the loop that fills the box.
    const QList<QCheckBox*> caixas{Chk_mae, Chk_irma, Chk_nao, Chk_naoSabe};
    for (int i = 0; i < caixas.size(); ++i)
        connect(caixas[i], &QCheckBox::clicked, this, [this, i] { clicaFamilia(i); });
    return p;
}

// Besides its controls, this page sets up two links: the adequacy answer opens or closes the
// reason text beside it, and the procedure feeds the malignancy rule, whose effects show on the
// later pages.
QWidget* TFrm_anatomopatologia::montaMacroscopico()
{
    const Montador m{this, m_dm.Tbl_anmvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    auto* lr = new QHBoxLayout;
    Dtp_recebido = m.data(R::CtlRecebido);
    DBEdt_C_RES_IDEN = m.texto(QStringLiteral("C_RES_IDEN"), 40);
    lr->addWidget(m.rotulo(QStringLiteral("Recebido em:")));
    lr->addWidget(Dtp_recebido);
    lr->addSpacing(12);
    lr->addWidget(m.rotulo(QStringLiteral("Identificação do material recebido:")));
    lr->addWidget(DBEdt_C_RES_IDEN, 1);
    l->addLayout(lr);

    // The stored codes run from 38 to 47 in the order of the list. A new option needs its own
    // code, whatever its place on screen.
    DBRgp_C_RES_PROC =
        m.grupo(QStringLiteral("C_RES_PROC"), QStringLiteral("Procedimento cirúrgico *"),
                {{QStringLiteral("Biópsia incisional"), QStringLiteral("38")},
                 {QStringLiteral("Biópsia excisional"), QStringLiteral("39")},
                 {QStringLiteral("Biópsia por agulha grossa (core biopsy)"), QStringLiteral("40")},
                 {QStringLiteral("Biópsia estereotáxica"), QStringLiteral("41")},
                 {QStringLiteral("Ressecção segmentar"), QStringLiteral("42")},
                 {QStringLiteral("Ressecção segmentar com esvaziamento axilar"), QStringLiteral("43")},
                 {QStringLiteral("Excisão de ductos principais"), QStringLiteral("44")},
                 {QStringLiteral("Mastectomia glandular"), QStringLiteral("45")},
                 {QStringLiteral("Mastectomia simples"), QStringLiteral("46")},
                 {QStringLiteral("Mastectomia radical e radical modificada"), QStringLiteral("47")}},
                2);
    l->addWidget(DBRgp_C_RES_PROC);

    auto* la = new QHBoxLayout;
    DBRgp_C_MAC_ADEQ = m.grupo(QStringLiteral("C_MAC_ADEQ"), QStringLiteral("Adequabilidade do Material"),
                               {{QStringLiteral("Satisfatória"), QStringLiteral("3")},
                                {QStringLiteral("Insatisfatória por"), QStringLiteral("1")}},
                               2);
    // Holds the reason that completes "Insatisfatória por", so aplicaAdequacao leaves it open only
    // while the group beside it has the value "1".
    DBEdt_C_MAC_DADE = m.texto(QStringLiteral("C_MAC_DADE"), 40);
    la->addWidget(DBRgp_C_MAC_ADEQ);
    la->addWidget(DBEdt_C_MAC_DADE, 1);
    l->addLayout(la);

    DBRgp_C_MAC_DOMI = m.grupo(QStringLiteral("C_MAC_DOMI"),
                               QStringLiteral("Tamanho do tumor (dimensão máxima tumor dominante)*"), kTamanhoTumor, 4);
    // Last of the page: Enter on leaving it goes on to the next page.
    DBRgp_C_MAC_SECU = m.grupo(QStringLiteral("C_MAC_SECU"),
                               QStringLiteral("Tamanho do tumor (dimensão máx.tumor secundário)"), kTamanhoTumor, 4);
    l->addWidget(DBRgp_C_MAC_DOMI);
    l->addWidget(DBRgp_C_MAC_SECU);
    l->addStretch();

    connect(DBRgp_C_MAC_ADEQ, &DBRadioGroup::valueChanged, this, [this] {
        // A value can also change while the screen is still hidden and a record is being loaded.
        // The rule is left out then, and prepararExame runs it once the unbound boxes match the
        // record.
        if (isVisible())
            aplicaAdequacao();
    });
    // the procedure decides the extension's enabling
    connect(DBRgp_C_RES_PROC, &DBRadioGroup::valueChanged, this, [this] {
        // The same guard matters more here: aplicaMalignidade ends by reading the lymph node
        // boxes, which may still show the previous exam until mostraCaixasLivres has run.
        if (isVisible())
            aplicaMalignidade();
    });
    return p;
}

// The benign lesions, the malignant type and the secondary type stand together here. A change of
// malignant type runs the rule at once, while the benign boxes wait until the focus leaves their
// group, through the watch set in montaTela.
QWidget* TFrm_anatomopatologia::montaMicroscopico()
{
    const Montador m{this, m_dm.Tbl_anmvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    Gbx_benigno = new QGroupBox(QStringLiteral("Lesão de caráter benigno"), this);
    Gbx_benigno->setObjectName(QStringLiteral("Gbx_benigno"));
    auto* lb = new QGridLayout(Gbx_benigno);
    // The order matters twice: it gives the place of each box in the grid, and the first one
    // receives the focus when Enter leaves the macroscopic page.
    benignas << m.caixa(QStringLiteral("C_BEM_SATIP"), QStringLiteral("Hiperplasia ductal ou lobular ") + QStringLiteral("sem atipias"))
             << m.caixa(QStringLiteral("C_BEM_DUCT"), QStringLiteral("Hiperplasia ductal com atipias"))
             << m.caixa(QStringLiteral("C_BEM_LOBU"), QStringLiteral("Hiperplasia lobular com atipias"))
             << m.caixa(QStringLiteral("C_BEM_ADEN"), QStringLiteral("Adinose. SOE"))
             << m.caixa(QStringLiteral("C_BEM_LESA"), QStringLiteral("Lesão esclerosante radial"))
             << m.caixa(QStringLiteral("C_BEM_CIST"), QStringLiteral("Condição fibrocística"))
             << m.caixa(QStringLiteral("C_BEM_FIBRO"), QStringLiteral("Fibroadenoma"))
             << m.caixa(QStringLiteral("C_BEM_SOLI"), QStringLiteral("Papiloma Solitário"))
             << m.caixa(QStringLiteral("C_BEM_MULT"), QStringLiteral("Papiloma múltiplo"))
             << m.caixa(QStringLiteral("C_BEM_PAPI"), QStringLiteral("Papilomatose florida do mamilo"))
             << m.caixa(QStringLiteral("C_BEM_MAST"), QStringLiteral("Mastite"));
    // Three boxes to a row: the eleventh, i = 10, lands in row 3, column 1. Row 4 is taken by the
    // "Outros" line below, so there is room for twelve boxes; a thirteenth would fall on that
    // line.
    for (int i = 0; i < benignas.size(); ++i)
        lb->addWidget(benignas[i], i / 3, i % 3);
    auto* lo = new QHBoxLayout;
    DBEdt_C_BEM_OUTR = m.texto(QStringLiteral("C_BEM_OUTR"), 15);
    lo->addWidget(m.rotulo(QStringLiteral("Outros")));
    lo->addWidget(DBEdt_C_BEM_OUTR, 1);
    DBRgp_C_BEM_MICRO = m.grupo(QStringLiteral("C_BEM_MICRO"), QStringLiteral("Microcalcificações"), kSimNao, 2);
    lo->addWidget(DBRgp_C_BEM_MICRO);
    lb->addLayout(lo, 4, 0, 1, 3);
    l->addWidget(Gbx_benigno);

    // Codes 70 to 80, in the order of the list. Clearing or changing this answer can close much of
    // the two following pages, through aplicaMalignidade.
    DBRgp_C_MAL_CARA = m.grupo(
        QStringLiteral("C_MAL_CARA"), QStringLiteral("Lesão de caráter neoplásico maligno(tipo predominante)"),
        {{QStringLiteral("Carcinoma intraductal (in situ) de baixo grau histológico"), QStringLiteral("70")},
         {QStringLiteral("Carcinoma intraductal (in situ) de alto grau histológico"), QStringLiteral("71")},
         {QStringLiteral("Carcinoma lobular in situ"), QStringLiteral("72")},
         {QStringLiteral("Doença de Paget do mamilo sem tumor associado"), QStringLiteral("73")},
         {QStringLiteral("Carcinoma ductal infiltrante"), QStringLiteral("74")},
         {QStringLiteral("Carcinoma ductal infiltrante com componente intraductal predominante"), QStringLiteral("75")},
         {QStringLiteral("Carcinoma lobular invasor"), QStringLiteral("76")},
         {QStringLiteral("Carcinoma tubular"), QStringLiteral("77")},
         {QStringLiteral("Carcinoma mucossecretor"), QStringLiteral("78")},
         {QStringLiteral("Carcinoma medular"), QStringLiteral("79")},
         {QStringLiteral("Outros"), QStringLiteral("80")}},
        2);
    l->addWidget(DBRgp_C_MAL_CARA);

    auto* ls = new QHBoxLayout;
    // The switch itself has no field. What remains in the record is the text in C_MAL_SECU, from
    // which mostraCaixasLivres works out the switch again.
    Rgp_secundario = m.chave(QStringLiteral("Rgp_secundario"), QStringLiteral("Tipo histológico associado secundário"),
                             &Rbt_secundarioSim, &Rbt_secundarioNao);
    DBEdt_C_MAL_SECU = m.texto(QStringLiteral("C_MAL_SECU"), 15);
    ls->addWidget(Rgp_secundario);
    ls->addWidget(m.rotulo(QStringLiteral("Especifique : ")));
    ls->addWidget(DBEdt_C_MAL_SECU, 1);
    l->addLayout(ls);
    l->addStretch();

    connect(DBRgp_C_MAL_CARA, &DBRadioGroup::valueChanged, this, [this] {
        if (isVisible())
            aplicaMalignidade();
    });
    // Bound to clicked, which Qt emits for the user's action and not for setChecked. Showing a
    // record or clearing the switch in code therefore does not run the rule on the field.
    for (QRadioButton* b : {Rbt_secundarioSim, Rbt_secundarioNao})
        connect(b, &QRadioButton::clicked, this,
                [this] { aplicaChave(Rgp_secundario, Rbt_secundarioNao, DBEdt_C_MAL_SECU, "C_MAL_SECU"); });
    // textEdited is emitted for typing, not when the control is filled from the record. Typing
    // ticks "Sim", but erasing the text again leaves the switch as it is. Blanks alone do not
    // count as a text.
    connect(DBEdt_C_MAL_SECU, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!t.trimmed().isEmpty())
            Rbt_secundarioSim->setChecked(true);
    });
    return p;
}

// Mamilo and Pele sit in the extension box but are enabled together with the aspects above them,
// not with the other three extension groups. segueTecla relies on this when it tests whether the
// pectoral muscle group is open.
QWidget* TFrm_anatomopatologia::montaContinuacaoI()
{
    const Montador m{this, m_dm.Tbl_anmvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    auto* asp = new QGridLayout;
    DBRgp_C_HIS_CENT =
        m.grupo(QStringLiteral("C_HIS_CENT"), QStringLiteral("Multicentricidade do Tumor"), kSimNaoAvaliavel, 3);
    DBRgp_C_HIS_FOCA =
        m.grupo(QStringLiteral("C_HIS_FOCA"), QStringLiteral("Multifocalidade do tumor"), kSimNaoAvaliavel, 3);
    DBRgp_C_HIS_GRAU = m.grupo(QStringLiteral("C_HIS_GRAU"), QStringLiteral("Grau histológico"),
                               {{QStringLiteral("I"), QStringLiteral("1")},
                                {QStringLiteral("II"), QStringLiteral("2")},
                                {QStringLiteral("III"), QStringLiteral("3")},
                                {QStringLiteral("Não Avaliável"), QStringLiteral("4")}},
                               4);
    DBRgp_C_HIS_VASC =
        m.grupo(QStringLiteral("C_HIS_VASC"), QStringLiteral("Infiltração Vascular"), kSimNaoAvaliavel, 3);
    DBRgp_C_HIS_NERV =
        m.grupo(QStringLiteral("C_HIS_NERV"), QStringLiteral("Infiltração Nervosa"), kSimNaoAvaliavel, 3);
    DBRgp_C_HIS_EMBO =
        m.grupo(QStringLiteral("C_HIS_EMBO"), QStringLiteral("Emobilização Linfática"), kSimNaoAvaliavel, 3);
    asp->addWidget(DBRgp_C_HIS_CENT, 0, 0);
    asp->addWidget(DBRgp_C_HIS_FOCA, 0, 1);
    asp->addWidget(DBRgp_C_HIS_GRAU, 1, 0);
    asp->addWidget(DBRgp_C_HIS_VASC, 1, 1);
    asp->addWidget(DBRgp_C_HIS_NERV, 2, 0);
    asp->addWidget(DBRgp_C_HIS_EMBO, 2, 1);
    l->addLayout(asp);

    auto* ext = new QGroupBox(QStringLiteral("Extensão do tumor"), this);
    auto* lx = new QGridLayout(ext);
    DBRgp_C_HIS_MAM = m.grupo(QStringLiteral("C_HIS_MAM"), QStringLiteral("Mamilo"), kSimNaoavaliavel, 3);
    // Adds codes 4 and 5 for ulceration to the usual 3/1/2. They share one field with the plain
    // answers, so "Com ulceração" is stored instead of "Sim", not beside it.
    DBRgp_C_HIS_PELE = m.grupo(QStringLiteral("C_HIS_PELE"), QStringLiteral("Pele"),
                               {{QStringLiteral("Sim"), QStringLiteral("3")},
                                {QStringLiteral("Não"), QStringLiteral("1")},
                                {QStringLiteral("Não avaliável"), QStringLiteral("2")},
                                {QStringLiteral("Com ulceração"), QStringLiteral("4")},
                                {QStringLiteral("Sem ulceração"), QStringLiteral("5")}},
                               3);
    DBRgp_C_HIS_MUSC = m.grupo(QStringLiteral("C_HIS_MUSC"), QStringLiteral("Músculo Peitoral"), kSimNaoavaliavel, 3);
    DBRgp_C_HIS_FASC = m.grupo(QStringLiteral("C_HIS_FASC"), QStringLiteral("Fáscia do Peitoral"), kSimNaoavaliavel, 3);
    // Last of the page: Enter on leaving it goes on to the next page.
    DBRgp_C_HIS_GRAD = m.grupo(QStringLiteral("C_HIS_GRAD"), QStringLiteral("Gradil Costal"), kSimNaoavaliavel, 3);
    lx->addWidget(DBRgp_C_HIS_MAM, 0, 0);
    lx->addWidget(DBRgp_C_HIS_PELE, 0, 1);
    lx->addWidget(DBRgp_C_HIS_MUSC, 1, 0);
    lx->addWidget(DBRgp_C_HIS_FASC, 1, 1);
    lx->addWidget(DBRgp_C_HIS_GRAD, 2, 0);
    l->addWidget(ext);
    l->addStretch();
    return p;
}

// Must be called after montaContinuacaoI, because its last step installs the event filter on the
// buttons of DBRgp_C_HIS_MAM, which that method creates.
QWidget* TFrm_anatomopatologia::montaContinuacaoII()
{
    const Montador m{this, m_dm.Tbl_anmvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    // Code and label order differ here as well: free margins are 1, affected ones 3 and "Não
    // avaliável" 2, though it is shown last.
    DBRgp_C_HIS_MARG = m.grupo(QStringLiteral("C_HIS_MARG"), QStringLiteral("Margens cirúrgicas"),
                               {{QStringLiteral("Livres (sem tumor detectável)"), QStringLiteral("1")},
                                {QStringLiteral("Comprometidas"), QStringLiteral("3")},
                                {QStringLiteral("Não avaliável"), QStringLiteral("2")}},
                               3);
    l->addWidget(DBRgp_C_HIS_MARG);

    Gbx_linfonodos = new QGroupBox(QStringLiteral("Linfonodos"), this);
    Gbx_linfonodos->setObjectName(QStringLiteral("Gbx_linfonodos"));
    auto* ll = new QGridLayout(Gbx_linfonodos);
    // This box and the next share one field: mostraCaixasLivres gets both ticks by decoding
    // C_HIS_LINFO. They also decide whether the number, coalescence and capsule controls are open.
    Chk_axilares = m.livre(QStringLiteral("Chk_axilares"), QStringLiteral("axilares"));
    Chk_supraclaviculares = m.livre(QStringLiteral("Chk_supraclaviculares"), QStringLiteral("supraclaviculares"));
    DBEdt_C_HIS_LINF = m.numero(QStringLiteral("C_HIS_LINF"), 2);
    // The stored value is a range code, not a count: no affected node is stored as 1, and one to
    // three nodes as 2. The number of nodes examined is a separate field, C_HIS_LINF.
    DBRgp_C_HIS_NLINF = m.grupo(QStringLiteral("C_HIS_NLINF"), QStringLiteral("Número de linfonodos comprometidos"),
                                {{QStringLiteral("0 (zero)"), QStringLiteral("1")},
                                 {QStringLiteral("De 1 a 3"), QStringLiteral("2")},
                                 {QStringLiteral("De 4 a 10"), QStringLiteral("3")},
                                 {QStringLiteral("Mais de 10"), QStringLiteral("4")}},
                                4);
    // The codes match kSimNaoAvaliavel, but "Não " carries a trailing blank in its label, here and
    // in the next group.
    DBRgp_C_HIS_COAL = m.grupo(QStringLiteral("C_HIS_COAL"), QStringLiteral("Presença de coalescência linfonodal"),
                               {{QStringLiteral("Sim"), QStringLiteral("3")},
                                {QStringLiteral("Não "), QStringLiteral("1")},
                                {QStringLiteral("Não Avaliável"), QStringLiteral("2")}},
                               3);
    DBRgp_C_HIS_EXTR = m.grupo(QStringLiteral("C_HIS_EXTR"), QStringLiteral("Extravasamento da cápsula linfonodal"),
                               {{QStringLiteral("Sim"), QStringLiteral("3")},
                                {QStringLiteral("Não "), QStringLiteral("1")},
                                {QStringLiteral("Não Avaliável"), QStringLiteral("2")}},
                               3);
    ll->addWidget(Chk_axilares, 0, 0);
    ll->addWidget(Chk_supraclaviculares, 0, 1);
    auto* lexa = new QHBoxLayout;
    lexa->addWidget(m.rotulo(QStringLiteral("Número de linfonodos examinados")));
    lexa->addWidget(DBEdt_C_HIS_LINF);
    lexa->addStretch();
    ll->addLayout(lexa, 0, 2);
    ll->addWidget(DBRgp_C_HIS_NLINF, 1, 0, 1, 3);
    ll->addWidget(DBRgp_C_HIS_COAL, 2, 0, 1, 2);
    ll->addWidget(DBRgp_C_HIS_EXTR, 2, 2);
    l->addWidget(Gbx_linfonodos);

    auto* rec = new QGroupBox(QStringLiteral("Receptores hormonais:"), this);
    auto* lrec = new QHBoxLayout(rec);
    DBRgp_C_HIS_RECES = m.grupo(QStringLiteral("C_HIS_RECES"), QStringLiteral("Receptor de estrógeno"), kReceptor, 3);
    DBRgp_C_HIS_RECPR =
        m.grupo(QStringLiteral("C_HIS_RECPR"), QStringLiteral("Receptor de progesterona"), kReceptor, 3);
    lrec->addWidget(DBRgp_C_HIS_RECES);
    lrec->addWidget(DBRgp_C_HIS_RECPR);
    l->addWidget(rec);

    auto* li = new QHBoxLayout;
    Rgp_imuno = m.chave(QStringLiteral("Rgp_imuno"), QStringLiteral("Outros estudos imuno-histoquímicos"),
                        &Rbt_imunoSim, &Rbt_imunoNao);
    // Open only when the malignancy rule allows it and "Não" is not checked; both
    // aplicaMalignidade and aplicaChave set this state.
    DBEdt_C_HIS_OUTHIS = m.texto(QStringLiteral("C_HIS_OUTHIS"), 15);
    li->addWidget(Rgp_imuno);
    li->addWidget(m.rotulo(QStringLiteral("Especifique : ")));
    li->addWidget(DBEdt_C_HIS_OUTHIS, 1);
    l->addLayout(li);

    auto* lobs = new QHBoxLayout;
    DBEdt_C_HIS_OBS = m.texto(QStringLiteral("C_HIS_OBS"), 70);
    lobs->addWidget(m.rotulo(QStringLiteral("Observações")));
    lobs->addWidget(DBEdt_C_HIS_OBS, 1);
    l->addLayout(lobs);

    auto* llib = new QHBoxLayout;
    // Unlike the other two dates, this one is not filled by mostraDatas, and gravar reads it as
    // text.
    Edt_liberacao = m.data(R::CtlLiberacao);
    llib->addWidget(m.rotulo(QStringLiteral("Data da Liberação do Resultado")));
    llib->addWidget(Edt_liberacao);
    llib->addStretch();
    l->addLayout(llib);

    // Last of the page: Enter on leaving it goes back to the first page.
    Gbx_responsavel = montaResponsavel(QStringLiteral("Responsavel pelo Resultado"), R::CtlPatologista, 40, 2);
    // Lets eventFilter catch Tab on the doctor combo, so that Tab as well as Enter returns to the
    // first page.
    DBLUC_patologista->installEventFilter(this);
    l->addWidget(Gbx_responsavel);
    l->addStretch();

    // A click reaches aplicaLinfonodos directly. Ticks changed in code do not emit clicked, so
    // aplicaMalignidade calls that method itself after it clears the boxes.
    for (QCheckBox* c : {Chk_axilares, Chk_supraclaviculares})
        connect(c, &QCheckBox::clicked, this, &TFrm_anatomopatologia::aplicaLinfonodos);
    // Works as the secondary type switch does, with C_HIS_OUTHIS as the stored text; typing in the
    // edit ticks "Sim" in the same way.
    for (QRadioButton* b : {Rbt_imunoSim, Rbt_imunoNao})
        connect(b, &QRadioButton::clicked, this,
                [this] { aplicaChave(Rgp_imuno, Rbt_imunoNao, DBEdt_C_HIS_OUTHIS, "C_HIS_OUTHIS"); });
    connect(DBEdt_C_HIS_OUTHIS, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!t.trimmed().isEmpty())
            Rbt_imunoSim->setChecked(true);
    });
    // Mamilo is left by Tab as well as by Enter (see eventFilter).
    for (QRadioButton* b : DBRgp_C_HIS_MAM->findChildren<QRadioButton*>())
        b->installEventFilter(this);
    return p;
}

// ---------------------------------------------------------------- rules of the controls

void TFrm_anatomopatologia::aplicaMalignidade()
{
    db::Table& a = *m_dm.Tbl_anmvd;
    // The rule gets the table first and the flags are asked for afterwards, so they describe the
    // record as the rule leaves it. With the two calls swapped, the controls could be opened or
    // closed for values that are no longer there.
    R::aplicarMalignidade(a);
    const R::Habilitacao h = R::malignidade(a);

    Rgp_secundario->setEnabled(h.secundario);
    // A closed switch loses its choice, so an old "Não" does not keep the text shut when the
    // secondary type becomes possible again.
    if (!h.secundario) {
        desmarca(Rbt_secundarioSim);
        desmarca(Rbt_secundarioNao);
        DBEdt_C_MAL_SECU->setEnabled(false);
    } else {
        // Only "Não" closes the text. With neither button checked it stays open, so that one can
        // type straight away and have "Sim" ticked.
        DBEdt_C_MAL_SECU->setEnabled(!Rbt_secundarioNao->isChecked());
    }

    // The last two groups belong to the extension box on screen, yet they follow the aspects flag.
    for (DBRadioGroup* g : {DBRgp_C_HIS_CENT, DBRgp_C_HIS_FOCA, DBRgp_C_HIS_GRAU, DBRgp_C_HIS_VASC, DBRgp_C_HIS_NERV,
                            DBRgp_C_HIS_EMBO, DBRgp_C_HIS_PELE, DBRgp_C_HIS_MAM})
        g->setEnabled(h.aspectos);
    // The list type is spelled out because the pointers are of different classes, and a plain
    // braced list could not settle on one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{DBRgp_C_HIS_RECES, DBRgp_C_HIS_RECPR, Rgp_imuno})
        w->setEnabled(h.receptores);
    DBEdt_C_HIS_OUTHIS->setEnabled(h.imunoTexto && !Rbt_imunoNao->isChecked());

    // The surgical margins and both lymph node boxes follow the extension flag too, although they
    // stand on the last page.
    for (QWidget* w : std::initializer_list<QWidget*>{DBRgp_C_HIS_MUSC, DBRgp_C_HIS_FASC, DBRgp_C_HIS_GRAD,
                                                      DBRgp_C_HIS_MARG, Chk_axilares, Chk_supraclaviculares})
        w->setEnabled(h.extensao);
    // Ticks have to be cleared by hand, as the boxes have no field whose emptying would show in
    // them.
    if (h.limpaExtensao) {
        Chk_axilares->setChecked(false);
        Chk_supraclaviculares->setChecked(false);
    }
    // Has to come last: it reads the two boxes, which the lines above may just have cleared, and
    // closes the controls that depend on them.
    aplicaLinfonodos();
}

void TFrm_anatomopatologia::aplicaLinfonodos()
{
    // The ticks come from the screen, not from the record. Called before mostraCaixasLivres for a
    // new exam, this would hand the previous exam's ticks to the rule together with the new
    // record.
    const R::Linfonodos l = linfonodos();
    R::aplicarLinfonodos(*m_dm.Tbl_anmvd, l);
    // One tick is enough: with only "axilares" checked, all four controls below are open; with
    // both boxes empty they are closed.
    const bool algum = l.axilares || l.supraclaviculares;
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBEdt_C_HIS_LINF, DBRgp_C_HIS_NLINF, DBRgp_C_HIS_COAL, DBRgp_C_HIS_EXTR})
        w->setEnabled(algum);
}

void TFrm_anatomopatologia::aplicaAdequacao()
{
    R::aplicarAdequacao(*m_dm.Tbl_anmvd);
    // The text is open for code "1" alone, so an unanswered group closes it just as "Satisfatória"
    // does.
    DBEdt_C_MAC_DADE->setEnabled(DBRgp_C_MAC_ADEQ->value() == QLatin1String("1"));
}

// Shared by both switches; the caller supplies the "Não" button, the text control and the name of
// the field that belongs to it. With "Não" checked the rule receives true and the text is closed;
// with "Sim" the rule receives false and the text is open.
void TFrm_anatomopatologia::aplicaChave(QGroupBox* chave, QRadioButton* nao, DBEdit* texto, const char* campo)
{
    Q_UNUSED(chave);
    R::aplicarChave(*m_dm.Tbl_anmvd, campo, nao->isChecked());
    texto->setEnabled(!nao->isChecked());
}

void TFrm_anatomopatologia::clicaFamilia(int indice)
{
    // the two "Sim" boxes go together; "Não" and "Não sabe" stand alone
    const int parceiro = indice == 0 ? 1 : indice == 1 ? 0 : 99;
    // Clicking "irmã", index 1, passes 0 as its partner, so "mãe" may stay ticked beside it.
    // Clicking "Não", index 2, passes 99, an index that none of the four boxes has. This comes
    // before familia() is read, so the code is made from the settled ticks.
    Exclusivo_Check(Gbx_familia, indice, parceiro);
    // kept in the record as it is ticked, so that showing the boxes again
    // (on activation) never loses a tick
    if (m_dm.Tbl_anmvd->editing())
        m_dm.Tbl_anmvd->fieldByName(QStringLiteral("C_CLI_PCANC")).setAsString(R::codigoFamilia(familia()));
}

void TFrm_anatomopatologia::mostraFamilia()
{
    // Trimmed so that blanks around the stored code do not keep familiaDe from recognising it.
    const QString codigo = m_dm.Tbl_anmvd->fieldByName(QStringLiteral("C_CLI_PCANC")).asString().trimmed();
    const R::Familia f = R::familiaDe(codigo);
    Chk_mae->setChecked(f.mae);
    Chk_irma->setChecked(f.irma);
    Chk_nao->setChecked(f.nao);
    Chk_naoSabe->setChecked(f.naoSabe);
    const bool sim = f.mae || f.irma;
    // The enabling has to be set here as well, because setChecked does not emit clicked and
    // clicaFamilia is not run. With "mãe" ticked, "irmã" stays open and the other two close; with
    // nothing ticked all four are open.
    Chk_mae->setEnabled(!(f.nao || f.naoSabe));
    Chk_irma->setEnabled(!(f.nao || f.naoSabe));
    // The box's own tick is left out of its condition, so a ticked "Não" stays enabled and can be
    // unticked.
    Chk_nao->setEnabled(!sim && !f.naoSabe);
    Chk_naoSabe->setEnabled(!sim && !f.nao);
}

// Brings the unbound boxes and switches in line with the current record. It does not run the
// rules: callers follow it with aplicaAdequacao and aplicaMalignidade, which need these ticks to
// be right.
void TFrm_anatomopatologia::mostraCaixasLivres()
{
    db::Table& a = *m_dm.Tbl_anmvd;
    mostraFamilia();
    const R::Linfonodos l = R::linfonodosDe(a.fieldByName(QStringLiteral("C_HIS_LINFO")).asString());
    Chk_axilares->setChecked(l.axilares);
    Chk_supraclaviculares->setChecked(l.supraclaviculares);
    // The switches are not stored: a text shows "Sim", none shows neither.
    desmarca(Rbt_secundarioSim);
    desmarca(Rbt_secundarioNao);
    desmarca(Rbt_imunoSim);
    desmarca(Rbt_imunoNao);
    // A field holding only blanks counts as no text. Both switches were cleared above, so a choice
    // made for another exam does not carry over, and a "Não" given earlier comes back as
    // unanswered.
    if (!a.fieldByName(QStringLiteral("C_MAL_SECU")).asString().trimmed().isEmpty())
        Rbt_secundarioSim->setChecked(true);
    if (!a.fieldByName(QStringLiteral("C_HIS_OUTHIS")).asString().trimmed().isEmpty())
        Rbt_imunoSim->setChecked(true);
}

RegrasAnatomopatologia::Familia TFrm_anatomopatologia::familia() const
{
    // Filled by position, so the order must follow the members of Familia: mother, sister, "Não",
    // "Não sabe".
    return {Chk_mae->isChecked(), Chk_irma->isChecked(), Chk_nao->isChecked(), Chk_naoSabe->isChecked()};
}

RegrasAnatomopatologia::Linfonodos TFrm_anatomopatologia::linfonodos() const
{
    return {Chk_axilares->isChecked(), Chk_supraclaviculares->isChecked()};
}

// ---------------------------------------------------------------- showing

void TFrm_anatomopatologia::prepararExame()
{
    // Shows an exam from the start. The boxes are loaded before the rules, which read them, and
    // the rules run after Controla_tela so that their enabling is applied on top of what it sets.
    db::Table* a = m_dm.Tbl_anmvd;
    mostraCabecalho();
    // Takes the release date as stored, before anything on the screen can change it.
    m_liberacaoGravada = a->fieldByName(QStringLiteral("D_LIBERA")).asDate();

    Controla_tela(true);
    mostraCaixasLivres();
    aplicaAdequacao();
    aplicaMalignidade();
    mostraDatas();
    Edt_liberacao->calendar()->setSelectedDate(Clock::today());
    Pgc_exame->setCurrentIndex(R::PagClinicos);
    aoAtivar(true);
    // Comes after the change of tab, since a control on a hidden page cannot take the focus at
    // once. It goes to the first option, whichever one is chosen.
    DBRgp_C_CLI_TIPO->option(0)->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- states and commands

bool TFrm_anatomopatologia::confereDatas()
{
    // Checks in page order and stops at the first bad date, so with both invalid the user hears of
    // the exam date first. The release date is not checked here.
    for (DBDateEdit* d : {Dtp_exame, Dtp_recebido}) {
        if (!d->date().isValid()) {
            Msg_Erro(QStringLiteral("Data Inválida"));
            // The page is brought to the front first, so that the control is visible when it gets
            // the focus.
            Pgc_exame->setCurrentIndex(d == Dtp_exame ? R::PagClinicos : R::PagMacroscopico);
            focaControle(d);
            return false;
        }
    }
    return true;
}

TelaResultadoComum::Gravacao TFrm_anatomopatologia::gravar()
{
    // Gathers what the bound controls do not put in the record by themselves: dates, family and
    // lymph node ticks. The switches are left out, because the texts beside them are what is
    // stored.
    R::Entrada e;
    e.exame = Dtp_exame->date();
    e.recebido = Dtp_recebido->date();
    // Goes as the text on screen rather than as a date, together with whether the release is
    // enabled at all, so the rules can weigh both.
    e.liberacao = Edt_liberacao->text();
    e.liberacaoHabilitada = liberacaoHabilitada();
    e.familia = familia();
    e.linfonodos = linfonodos();
    return gravacao(m_regras.salvar(e));
}

void TFrm_anatomopatologia::mostraDatas()
{
    mostraData(Dtp_exame, QStringLiteral("D_ANA_EXAME"));
    mostraData(Dtp_recebido, QStringLiteral("D_RES_DTRED"));
}

void TFrm_anatomopatologia::reexibir()
{
    // Same order as in prepararExame, boxes before rules, but without touching the page or the
    // focus, so the user stays where they were.
    mostraDatas();
    mostraCaixasLivres();
    aplicaAdequacao();
    aplicaMalignidade();
}

void TFrm_anatomopatologia::aposAlterar()
{
    // The free boxes are not reloaded here; aplicaMalignidade works with the ticks already on
    // screen.
    mostraDatas();
    aplicaMalignidade();
}

// Reading the family answer back is harmless while editing because clicaFamilia has already
// written each tick to C_CLI_PCANC.
void TFrm_anatomopatologia::aposAtivar(bool) { mostraFamilia(); }

// the release and doctor page stays enabled in both states
bool TFrm_anatomopatologia::paginaSempreAtiva(int pagina) const { return pagina == R::PagContII; }

bool TFrm_anatomopatologia::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return m_regras.preparaLaudo(editando, chave);
}

print::PageModel TFrm_anatomopatologia::laudo() { return TFrm_rpt_rel_laud_anat::gerar(m_dm); }

void TFrm_anatomopatologia::abrirAjuda() { Ajuda::abrirContexto(this, kContextoAjuda); }

// Passing false opens every jump in segueTecla, whereas Tab gets only the first two.
bool TFrm_anatomopatologia::teclaEnter(QWidget* atual) { return segueTecla(atual, false); }

void TFrm_anatomopatologia::limparOpcao(QRadioButton* botao)
{
    // A switch has no field, so clearing it on screen is enough. Other radio buttons go through
    // Alterna_Radio.
    if (botao->parentWidget() == Rgp_secundario || botao->parentWidget() == Rgp_imuno) {
        desmarca(botao);
    } else {
        Alterna_Radio(botao);
    }
    // Needed for the switches too: once "Não" is cleared, the text beside it opens again if the
    // flags allow it.
    aplicaMalignidade();
}

// ---------------------------------------------------------------- keys and menu

bool TFrm_anatomopatologia::segueTecla(QWidget* atual, bool tab)
{
    // No control has the focus, so there is nothing to move on from and the key is left to the
    // caller.
    if (!atual)
        return false;
    // The focus usually sits on a radio button or an inner part of a control, so descendants count
    // as well as the control itself.
    auto dentro = [atual](QWidget* w) { return w == atual || w->isAncestorOf(atual); };
    // Changes the page before focusing, as the target is hidden until then. It always returns
    // true, which lets each case below end in one statement and report the key as used.
    auto vai = [this](int pagina, QWidget* alvo) {
        Pgc_exame->setCurrentIndex(pagina);
        focaControle(alvo);
        return true;
    };
    // Leaving the doctor (by Enter or Tab) goes back to the first page.
    if (dentro(Gbx_responsavel))
        return vai(R::PagClinicos, DBRgp_C_CLI_TIPO);
    // Mamilo with the pectoral muscle disabled ends the first "Cont." page.
    if (dentro(DBRgp_C_HIS_MAM) && !DBRgp_C_HIS_MUSC->isEnabled())
        return vai(R::PagContII, DBRgp_C_HIS_MARG->isEnabled() ? static_cast<QWidget*>(DBRgp_C_HIS_MARG)
                                                                : static_cast<QWidget*>(DBEdt_C_HIS_OBS));
    // Tab takes part only in the two jumps above; elsewhere it keeps its normal order. The cases
    // below are for Enter.
    if (tab)
        return false;
    if (dentro(Dtp_exame))
        return vai(R::PagMacroscopico, Dtp_recebido);
    // The first benign box is the top left one of the microscopic page.
    if (dentro(DBRgp_C_MAC_SECU))
        return vai(R::PagMicroscopico, benignas.first());
    // The malignant type ends the page only when the secondary switch is closed. While it is open,
    // Enter there matches no case and returns false, leaving the move to the caller.
    if (dentro(Rgp_secundario) || dentro(DBEdt_C_MAL_SECU) || (dentro(DBRgp_C_MAL_CARA) && !Rgp_secundario->isEnabled())) {
        // with the aspects disabled the first "Cont." page has nothing to answer
        if (!DBRgp_C_HIS_FOCA->isEnabled())
            return vai(R::PagContII, DBRgp_C_HIS_MARG->isEnabled() ? static_cast<QWidget*>(DBRgp_C_HIS_MARG)
                                                                    : static_cast<QWidget*>(DBEdt_C_HIS_OBS));
        return vai(R::PagContI, DBRgp_C_HIS_CENT);
    }
    // The margins can be closed by the extension flag, and a disabled control cannot take the
    // focus. The observations line is the fallback because no rule in this class closes it.
    if (dentro(DBRgp_C_HIS_GRAD))
        return vai(R::PagContII, DBRgp_C_HIS_MARG->isEnabled() ? static_cast<QWidget*>(DBRgp_C_HIS_MARG)
                                                                : static_cast<QWidget*>(DBEdt_C_HIS_OBS));
    return false;
}

bool TFrm_anatomopatologia::eventFilter(QObject* watched, QEvent* event)
{
    // Serves the controls this class installs itself on: the Mamilo buttons and the doctor combo.
    // Tab must come without modifiers, and Shift+Tab arrives in Qt as a different key, so going
    // backwards keeps its normal order. Returning true swallows the key; otherwise the focus would
    // move again from the new control.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier && w && segueTecla(w, true))
            return true;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && w && segueTecla(w, false))
            return true;
    }
    // Keys that caused no jump, and events of other kinds, still pass through the base class
    // filter.
    return TelaResultadoComum::eventFilter(watched, event);
}

} // namespace zentra
