/*
 * Builds the mammography result screen of six pages and keeps its controls in step with the
 * current record of Tbl_mamvd. Many controls are bound to a field of that table; the side boxes,
 * the typed ages, the radiotherapy years and the exam and release dates are not, so they are
 * filled from the record when an exam is shown and handed to m_regras.salvar by gravar. When an
 * answer changes, a static rule of RegrasMamografia usually adjusts the record first, and then an
 * aplica method opens or closes the dependent controls. The aplica methods read the controls and
 * not the record, so they have to run after the values are on the screen. The screen must be fully
 * built before prepararExame or a page change runs, because both touch controls of several pages.
 */
#include "exams/TFrm_Mamografia.h"

#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/LaudoMamografia.h"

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

using R = RegrasMamografia;

// The star lets an empty text pass, so an age or a year can be erased again after it has been
// typed.
const QRegularExpression kDigitos(QStringLiteral("\\d*"));

// Small factory used by the page builders. It borrows both pointers: the widgets it makes are
// children of dono, so Qt deletes them, and a Montador can be a local that ends with the builder.
// Layouts may later move a widget into a group box or a page.
struct Montador {
    QWidget* dono;
    db::Dataset* tabela;

    // A radio group with the field's options.
    DBRadioGroup* grupo(const QString& campo, const QString& titulo, int colunas) const
    {
        auto* g = new DBRadioGroup(titulo, dono);
        g->setObjectName(QStringLiteral("DBRgp_") + campo);
        // The options go in before the group is bound to its field, so that a value coming from
        // the record has its option to match.
        for (const auto& o : R::opcoes(campo))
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
    // A digits-only input bound to the field. The width follows the font: with max 4 and a digit 8
    // pixels wide it is (4 + 2) * 8 + 16 = 64 pixels. The validator is a child of the input and is
    // deleted with it.
    DBEdit* numero(const QString& campo, int max) const
    {
        auto* e = new DBEdit(dono);
        e->setObjectName(QStringLiteral("DBEdt_") + campo);
        e->setDataSource(tabela, campo);
        e->setMaxChars(max);
        e->setValidator(new QRegularExpressionValidator(kDigitos, e));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (max + 2) + 16);
        return e;
    }
    // Same look as numero but bound to no field: the value appears through mostraIdades or
    // mostraLados and goes back through gravar. A new input made with this needs both, or what is
    // typed in it is lost.
    QLineEdit* livre(const QString& nome, int max) const
    {
        auto* e = new QLineEdit(dono);
        e->setObjectName(nome);
        e->setMaxLength(max);
        e->setValidator(new QRegularExpressionValidator(kDigitos, e));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (max + 2) + 16);
        return e;
    }
    QLabel* rotulo(const QString& t) const { return new QLabel(t, dono); }
    // Returns the date box unbound; a caller that wants it tied to a field calls setDataSource
    // itself, as is done for Dtp_dum. The width is measured on a text one digit longer than a full
    // date.
    DBDateEdit* data(const QString& nome) const
    {
        auto* d = new DBDateEdit(dono);
        d->setObjectName(nome);
        d->setMaximumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 48);
        return d;
    }
};

// True when the focus is on w itself or on something inside it, such as one option of a radio
// group. A null w gives false, so a control that was not created never matches.
bool dentroDe(QWidget* atual, QWidget* w) { return w && (w == atual || w->isAncestorOf(atual)); }

} // namespace

// The base class receives the same Tbl_mamvd that the page builders bind their controls to, so
// both work on one record.
TFrm_Mamografia::TFrm_Mamografia(TDm_ZENTRA& dm, QWidget* parent)
    : TelaResultadoComum(dm, dm.Tbl_mamvd, parent), m_regras(dm)
{
    m_prefixoConselho = QStringLiteral("CRM: ");
    setWindowTitle(QStringLiteral("Mamografia"));
    montaTela();
}

// ---------------------------------------------------------------- building

void TFrm_Mamografia::montaTela()
{
    auto* raiz = new QVBoxLayout(this);

    Pgc_exame = new QTabWidget(this);
    // every page name in sight: the window is as wide as the page names
    Pgc_exame->setUsesScrollButtons(false);
    Pgc_exame->setObjectName(QStringLiteral("Pgc_exame"));
    raiz->addWidget(Pgc_exame, 1);
    // Widgets are created page by page in their tab order.
    Pgc_exame->addTab(montaSolicitante(), QStringLiteral("Dados da Anamnese (Unidade Solicitante)"));
    Pgc_exame->addTab(montaIndicacao(), QStringLiteral("Indicação Clínica"));
    Pgc_exame->addTab(montaRadiologico(), QStringLiteral("Dados Anamnese (Unidade Radiológico)"));
    Pgc_exame->addTab(montaAchado(), QStringLiteral("Achado Radiológico"));
    Pgc_exame->addTab(montaAchadoCont(), QStringLiteral("Achado Radiológico - (cont)"));
    Pgc_exame->addTab(montaConclusao(), QStringLiteral("Conclusão Diagnóstica"));
    // Connected after the pages are added: adding the first page already changes the current
    // index, and aoMudarPagina would then reach controls of pages not yet created.
    connect(Pgc_exame, &QTabWidget::currentChanged, this, &TFrm_Mamografia::aoMudarPagina);

    // the exam, the laboratory and the patient at the bottom
    montaCabecalho();
    montaComandos(QStringLiteral("SBTN_Exame"), QStringLiteral("Novo "), true);
    // Comes after the pages because it searches the screen for its radio groups; a group created
    // later would not get the focus handling.
    montaFoco();
}

// Builds one question answered with check boxes for two sides or two relatives. The boxes are not
// bound to a field: mostraLados decodes the stored code into them and gravar reads them back.
// Without comNaoSabe the fourth box stays null, and code using the group has to test for that.
TFrm_Mamografia::GrupoLados TFrm_Mamografia::montaLados(const QString& nome, const QString& titulo,
                                                        const QString& primeiro, const QString& segundo,
                                                        bool comNaoSabe)
{
    GrupoLados g;
    g.grupo = new QGroupBox(titulo, this);
    g.grupo->setObjectName(nome);
    auto* l = new QHBoxLayout(g.grupo);
    g.primeiro = new QCheckBox(primeiro, g.grupo);
    g.segundo = new QCheckBox(segundo, g.grupo);
    g.nao = new QCheckBox(QStringLiteral("Não"), g.grupo);
    l->addWidget(g.primeiro);
    l->addWidget(g.segundo);
    l->addWidget(g.nao);
    if (comNaoSabe) {
        g.naoSabe = new QCheckBox(QStringLiteral("Não sabe"), g.grupo);
        l->addWidget(g.naoSabe);
    }
    l->addStretch();
    // The two "Sim" boxes go together; any other box is exclusive.
    QGroupBox* grupo = g.grupo;
    // The optional box stands last, so leaving it out does not shift the indexes of the other
    // three.
    const QList<QCheckBox*> caixas{g.primeiro, g.segundo, g.nao, g.naoSabe};
    for (int i = 0; i < caixas.size(); ++i) {
        if (!caixas[i])
            continue;
        // Box 0 is paired with 1 and box 1 with 0; boxes 2 and 3 get 99, which is no index in the
        // list and so means no partner.
        const int parceiro = i == 0 ? 1 : i == 1 ? 0 : 99;
        // Uses clicked, which Qt sends for the user's action and not for setChecked. That is why
        // mostraLados, which sets the boxes from the record, must also set their enabled states
        // itself.
        connect(caixas[i], &QCheckBox::clicked, grupo, [grupo, i, parceiro] { Exclusivo_Check(grupo, i, parceiro); });
    }
    return g;
}

QWidget* TFrm_Mamografia::montaSolicitante()
{
    const Montador m{this, m_dm.Tbl_mamvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    nodulo = montaLados(QStringLiteral("Gbx_nodulo"), QStringLiteral("1- Tem nódulo ou caroço na mama?"),
                        QStringLiteral("Sim, mama direita"), QStringLiteral("Sim, mama esquerda"), false);
    l->addWidget(nodulo.grupo);
    // The object name comes from a constant of RegrasMamografia, so the rules and the screen share
    // one spelling of it. The same is done for the exam date, the first-period age, the release
    // date and the doctor.
    parentes = montaLados(R::CtlParentes,
                          QStringLiteral("2- Mãe ou irmã têm ou tiveram câncer de mama antes dos 50 anos? *"),
                          QStringLiteral("Sim, mãe"), QStringLiteral("Sim, irmã"), true);
    l->addWidget(parentes.grupo);
    DBRgp_C_ANM_PREV = m.grupo(QStringLiteral("C_ANM_PREV"),
                               QStringLiteral("3- Fez exame preventivo (Papanicolaou) nos últimos 3 anos? *"),
                               3);
    l->addWidget(DBRgp_C_ANM_PREV);
    DBRgp_C_ANM_PALPM = m.grupo(QStringLiteral("C_ANM_PALPM"), QStringLiteral("4- Palpa suas mamas (auto exame) todo mês ?"), 2);
    l->addWidget(DBRgp_C_ANM_PALPM);
    DBRgp_C_ANM_EXAP = m.grupo(
        QStringLiteral("C_ANM_EXAP"),
        QStringLiteral("5- Antes desta consulta, teve suas mamas examinadas por um profissional de saúde?"),
        2);
    l->addWidget(DBRgp_C_ANM_EXAP);
    // Last of the page: Enter on leaving it goes on to the next page.
    Gbx_filhos = new QGroupBox(QStringLiteral("6- Que idade você tinha quando teve seu primeiro filho?"), this);
    Gbx_filhos->setObjectName(QStringLiteral("Gbx_filhos"));
    auto* lf = new QHBoxLayout(Gbx_filhos);
    DBEdt_C_ANM_FILH = m.numero(QStringLiteral("C_ANM_FILH"), 2);
    Chk_sem_filhos = new QCheckBox(QStringLiteral("Não teve filhos"), this);
    Chk_sem_filhos->setObjectName(QStringLiteral("Chk_sem_filhos"));
    lf->addWidget(DBEdt_C_ANM_FILH);
    lf->addWidget(m.rotulo(QStringLiteral("anos")));
    lf->addWidget(Chk_sem_filhos);
    lf->addStretch();
    l->addWidget(Gbx_filhos);
    l->addStretch();

    // Having no children is stored as age "0" in C_ANM_FILH; unticking empties the age and opens
    // the input again. The signal is clicked on purpose: prepararExame unticks the box for each
    // exam shown, and with toggled that could wipe the stored age.
    connect(Chk_sem_filhos, &QCheckBox::clicked, this, [this](bool marcado) {
        db::Table& mam = *m_dm.Tbl_mamvd;
        // The field is written only while the record is in edit or insert; the input is updated
        // either way.
        if (mam.editing())
            mam.fieldByName(QStringLiteral("C_ANM_FILH")).setAsString(marcado ? QStringLiteral("0") : QString());
        DBEdt_C_ANM_FILH->setText(marcado ? QStringLiteral("0") : QString());
        DBEdt_C_ANM_FILH->setEnabled(!marcado);
    });
    return p;
}

QWidget* TFrm_Mamografia::montaIndicacao()
{
    const Montador m{this, m_dm.Tbl_mamvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    DBRgp_C_CLI_SOLIC = m.grupo(QStringLiteral("C_CLI_SOLIC"), QStringLiteral("Tipo de Solicitação"),
                                3);
    l->addWidget(DBRgp_C_CLI_SOLIC);
    auto* lados = new QHBoxLayout;
    // Both sides come from one pattern, with the side's letter put into the field name:
    // C_CLI_%1NOD gives C_CLI_DNOD for the right and C_CLI_ENOD for the left. The controls are
    // then stored in the members of their side, which the aplica methods use.
    for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')}) {
        const bool d = lado == QLatin1Char('D');
        auto* g = new QGroupBox(d ? QStringLiteral("Lado Direito") : QStringLiteral("Lado Esquerdo"), this);
        auto* lg = new QVBoxLayout(g);
        const QString x = QString(lado);
        auto* lesp = m.caixa(QStringLiteral("C_CLI_%1LESP").arg(x), QStringLiteral("Lesão papilar"));
        auto* des = m.grupo(QStringLiteral("C_CLI_%1DES").arg(x), QStringLiteral("Descarga pamilar espontânea"),
                            2);
        auto* nod = m.caixa(QStringLiteral("C_CLI_%1NOD").arg(x), QStringLiteral("Nódulo/tumor/espessamento"));
        auto* loc = m.grupo(QStringLiteral("C_CLI_%1LOC").arg(x), QStringLiteral("Localização"), 3);
        auto* lins = m.grupo(QStringLiteral("C_CLI_%1LINS").arg(x), QStringLiteral("Linfonodo suspeito"),
                             2);
        for (QWidget* w : std::initializer_list<QWidget*>{lesp, des, nod, loc, lins})
            lg->addWidget(w);
        (d ? DBChk_C_CLI_DLESP : DBChk_C_CLI_ELESP) = lesp;
        (d ? DBRgp_C_CLI_DDES : DBRgp_C_CLI_EDES) = des;
        (d ? DBChk_C_CLI_DNOD : DBChk_C_CLI_ENOD) = nod;
        (d ? DBRgp_C_CLI_DLOC : DBRgp_C_CLI_ELOC) = loc;
        (d ? DBRgp_C_CLI_DLINS : DBRgp_C_CLI_ELINS) = lins;
        lados->addWidget(g);
        // Uses toggled, which also fires when code changes the box, so the location list follows a
        // value loaded from the record. The rule runs on the record before the controls are opened
        // or closed. The side is captured by value because the loop variable is gone when the
        // signal arrives.
        connect(nod, &QCheckBox::toggled, this, [this, lado] {
            RegrasMamografia::aplicarNoduloClinico(*m_dm.Tbl_mamvd, lado);
            aplicaNodulosClinicos();
        });
    }
    l->addLayout(lados);
    // Last of the page: Enter on leaving it goes on to the next page.
    auto* ld = new QHBoxLayout;
    // Not bound to a field: mostraDataExame fills it from D_MAM_EXAME, confereDatas checks it and
    // gravar passes it on as a date.
    Dtp_exame = m.data(R::CtlExame);
    ld->addWidget(m.rotulo(QStringLiteral("Data do Exame")));
    ld->addWidget(Dtp_exame);
    ld->addStretch();
    l->addLayout(ld);
    l->addStretch();

    // The request type decides on the fields of both sides, so this one connection serves the
    // whole page.
    connect(DBRgp_C_CLI_SOLIC, &DBRadioGroup::valueChanged, this, [this] {
        RegrasMamografia::aplicarSolicitacao(*m_dm.Tbl_mamvd);
        aplicaSolicitacao();
    });
    return p;
}

QWidget* TFrm_Mamografia::montaRadiologico()
{
    const Montador m{this, m_dm.Tbl_mamvd};
    auto* p = new QWidget;
    auto* l = new QGridLayout(p);

    auto* gm = new QGroupBox(this);
    auto* lm = new QHBoxLayout(gm);
    DBRgp_C_RAD_MAM = m.grupo(QStringLiteral("C_RAD_MAM"), QStringLiteral("9- Fez mamografia alguma vez ?  *"), 3);
    DBEdt_C_RAD_MAMA = m.numero(QStringLiteral("C_RAD_MAMA"), 4);
    DBEdt_C_RAD_MAMM = m.numero(QStringLiteral("C_RAD_MAMM"), 2);
    lm->addWidget(DBRgp_C_RAD_MAM, 1);
    lm->addWidget(m.rotulo(QStringLiteral("Quando ?")));
    lm->addWidget(m.rotulo(QStringLiteral("ano")));
    lm->addWidget(DBEdt_C_RAD_MAMA);
    lm->addWidget(m.rotulo(QStringLiteral("mês")));
    lm->addWidget(DBEdt_C_RAD_MAMM);
    l->addWidget(gm, 0, 0, 1, 2);

    auto* gme = new QGroupBox(QStringLiteral("10- Que idade você tinha quando teve a primeira mestruação/regra ? *"), this);
    auto* lme = new QHBoxLayout(gme);
    // The typed age and the option list beside it are two ways to answer the same question, and
    // both belong to C_RAD_MESTR. The list is bound to the field, the age is not; aplicaIdades
    // keeps them from being used together. Edt_menopausa and C_RAD_MENOP work the same way.
    Edt_menarca = m.livre(R::CtlMenarca, 2);
    DBRgp_C_RAD_MESTR = m.grupo(QStringLiteral("C_RAD_MESTR"), QString(),
                                2);
    lme->addWidget(Edt_menarca);
    lme->addWidget(m.rotulo(QStringLiteral("anos")));
    lme->addWidget(DBRgp_C_RAD_MESTR, 1);
    l->addWidget(gme, 1, 0, 1, 2);

    auto* gd = new QGroupBox(QStringLiteral("11- Data da última mestruação/regra: "), this);
    auto* ld = new QHBoxLayout(gd);
    Dtp_dum = m.data(QStringLiteral("Dtp_dum"));
    // Unlike the exam and release dates, this one is bound to its field, so gravar does not
    // collect it.
    Dtp_dum->setDataSource(m_dm.Tbl_mamvd, QStringLiteral("D_RAD_DUM"));
    Chk_dum = new QCheckBox(QStringLiteral("Não sabe/não lembra"), this);
    Chk_dum->setObjectName(QStringLiteral("Chk_dum"));
    ld->addWidget(Dtp_dum);
    ld->addWidget(Chk_dum);
    ld->addStretch();
    l->addWidget(gd, 2, 0);

    auto* gmn = new QGroupBox(QStringLiteral("12- Que idade você tinha na menopausa (última regra)?"), this);
    auto* lmn = new QHBoxLayout(gmn);
    Edt_menopausa = m.livre(QStringLiteral("Edt_menopausa"), 2);
    DBRgp_C_RAD_MENOP = m.grupo(QStringLiteral("C_RAD_MENOP"), QString(),
                                2);
    lmn->addWidget(Edt_menopausa);
    lmn->addWidget(m.rotulo(QStringLiteral("anos")));
    lmn->addWidget(DBRgp_C_RAD_MENOP, 1);
    l->addWidget(gmn, 2, 1);

    DBRgp_C_RAD_GRAV = m.grupo(QStringLiteral("C_RAD_GRAV"), QStringLiteral("13- Você está grávida ?"), 3);
    DBRgp_C_RAD_HORM = m.grupo(QStringLiteral("C_RAD_HORM"),
                               QStringLiteral("14- Usa hormônio / remédio para tratar menopausa ?"), 3);
    l->addWidget(DBRgp_C_RAD_GRAV, 3, 0);
    l->addWidget(DBRgp_C_RAD_HORM, 3, 1);

    auto* gc = new QGroupBox(QStringLiteral("15 - Fez cirurgia de mama? Em que ano?"), this);
    auto* lc = new QGridLayout(gc);
    DBChk_C_RAD_CIRUR = m.caixa(QStringLiteral("C_RAD_CIRUR"), QStringLiteral("Não fez cirurgia"));
    // The box is a negative: ticked stores "1" and means that no surgery was done, which is why
    // aplicaCirurgia closes the years when it is ticked.
    DBChk_C_RAD_CIRUR->setValues(QStringLiteral("1"), QStringLiteral("0"));
    lc->addWidget(DBChk_C_RAD_CIRUR, 0, 0, 1, 5);
    lc->addWidget(m.rotulo(QStringLiteral("Direita")), 1, 1);
    lc->addWidget(m.rotulo(QStringLiteral("Esquerda")), 1, 2);
    const QList<QPair<QString, QString>> cirurgias{{QStringLiteral("Biópsia"), QStringLiteral("BIO")},
                                                   {QStringLiteral("Conservadora"), QStringLiteral("CONS")},
                                                   {QStringLiteral("Dissecção axilar"), QStringLiteral("DISS")},
                                                   {QStringLiteral("Mastectomia"), QStringLiteral("MAST")},
                                                   {QStringLiteral("Plástica"), QStringLiteral("PLAS")}};
    // Row 0 holds the box and row 1 the side headings, so the operations start at row 2: the
    // biopsy (i = 0) has C_RAD_BIOD at row 2, column 1 and C_RAD_BIOE at column 2, and the last
    // operation ends at row 6.
    for (int i = 0; i < cirurgias.size(); ++i) {
        lc->addWidget(m.rotulo(cirurgias[i].first), i + 2, 0);
        for (int lado = 0; lado < 2; ++lado) {
            DBEdit* e = m.numero(QStringLiteral("C_RAD_") + cirurgias[i].second + (lado ? QLatin1Char('E') : QLatin1Char('D')), 4);
            // The ten year inputs are also kept in anosCirurgia, so that aplicaCirurgia can open
            // or close them together without naming each. Another operation added to the list
            // above is covered by that loop as well.
            anosCirurgia << e;
            lc->addWidget(e, i + 2, lado + 1);
        }
    }
    // Columns 0 to 2 hold the labels and inputs; the empty column 3 takes the spare width, so the
    // years stay beside their labels.
    lc->setColumnStretch(3, 1);
    l->addWidget(gc, 4, 0);

    // Last of the page: Enter on leaving it goes on to the next page.
    radioterapia = montaLados(QStringLiteral("Gbx_radioterapia"), QStringLiteral("16- Fez radioterapia na mama? Em que ano?"),
                              QStringLiteral("Sim, mama direita"), QStringLiteral("Sim, mama esquerda"), true);
    // The cast relies on montaLados giving its group a QHBoxLayout; changing the layout there
    // means changing this line too.
    auto* lr = static_cast<QHBoxLayout*>(radioterapia.grupo->layout());
    auto* anos = new QGridLayout;
    Edt_rad_dir = m.livre(QStringLiteral("Edt_rad_dir"), 4);
    Edt_rad_esq = m.livre(QStringLiteral("Edt_rad_esq"), 4);
    Edt_rad_dir->setParent(radioterapia.grupo);
    Edt_rad_esq->setParent(radioterapia.grupo);
    anos->addWidget(m.rotulo(QStringLiteral("Direita")), 0, 0);
    anos->addWidget(Edt_rad_dir, 0, 1);
    anos->addWidget(m.rotulo(QStringLiteral("Esquerda")), 1, 0);
    anos->addWidget(Edt_rad_esq, 1, 1);
    // The layout holds four boxes and the closing stretch, five items, so the years go in at index
    // 4: after the boxes and before the stretch, which would otherwise push them to the far edge.
    lr->insertLayout(lr->count() - 1, anos);
    // the year inputs come after the boxes
    QWidget::setTabOrder(radioterapia.naoSabe, Edt_rad_dir);
    QWidget::setTabOrder(Edt_rad_dir, Edt_rad_esq);
    l->addWidget(radioterapia.grupo, 4, 1);
    l->setRowStretch(5, 1);

    connect(DBRgp_C_RAD_MAM, &DBRadioGroup::valueChanged, this, [this] {
        RegrasMamografia::aplicarMamografiaAnterior(*m_dm.Tbl_mamvd);
        aplicaMamografiaAnterior();
    });
    // Four signals lead to one method, because a change in either the age or the option affects
    // what is open on the other side.
    connect(Edt_menarca, &QLineEdit::textChanged, this, &TFrm_Mamografia::aplicaIdades);
    connect(Edt_menopausa, &QLineEdit::textChanged, this, &TFrm_Mamografia::aplicaIdades);
    connect(DBRgp_C_RAD_MESTR, &DBRadioGroup::valueChanged, this, &TFrm_Mamografia::aplicaIdades);
    connect(DBRgp_C_RAD_MENOP, &DBRadioGroup::valueChanged, this, &TFrm_Mamografia::aplicaIdades);
    // Ticking removes the date from the record, when it is being edited, and from the box, and
    // then closes the date. Unticking just opens the date again and leaves it blank.
    connect(Chk_dum, &QCheckBox::clicked, this, [this](bool marcado) {
        if (marcado) {
            if (m_dm.Tbl_mamvd->editing())
                m_dm.Tbl_mamvd->fieldByName(QStringLiteral("D_RAD_DUM")).clear();
            Dtp_dum->setDate(QDate());
        }
        Dtp_dum->setEnabled(!marcado);
    });
    connect(DBChk_C_RAD_CIRUR, &QCheckBox::toggled, this, [this] {
        RegrasMamografia::aplicarCirurgia(*m_dm.Tbl_mamvd);
        aplicaCirurgia();
    });
    // Radiotherapy: a "Sim" box opens its year; "Não" and "Não sabe" close both.
    for (QCheckBox* c : {radioterapia.primeiro, radioterapia.segundo}) {
        // Unticking a side drops its year, so no year stays behind for a side without
        // radiotherapy. The year is opened before it gets the focus, since Qt gives no focus to a
        // disabled widget, and the focus moves only if the box itself held it.
        connect(c, &QCheckBox::clicked, this, [this, c](bool marcado) {
            QLineEdit* ano = c == radioterapia.primeiro ? Edt_rad_dir : Edt_rad_esq;
            if (!marcado)
                ano->clear();
            ano->setEnabled(marcado);
            if (marcado && c->hasFocus())
                ano->setFocus(Qt::OtherFocusReason);
        });
    }
    for (QCheckBox* c : {radioterapia.nao, radioterapia.naoSabe}) {
        connect(c, &QCheckBox::clicked, this, [this](bool marcado) {
            Edt_rad_dir->setEnabled(!marcado);
            Edt_rad_esq->setEnabled(!marcado);
        });
    }
    return p;
}

// Builds the findings of both breasts side by side. Within each side the location lists of the
// nodule and of the microcalcifications are the leading answers: size and contour depend on the
// first, form and distribution on the second.
QWidget* TFrm_Mamografia::montaAchado()
{
    const Montador m{this, m_dm.Tbl_mamvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    DBRgp_C_CON_FILM = m.grupo(QStringLiteral("C_CON_FILM"), QStringLiteral("Número de filmes *"),
                               5);
    l->addWidget(DBRgp_C_CON_FILM);
    auto* lados = new QHBoxLayout;
    for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')}) {
        const bool d = lado == QLatin1Char('D');
        const QString x = QString(lado);
        auto* c = new QVBoxLayout;
        auto* padr = m.grupo(QStringLiteral("C_ACH_%1PADR").arg(x),
                             d ? QStringLiteral("Mama direita - Padrão Mamário") : QStringLiteral("Mama Esquerda - Padrão Mamário"),
                             2);
        auto* gn = new QGroupBox(QStringLiteral("Nódulo"), this);
        auto* ln = new QVBoxLayout(gn);
        auto* nod = m.grupo(QStringLiteral("C_ACH_%1NOD").arg(x), QStringLiteral("Localização:"), 4);
        // The left side's size and contour do not follow the %1 pattern: their fields are
        // C_ACH_EDTAM and C_ACH_EDCONT, while the right side has C_ACH_DTAM and C_ACH_DCONT.
        // Folding these two lines into the pattern would bind the left lists to the wrong field
        // names.
        auto* tam = m.grupo(d ? QStringLiteral("C_ACH_DTAM") : QStringLiteral("C_ACH_EDTAM"), QStringLiteral("Tamanho"),
                            4);
        auto* cont = m.grupo(d ? QStringLiteral("C_ACH_DCONT") : QStringLiteral("C_ACH_EDCONT"), QStringLiteral("Contorno"),
                             4);
        ln->addWidget(nod);
        ln->addWidget(tam);
        ln->addWidget(cont);
        auto* gm = new QGroupBox(QStringLiteral("Microcalcificações"), this);
        auto* lm = new QVBoxLayout(gm);
        auto* micr = m.grupo(QStringLiteral("C_ACH_%1MICR").arg(x), QStringLiteral("Localização:"), 4);
        auto* form = m.grupo(QStringLiteral("C_ACH_%1FORM").arg(x), QStringLiteral("Forma"),
                             3);
        auto* distr = m.grupo(QStringLiteral("C_ACH_%1DISTR").arg(x), QStringLiteral("Distribuição"),
                              3);
        lm->addWidget(micr);
        lm->addWidget(form);
        lm->addWidget(distr);
        c->addWidget(padr);
        c->addWidget(gn);
        c->addWidget(gm);
        c->addStretch();
        lados->addLayout(c);
        (d ? DBRgp_C_ACH_DPADR : DBRgp_C_ACH_EPADR) = padr;
        (d ? DBRgp_C_ACH_DNOD : DBRgp_C_ACH_ENOD) = nod;
        (d ? DBRgp_C_ACH_DTAM : DBRgp_C_ACH_EDTAM) = tam;
        (d ? DBRgp_C_ACH_DCONT : DBRgp_C_ACH_EDCONT) = cont;
        (d ? DBRgp_C_ACH_DMICR : DBRgp_C_ACH_EMICR) = micr;
        (d ? DBRgp_C_ACH_DFORM : DBRgp_C_ACH_EFORM) = form;
        (d ? DBRgp_C_ACH_DDISTR : DBRgp_C_ACH_EDISTR) = distr;
        // Only the two location lists are connected, because the other lists depend on them and
        // nothing in aplicaAchados depends on the others.
        for (DBRadioGroup* g : {nod, micr})
            connect(g, &DBRadioGroup::valueChanged, this, [this, lado] {
                RegrasMamografia::aplicarAchados(*m_dm.Tbl_mamvd, lado);
                aplicaAchados();
            });
    }
    l->addLayout(lados);
    return p;
}

// Second page of findings, again one column for each side. These lists open or close nothing else,
// so no signal is connected here.
QWidget* TFrm_Mamografia::montaAchadoCont()
{
    const Montador m{this, m_dm.Tbl_mamvd};
    auto* p = new QWidget;
    auto* l = new QHBoxLayout(p);
    for (const QChar lado : {QLatin1Char('D'), QLatin1Char('E')}) {
        const bool d = lado == QLatin1Char('D');
        const QString x = QString(lado);
        auto* c = new QVBoxLayout;
        auto* dens = m.grupo(QStringLiteral("C_ACH_%1DENS").arg(x), QStringLiteral("Densidade assimétrica - Localização:"), 4);
        auto* dila = m.grupo(QStringLiteral("C_ACH_%1DILA").arg(x),
                             QStringLiteral("Dilatação ductal isolada - Localização:"), 4);
        auto* dist = m.grupo(QStringLiteral("C_ACH_%1DIST").arg(x),
                             QStringLiteral("Distorção de arquitetura - Localização:"), 4);
        auto* axil = m.grupo(QStringLiteral("C_ACH_%1AXIL").arg(x),
                             d ? QStringLiteral("Linfonodos axiliares - mama direita")
                               : QStringLiteral("Linfonodos axiliares - mama esquerda"),
                             4);
        auto* ldes = m.grupo(QStringLiteral("C_ACH_%1LDES").arg(x),
                             (d ? QStringLiteral("Mama Direita :    A lesão descrita corresponde ")
                                : QStringLiteral("Mama Esquerda :    A lesão descrita corresponde "))
                                 + QStringLiteral("à lesão detectadano exame físico ?"), 2);
        for (QWidget* w : std::initializer_list<QWidget*>{dens, dila, dist, axil, ldes})
            c->addWidget(w);
        c->addStretch();
        l->addLayout(c);
        (d ? DBRgp_C_ACH_DDENS : DBRgp_C_ACH_EDENS) = dens;
        (d ? DBRgp_C_ACH_DDILA : DBRgp_C_ACH_EDILA) = dila;
        (d ? DBRgp_C_ACH_DDIST : DBRgp_C_ACH_EDIST) = dist;
        (d ? DBRgp_C_ACH_DAXIL : DBRgp_C_ACH_EAXIL) = axil;
        (d ? DBRgp_C_ACH_DLDES : DBRgp_C_ACH_ELDES) = ldes;
    }
    return p;
}

// Builds the last page: the category of each breast, the release date and the responsible doctor.
// The release date is unbound and gravar passes it on as the text typed, not as a date.
QWidget* TFrm_Mamografia::montaConclusao()
{
    const Montador m{this, m_dm.Tbl_mamvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    auto* lc = new QHBoxLayout;
    DBRgp_C_CON_DCATE = m.grupo(QStringLiteral("C_CON_DCATE"), QStringLiteral("Categorias  - Mama direita *"), 1);
    DBRgp_C_CON_ECATE = m.grupo(QStringLiteral("C_CON_ECATE"), QStringLiteral("Categorias  - Mama esquerda *"), 1);
    lc->addWidget(DBRgp_C_CON_DCATE);
    lc->addWidget(DBRgp_C_CON_ECATE);
    l->addLayout(lc);

    auto* ll = new QHBoxLayout;
    Edt_liberacao = m.data(R::CtlLiberacao);
    ll->addWidget(m.rotulo(QStringLiteral("Data de Liberação: *")));
    ll->addWidget(Edt_liberacao);
    ll->addStretch();
    l->addLayout(ll);

    // Last of the page: Enter on leaving it goes back to the first page.
    Gbx_medico = new QGroupBox(QStringLiteral("Médico Responsável"), this);
    Gbx_medico->setObjectName(QStringLiteral("Gbx_medico"));
    auto* lp = new QHBoxLayout(Gbx_medico);
    DBLUC_medico = new DBLookupCombo(this);
    DBLUC_medico->setObjectName(R::CtlMedico);
    // The list comes from Tbl_cadpat with C_PAT_CIC as the key; the key chosen is stored in the
    // field of the same name in Tbl_mamvd.
    DBLUC_medico->setListSource(m_dm.Tbl_cadpat, QStringLiteral("C_PAT_CIC"), QStringLiteral("C_PAT_CIC;C_PAT_NOME"));
    DBLUC_medico->setDataSource(m_dm.Tbl_mamvd, QStringLiteral("C_PAT_CIC"));
    DBLUC_medico->setMinimumContentsLength(30);
    Lbl_nome_med = new QLabel(this);
    Lbl_nome_med->setObjectName(QStringLiteral("Lbl_nome_med"));
    Lbl_crm = new QLabel(this);
    Lbl_crm->setObjectName(QStringLiteral("Lbl_crm"));
    lp->addWidget(DBLUC_medico, 2);
    lp->addWidget(Lbl_nome_med, 1);
    lp->addWidget(Lbl_crm);
    // the radiologist stands where the other screens have their pathologist
    DBLUC_patologista = DBLUC_medico;
    Lbl_nome_pat = Lbl_nome_med;
    Lbl_cons_pat = Lbl_crm;
    l->addWidget(Gbx_medico);
    l->addStretch();
    connect(DBLUC_medico, &DBLookupCombo::keyChosen, this, &TFrm_Mamografia::mostraPatologista);
    return p;
}

// ---------------------------------------------------------------- rules of the controls

void TFrm_Mamografia::aplicaSolicitacao()
{
    // Answer "3" opens the clinical findings of both sides; any other answer, or none, closes
    // them. The two location lists are left to the call at the end, since they also depend on the
    // nodule boxes.
    const bool diagnostico = DBRgp_C_CLI_SOLIC->value() == QLatin1String("3");
    for (QWidget* w : std::initializer_list<QWidget*>{DBChk_C_CLI_DLESP, DBChk_C_CLI_ELESP, DBRgp_C_CLI_DDES,
                                                      DBRgp_C_CLI_EDES, DBChk_C_CLI_DNOD, DBChk_C_CLI_ENOD,
                                                      DBRgp_C_CLI_DLINS, DBRgp_C_CLI_ELINS})
        w->setEnabled(diagnostico);
    aplicaNodulosClinicos();
}

// A location list needs both conditions: request type "3" and the nodule ticked on its own side.
// With type "3" and just the right box ticked, DBRgp_C_CLI_DLOC opens and DBRgp_C_CLI_ELOC stays
// closed.
void TFrm_Mamografia::aplicaNodulosClinicos()
{
    const bool diagnostico = DBRgp_C_CLI_SOLIC->value() == QLatin1String("3");
    DBRgp_C_CLI_DLOC->setEnabled(diagnostico && DBChk_C_CLI_DNOD->isChecked());
    DBRgp_C_CLI_ELOC->setEnabled(diagnostico && DBChk_C_CLI_ENOD->isChecked());
}

void TFrm_Mamografia::aplicaMamografiaAnterior()
{
    // Year and month of the earlier mammography can be typed only with answer "3"; this method
    // touches just the controls, the record having been adjusted by aplicarMamografiaAnterior.
    const bool sim = DBRgp_C_RAD_MAM->value() == QLatin1String("3");
    DBEdt_C_RAD_MAMA->setEnabled(sim);
    DBEdt_C_RAD_MAMM->setEnabled(sim);
}

void TFrm_Mamografia::aplicaIdades()
{
    // An age typed closes the options, an option chosen closes the age.
    DBRgp_C_RAD_MESTR->setEnabled(Edt_menarca->text().isEmpty());
    // An index below zero means no option is chosen. With "12" typed the list is closed and the
    // input stays open; with an option chosen and no text it is the reverse; with neither, both
    // are open.
    Edt_menarca->setEnabled(DBRgp_C_RAD_MESTR->currentIndex() < 0);
    DBRgp_C_RAD_MENOP->setEnabled(Edt_menopausa->text().isEmpty());
    Edt_menopausa->setEnabled(DBRgp_C_RAD_MENOP->currentIndex() < 0);
}

// Sets the pair from the date alone. A blank date ticks the box and closes the date, so the user
// unticks it to type one; a filled date unticks the box and closes it. Setting the tick here does
// not send clicked, so the record is not touched.
void TFrm_Mamografia::aplicaDum()
{
    const bool vazia = Dtp_dum->isBlank();
    Chk_dum->setChecked(vazia);
    Chk_dum->setEnabled(vazia);
    Dtp_dum->setEnabled(!vazia);
}

void TFrm_Mamografia::aplicaCirurgia()
{
    const bool naoFez = DBChk_C_RAD_CIRUR->isChecked();
    for (DBEdit* e : anosCirurgia)
        e->setEnabled(!naoFez);
}

// Each year is open only while its own side is ticked, so this must run after the radiotherapy
// boxes have been set.
void TFrm_Mamografia::aplicaAnosRadioterapia()
{
    Edt_rad_dir->setEnabled(radioterapia.primeiro->isChecked());
    Edt_rad_esq->setEnabled(radioterapia.segundo->isChecked());
}

// Having any location chosen counts as having the finding, and each side is judged alone: a nodule
// location on the right opens the right size and contour and leaves the left ones as they are due.
// It reads the lists, so it has to follow any change to them.
void TFrm_Mamografia::aplicaAchados()
{
    const bool nodD = DBRgp_C_ACH_DNOD->currentIndex() >= 0;
    const bool nodE = DBRgp_C_ACH_ENOD->currentIndex() >= 0;
    const bool micD = DBRgp_C_ACH_DMICR->currentIndex() >= 0;
    const bool micE = DBRgp_C_ACH_EMICR->currentIndex() >= 0;
    DBRgp_C_ACH_DTAM->setEnabled(nodD);
    DBRgp_C_ACH_DCONT->setEnabled(nodD);
    DBRgp_C_ACH_EDTAM->setEnabled(nodE);
    DBRgp_C_ACH_EDCONT->setEnabled(nodE);
    DBRgp_C_ACH_DFORM->setEnabled(micD);
    DBRgp_C_ACH_DDISTR->setEnabled(micD);
    DBRgp_C_ACH_EFORM->setEnabled(micE);
    DBRgp_C_ACH_EDISTR->setEnabled(micE);
}

// Brings the whole screen in line on every page change, as a second pass besides the signals of
// the single controls. With the table closed there is no record to apply the rules to, so it stops
// at once.
void TFrm_Mamografia::aoMudarPagina()
{
    if (!m_dm.Tbl_mamvd->active())
        return;
    RegrasMamografia::aplicarTodas(*m_dm.Tbl_mamvd);
    aplicaSolicitacao();
    aplicaMamografiaAnterior();
    aplicaCirurgia();
    // The ages and the last-period date are redone on entering their own page. So if the box for
    // an unknown date was unticked and the date left blank, coming back to the page ticks it and
    // closes the date again.
    if (Pgc_exame->currentIndex() == R::PagRadiologico) {
        aplicaIdades();
        aplicaDum();
    }
    aplicaAchados();
}

// Turns the three stored codes into ticks and enabled states, then fills the radiotherapy years.
// It writes to the controls alone, so it can be repeated to show the record afresh.
void TFrm_Mamografia::mostraLados()
{
    db::Table& mam = *m_dm.Tbl_mamvd;
    const auto mostra = [](const GrupoLados& g, const QString& codigo) {
        R::Lados l = R::ladosDoCodigo(codigo);
        // a group without "Não sabe" (the nodule) shows a stored "2" as no answer
        if (!g.naoSabe)
            l.naoSabe = false;
        const bool sim = l.primeiro || l.segundo;
        g.primeiro->setChecked(l.primeiro);
        g.segundo->setChecked(l.segundo);
        g.nao->setChecked(l.nao);
        if (g.naoSabe)
            g.naoSabe->setChecked(l.naoSabe);
        // With no answer all boxes are open. With an answer, only the boxes compatible with it
        // stay open: "Não" leaves just itself, while one "Sim" leaves both "Sim" boxes, since they
        // may be ticked together.
        const bool algum = sim || l.nao || l.naoSabe;
        g.primeiro->setEnabled(!algum || sim);
        g.segundo->setEnabled(!algum || sim);
        g.nao->setEnabled(!algum || l.nao);
        if (g.naoSabe)
            g.naoSabe->setEnabled(!algum || l.naoSabe);
    };
    mostra(nodulo, mam.fieldByName(QStringLiteral("C_ANM_NODU")).asString());
    mostra(parentes, mam.fieldByName(QStringLiteral("C_ANM_PCANC")).asString());
    mostra(radioterapia, mam.fieldByName(QStringLiteral("C_RAD_RAD")).asString());
    aplicaAnosRadioterapia();
    // A stored year of "0" means there is none and is shown as an empty input.
    const auto ano = [&mam](const char* campo) {
        const QString v = mam.fieldByName(QLatin1String(campo)).asString().trimmed();
        return v == QLatin1String("0") ? QString() : v;
    };
    Edt_rad_dir->setText(ano("C_RAD_RADD"));
    Edt_rad_esq->setText(ano("C_RAD_RADE"));
}

// The age and the option code share one field. If the value is an option code the age input is
// left empty and the bound list shows the answer; otherwise the value is an age and is shown as
// text.
void TFrm_Mamografia::mostraIdades()
{
    db::Table& mam = *m_dm.Tbl_mamvd;
    const auto idade = [&mam](const char* campo) {
        const QString v = mam.fieldByName(QLatin1String(campo)).asString().trimmed();
        return R::codigoDeIdade(v) ? QString() : v;
    };
    Edt_menarca->setText(idade("C_RAD_MESTR"));
    Edt_menopausa->setText(idade("C_RAD_MENOP"));
    // Called even though textChanged leads here too, because setting a text equal to the current
    // one sends no signal and the enabled states could stay those of the exam before.
    aplicaIdades();
}

// ---------------------------------------------------------------- showing

void TFrm_Mamografia::prepararExame()
{
    db::Table* mam = m_dm.Tbl_mamvd;
    mostraCabecalho();
    m_liberacaoGravada = mam->fieldByName(QStringLiteral("D_LIBERA")).asDate();

    // Runs before the aplica calls, so that for the controls they cover the rules of the current
    // record have the last word on what is open.
    Controla_tela(true);
    Pgc_exame->setCurrentIndex(R::PagSolicitante);
    // The screen is reused from one exam to the next, so the tick and the closed input left by the
    // previous one are undone here.
    Chk_sem_filhos->setChecked(false);
    DBEdt_C_ANM_FILH->setEnabled(true);
    mostraLados();
    mostraIdades();
    // Done here explicitly because setting the page above sends no signal when the first page was
    // already current, and because the boxes and ages are filled only after that point. The record
    // is adjusted before the controls are opened or closed.
    RegrasMamografia::aplicarTodas(*mam);
    aplicaSolicitacao();
    aplicaMamografiaAnterior();
    aplicaCirurgia();
    aplicaAchados();
    aplicaDum();
    Dtp_dum->calendar()->setSelectedDate(Clock::today());
    mostraDataExame();
    Edt_liberacao->calendar()->setSelectedDate(Clock::today());
    aoAtivar(true);
    nodulo.primeiro->setFocus(Qt::OtherFocusReason);
}


// ---------------------------------------------------------------- states and commands

bool TFrm_Mamografia::confereDatas()
{
    // The exam date is typed like any date box: a blank or impossible one is refused.
    if (!Dtp_exame->date().isValid()) {
        // After the message the page is changed before the focus is set, since the date box sits
        // on a page that may be hidden. The false result tells the caller that the dates did not
        // pass.
        Msg_Erro(QStringLiteral("Data Inválida"));
        Pgc_exame->setCurrentIndex(R::PagIndicacao);
        focaControle(Dtp_exame);
        return false;
    }
    return true;
}

// Gathers what the bound controls do not carry into one Entrada and lets m_regras.salvar do the
// saving; gravacao turns its result into the base class's type. A new unbound control has to be
// added here to be saved.
TelaResultadoComum::Gravacao TFrm_Mamografia::gravar()
{
    const auto lados = [](const GrupoLados& g) {
        // A group without the fourth box counts as "Não sabe" not ticked, which keeps the null
        // pointer of the nodule group from being used.
        return R::Lados{g.primeiro->isChecked(), g.segundo->isChecked(), g.nao->isChecked(),
                        g.naoSabe && g.naoSabe->isChecked()};
    };
    R::Entrada e;
    e.exame = Dtp_exame->date();
    e.liberacao = Edt_liberacao->text();
    e.liberacaoHabilitada = liberacaoHabilitada();
    e.nodulo = lados(nodulo);
    e.parentes = lados(parentes);
    e.radioterapia = lados(radioterapia);
    e.menarca = Edt_menarca->text();
    e.menopausa = Edt_menopausa->text();
    e.radioterapiaD = Edt_rad_dir->text();
    e.radioterapiaE = Edt_rad_esq->text();
    return gravacao(m_regras.salvar(e));
}

void TFrm_Mamografia::mostraDataExame()
{
    mostraData(Dtp_exame, QStringLiteral("D_MAM_EXAME"));
}

void TFrm_Mamografia::aposAlterar() { mostraDataExame(); }

// Shows the record again without changing page or focus and without running the rules on the
// record. The values come first and the aplica calls after them, because those calls read the
// controls.
void TFrm_Mamografia::reexibir()
{
    mostraDataExame();
    mostraLados();
    mostraIdades();
    aplicaSolicitacao();
    aplicaMamografiaAnterior();
    aplicaCirurgia();
    aplicaAchados();
    aplicaDum();
}

// "Conclusão Diagnóstica" stays enabled in both states.
bool TFrm_Mamografia::paginaSempreAtiva(int pagina) const { return pagina == R::PagConclusao; }

// Once an option can be cleared, the age input beside it may have to open again, so the ages are
// re-evaluated after the switch.
void TFrm_Mamografia::limparOpcao(QRadioButton* botao)
{
    Alterna_Radio(botao);
    aplicaIdades();
}

bool TFrm_Mamografia::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return m_regras.preparaLaudo(editando, chave);
}

// The report receives the data module and none of the controls, so it is built from the tables and
// not from what is typed on the screen.
print::PageModel TFrm_Mamografia::laudo() { return TFrm_rpt_rel_laud_mam::gerar(m_dm); }

void TFrm_Mamografia::abrirAjuda() { Ajuda::abrirContexto(this, 1012200); }

// ---------------------------------------------------------------- keys and menu

bool TFrm_Mamografia::teclaEnter(QWidget* atual)
{
    // Enter on the last control of a page moves to the first control of the next, and the last
    // page leads back to the first. False means no jump was made here, for instance with the focus
    // in the middle of a page.
    if (!atual)
        return false;
    // The page is shown before its control is focused, because a control on a hidden page cannot
    // be given the focus visibly. It returns true so that each test below can jump and report the
    // key as used in one statement.
    auto vai = [this](int pagina, QWidget* alvo) {
        Pgc_exame->setCurrentIndex(pagina);
        focaControle(alvo);
        return true;
    };
    // The tests name the last group of each page. If a page gets a new last control, its test must
    // be moved to that control, or Enter will leave the page too early.
    if (dentroDe(atual, Gbx_filhos))
        return vai(R::PagIndicacao, DBRgp_C_CLI_SOLIC);
    if (dentroDe(atual, Dtp_exame))
        return vai(R::PagRadiologico, DBRgp_C_RAD_MAM);
    if (dentroDe(atual, radioterapia.grupo))
        return vai(R::PagAchado, DBRgp_C_CON_FILM);
    // With no left microcalcification its form and distribution are closed,
    // so the page is left from the location.
    if (dentroDe(atual, DBRgp_C_ACH_EDISTR) || (dentroDe(atual, DBRgp_C_ACH_EMICR) && !DBRgp_C_ACH_EDISTR->isEnabled()))
        return vai(R::PagAchadoCont, DBRgp_C_ACH_DDENS);
    if (dentroDe(atual, DBRgp_C_ACH_ELDES))
        return vai(R::PagConclusao, DBRgp_C_CON_DCATE);
    if (dentroDe(atual, Gbx_medico))
        return vai(R::PagSolicitante, nodulo.primeiro);
    return false;
}

void TFrm_Mamografia::done(int r)
{
    // The base class closes the screen first; the tick is then removed. As setChecked does not
    // send clicked, this clears neither the date nor the field.
    TelaResultadoComum::done(r);
    Chk_dum->setChecked(false);
}

void TFrm_Mamografia::montaFoco()
{
    // Entering an option list by the keyboard focuses its chosen option.
    for (DBRadioGroup* g : findChildren<DBRadioGroup*>())
        connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio(g, r); });
    // The findings' lists are gray while they hold the focus.
    const QList<DBRadioGroup*> achados{DBRgp_C_ACH_DNOD,  DBRgp_C_ACH_ENOD,   DBRgp_C_ACH_DTAM,  DBRgp_C_ACH_EDTAM,
                                       DBRgp_C_ACH_DCONT, DBRgp_C_ACH_EDCONT, DBRgp_C_ACH_DMICR, DBRgp_C_ACH_EMICR,
                                       DBRgp_C_ACH_DFORM, DBRgp_C_ACH_EFORM,  DBRgp_C_ACH_DDISTR, DBRgp_C_ACH_EDISTR};
    // The signal comes for every focus change in the application, so this runs often. With this as
    // context the connection ends when the screen is destroyed, before the captured groups could
    // be used after deletion.
    connect(qApp, &QApplication::focusChanged, this, [achados](QWidget*, QWidget* agora) {
        for (DBRadioGroup* g : achados) {
            // When the application loses the focus agora is null, so no group counts as focused
            // and the gray is removed.
            const bool dentro = agora && g->isAncestorOf(agora);
            // The autofill flag doubles as the memory of which group is gray, so a group whose
            // state has not changed is skipped and only the one left and the one entered are
            // repainted.
            if (dentro == g->autoFillBackground())
                continue;
            g->setAutoFillBackground(dentro);
            QPalette pal = g->palette();
            if (dentro)
                pal.setColor(QPalette::Window, QColor(170, 170, 170));
            else
                pal = QPalette();
            // An empty palette puts the group back to the colors it inherits, so no earlier
            // palette has to be kept.
            g->setPalette(pal);
        }
    });
}

} // namespace zentra
