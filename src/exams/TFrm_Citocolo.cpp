/*
 * Builds and runs the four-page entry form for one cervical smear record in TBL_citocolo. Many
 * controls are bound to a field of that table, but the three dates, the "Não sabe/não lembra" box
 * and the adequacy class are not: prepararExame and reexibir copy them from the record, and gravar
 * collects them for RegrasCitocolo::salvar. The constructor only creates widgets, so prepararExame
 * has to run for an exam before the form means anything. A click on a class or on the normal mark
 * changes the record first and then goes through aplicaAdequacao, which clears and closes the
 * findings that no longer apply. The answer of salvar decides whether the questionnaire is open
 * and whether the exam is locked.
 */
#include "exams/TFrm_Citocolo.h"

#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/LaudosColo.h"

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
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QToolButton>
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace zentra {

namespace {

// One finding checkbox. codigo is the name of the field the box is bound to, not a code stored in
// the record, so a misspelt entry means a box without its field. texto is the caption.
struct Motivo {
    const char* codigo;
    const char* texto;
};
// The position in the list is the position in a grid of three columns: the fourth entry lands on
// row 1, column 0. Five entries use rows 0 and 1, and the "Outros" line is fixed on row 2, so a
// seventh entry would fall on top of it.
const Motivo kBenignas[] = {{"C_BEM_INFLA", "Inflamação"},
                            {"C_BEM_METAS", "Metaplasia escamosa"},
                            {"C_BEM_REPAR", "Reparação"},
                            {"C_BEM_ATROF", "Atrofia com inflamação"},
                            {"C_BEM_RADIA", "Radiação"}};
// Nine entries fill rows 0 to 2 of the three-column grid and "Outros" is fixed on row 3, so a
// tenth entry would need that line moved down.
const Motivo kMicro[] = {{"C_MIC_LACT", "Lactobacilos"},
                         {"C_MIC_COCO", "Cocos"},
                         {"C_MIC_BACI", "Bacilos"},
                         {"C_MIC_CHLA", "Sugestivo de chlamydia sp"},
                         {"C_MIC_ACTI", "Actinomyces sp"},
                         {"C_MIC_CAND", "Candida sp"},
                         {"C_MIC_TRICO", "Trichomonas vaginalis"},
                         {"C_MIC_HERP", "Virus do Grupo Herpes"},
                         {"C_MIC_GARD", "Gardnerella vaginalis"}};

// The captions hold accented letters, so they are decoded explicitly as UTF-8.
QString str(const char* s) { return QString::fromUtf8(s); }

} // namespace

TFrm_Citocolo::TFrm_Citocolo(TDm_ZENTRA& dm, QWidget* parent)
    : TelaResultadoComum(dm, dm.TBL_citocolo, parent), m_regras(dm)
{
    setWindowTitle(QStringLiteral("Exame Citopatológico - Colo do Útero"));
    montaTela();
}

// Runs once, from the constructor. The signals that start aplicaQ1 and aplicaDum are connected at
// the end, when the controls those methods touch exist.
void TFrm_Citocolo::montaTela()
{
    db::Table* cito = m_dm.TBL_citocolo;
    // A radio group with the field's options.
    auto grupo = [&](const QString& nome, const QString& titulo, const QString& campo, int colunas = 3) {
        auto* g = new DBRadioGroup(titulo, this);
        g->setObjectName(nome);
        for (const auto& o : RegrasCitocolo::opcoes(campo))
            g->addOption(o.first, o.second);
        g->setColumns(colunas);
        g->setDataSource(cito, campo);
        // The group is also the context object of the connection, so the lambda goes away with the
        // group and its captured pointer cannot outlive it.
        connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio(g, r); });
        return g;
    };
    // The object name is the prefix plus the field, for example DBChk_C_BEM_INFLA, so it stays
    // unique as long as a field has one box.
    auto caixa = [&](const QString& campo, const QString& texto) {
        auto* c = new DBCheckBox(texto, this);
        c->setObjectName(QStringLiteral("DBChk_") + campo);
        c->setDataSource(cito, campo);
        return c;
    };
    // A max of 0 means that no limit is set here, as for the "Outros" texts; C_OBS_OBS passes 100.
    auto texto = [&](const QString& campo, int max) {
        auto* e = new DBEdit(this);
        e->setObjectName(QStringLiteral("DBEdt_") + campo);
        e->setDataSource(cito, campo);
        if (max)
            e->setMaxChars(max);
        return e;
    };
    auto rotulo = [&](const QString& t) {
        auto* l = new QLabel(t, this);
        return l;
    };

    auto* raiz = new QVBoxLayout(this);
    montaCabecalho();

    Pgc_exame = new QTabWidget(this);
    Pgc_exame->setObjectName(QStringLiteral("Pgc_exame"));
    raiz->addWidget(Pgc_exame, 1);

    // Dados Anamnese
    {
        auto* p = new QWidget;
        auto* l = new QVBoxLayout(p);
        auto* q1 = new QHBoxLayout;
        DBRgp_C_ANM_PREV = grupo(QStringLiteral("DBRgp_C_ANM_PREV"),
                                 QStringLiteral("1- Fez o exame preventivo (Papanicolau) alguma vez?"),
                                 QStringLiteral("C_ANM_PREV"));
        // Four characters are enough for a year. aplicaQ1 empties and closes this box whenever
        // question 1 has an answer other than code 3.
        DBEdt_C_ANM_PANO = texto(QStringLiteral("C_ANM_PANO"), 4);
        DBEdt_C_ANM_PANO->setToolTip(QStringLiteral("Caso não saiba informar o ano preencher  o campo com \"0\""));
        q1->addWidget(DBRgp_C_ANM_PREV, 1);
        q1->addWidget(rotulo(QStringLiteral("Ano")));
        q1->addWidget(DBEdt_C_ANM_PANO);
        l->addLayout(q1);
        DBRgp_C_ANM_DIU = grupo(QStringLiteral("DBRgp_C_ANM_DIU"), QStringLiteral("2 - Usa Diu ?"),
                                QStringLiteral("C_ANM_DIU"));
        DBRgp_C_ANM_GRAV = grupo(QStringLiteral("DBRgp_C_ANM_GRAV"), QStringLiteral("3 - Está grávida ?"),
                                 QStringLiteral("C_ANM_GRAV"));
        DBRgp_C_ANM_CONC = grupo(QStringLiteral("DBRgp_C_ANM_CONC"),
                                 QStringLiteral("4- Usa pílula anticoncepcional ?"), QStringLiteral("C_ANM_CONC"));
        DBRgp_C_ANM_HORM = grupo(QStringLiteral("DBRgp_C_ANM_HORM"),
                                 QStringLiteral("5- Usa hormônio/remédio para tratar a menopausa ?"),
                                 QStringLiteral("C_ANM_HORM"));
        DBRgp_C_ANM_RADIO = grupo(QStringLiteral("DBRgp_C_ANM_RADIO"),
                                  QStringLiteral("6- Já fez tratamento por radioterapia ?"),
                                  QStringLiteral("C_ANM_RADIO"));
        for (auto* g : {DBRgp_C_ANM_DIU, DBRgp_C_ANM_GRAV, DBRgp_C_ANM_CONC, DBRgp_C_ANM_HORM, DBRgp_C_ANM_RADIO})
            l->addWidget(g);
        auto* q7 = new QHBoxLayout;
        // Not bound to C_ANM_DMEST: typing a date here leaves the record alone until gravar passes
        // the text on.
        Edt_dum = new DBDateEdit(this);
        Edt_dum->setObjectName(RegrasCitocolo::CtlDum);
        Chk_dum_naosabe = new QCheckBox(QStringLiteral("Não sabe/não lembra"), this);
        Chk_dum_naosabe->setObjectName(QStringLiteral("Chk_dum_naosabe"));
        q7->addWidget(rotulo(QStringLiteral("7- Data da última menstruação/regra:")));
        q7->addWidget(Edt_dum);
        q7->addWidget(Chk_dum_naosabe);
        q7->addStretch();
        l->addLayout(q7);
        DBRgp_C_ANM_RSEX = grupo(QStringLiteral("DBRgp_C_ANM_RSEX"),
                                 QStringLiteral("8-Tem ou teve algum sangramento após relações sexuais?"),
                                 QStringLiteral("C_ANM_RSEX"),
                                 2);
        l->addWidget(DBRgp_C_ANM_RSEX);
        l->addWidget(rotulo(QStringLiteral("(Não considerar a primeira relação sexual na vida).")));
        DBRgp_C_ANM_MENO = grupo(QStringLiteral("DBRgp_C_ANM_MENO"),
                                 QStringLiteral("9-Tem ou teve algum sangramento após a menopausa ?"),
                                 QStringLiteral("C_ANM_MENO"),
                                 2);
        // Last question of the page; teclaEnter turns to the clinical page when Enter leaves this
        // group.
        l->addWidget(DBRgp_C_ANM_MENO);
        l->addWidget(
            rotulo(QStringLiteral("(Não considerar o(s) sangramento(s) na vigência de reposição hormonal).")));
        l->addStretch();
        Pgc_exame->addTab(p, QStringLiteral("Dados Anamnese"));
    }
    // Exame Clínico
    {
        auto* p = new QWidget;
        auto* l = new QVBoxLayout(p);
        auto* c = new QHBoxLayout;
        // Also unbound. mostraColeta fills it from D_CIT_EXAME and gravar reads it back.
        Dtp_coleta = new DBDateEdit(this);
        Dtp_coleta->setObjectName(RegrasCitocolo::CtlColeta);
        c->addWidget(rotulo(QStringLiteral("Data da Coleta :")));
        c->addWidget(Dtp_coleta);
        c->addStretch();
        l->addLayout(c);
        DBRgp_C_CLI_INSP = grupo(QStringLiteral("DBRgp_C_CLI_INSP"), QStringLiteral("13 - Inspeção do colo"),
                                 QStringLiteral("C_CLI_INSP"),
                                 1);
        DBRgp_C_CLI_SINA = grupo(QStringLiteral("DBRgp_C_CLI_SINA"),
                                 QStringLiteral("14 - Sinais sugestivos de doenças sexualmente transmissíveis ?"),
                                 QStringLiteral("C_CLI_SINA"),
                                 2);
        l->addWidget(DBRgp_C_CLI_INSP);
        l->addWidget(DBRgp_C_CLI_SINA);
        l->addStretch();
        Pgc_exame->addTab(p, QStringLiteral("Exame Clínico"));
    }
    // Resultado
    {
        auto* p = new QWidget;
        auto* l = new QVBoxLayout(p);
        auto* a = new QHBoxLayout;
        Rgp_adequacao = new QGroupBox(QStringLiteral("Adequabilidade do material"), this);
        Rgp_adequacao->setObjectName(RegrasCitocolo::CtlAdequacao);
        auto* la = new QVBoxLayout(Rgp_adequacao);
        Rb_satisfatorio = new QRadioButton(QStringLiteral("Satisfatório"), Rgp_adequacao);
        Rb_limitado = new QRadioButton(QStringLiteral("Satisfatório mas limitado por"), Rgp_adequacao);
        Rb_insatisfatorio = new QRadioButton(QStringLiteral("Insatisfatório por"), Rgp_adequacao);
        auto* classes = new QButtonGroup(this);
        // The ids start at 2, so the three buttons get 2, 3 and 4, the same numbers
        // classeEscolhida returns and RegrasCitocolo::motivos takes. Changing the order of the
        // buttons would change the class each one stands for.
        int k = 2;
        for (QRadioButton* b : {Rb_satisfatorio, Rb_limitado, Rb_insatisfatorio}) {
            la->addWidget(b);
            classes->addButton(b, k++);
        }
        // idClicked is raised by a click and not by setChecked, so mostraAdequacao can pick the
        // class of a loaded record without running aoEscolherClasse and touching the data.
        connect(classes, &QButtonGroup::idClicked, this, &TFrm_Citocolo::aoEscolherClasse);
        Rgp_motivo = new QGroupBox(this);
        Rgp_motivo->setObjectName(QStringLiteral("Rgp_motivo"));
        // The group box keeps this layout. montaMotivos fetches it with an unchecked cast to
        // QGridLayout, so another kind of layout here would break that method.
        new QGridLayout(Rgp_motivo);
        m_motivos = new QButtonGroup(this);
        // Only a click by the user stores a reason, and only while the table is being edited. The
        // code comes from the button's "codigo" property, set in montaMotivos, because the buttons
        // are replaced whenever the class changes.
        connect(m_motivos, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
            if (m_dm.TBL_citocolo->editing())
                m_dm.TBL_citocolo->fieldByName(QStringLiteral("C_RES_ADEQ")).setAsString(b->property("codigo").toString());
        });
        a->addWidget(Rgp_adequacao);
        a->addWidget(Rgp_motivo, 1);
        l->addLayout(a);
        DBChk_C_RES_NORM = caixa(QStringLiteral("C_RES_NORM"), QStringLiteral("Dentro dos limites da normalidade"));
        // clicked and not toggled: aplicaAdequacao itself unticks this box through limpaCheck, and
        // with toggled that would call back into aplicaNormal.
        connect(DBChk_C_RES_NORM, &QCheckBox::clicked, this, &TFrm_Citocolo::aplicaNormal);
        l->addWidget(DBChk_C_RES_NORM);
        Gbx_benignas = new QGroupBox(QStringLiteral("Alterações Celulares Benignas  Reativas ou Reparativas"), this);
        auto* lb = new QGridLayout(Gbx_benignas);
        int i = 0;
        for (const Motivo& m : kBenignas) {
            // The list is what aplicaAdequacao and marcasDosControles loop over, so a box left out
            // of it would be neither cleared nor counted.
            benignas << caixa(str(m.codigo), str(m.texto));
            lb->addWidget(benignas.last(), i / 3, i % 3);
            ++i;
        }
        DBEdt_C_BEM_OUTR = texto(QStringLiteral("C_BEM_OUTR"), 0);
        auto* rb = rotulo(QStringLiteral("Outros"));
        // Labels in this list turn grey with the result when the material is unsatisfactory.
        m_rotulosResultado << rb;
        lb->addWidget(rb, 2, 0);
        lb->addWidget(DBEdt_C_BEM_OUTR, 2, 1, 1, 2);
        l->addWidget(Gbx_benignas);
        Gbx_micro = new QGroupBox(QStringLiteral("Microbiologia"), this);
        auto* lm = new QGridLayout(Gbx_micro);
        i = 0;
        for (const Motivo& m : kMicro) {
            micro << caixa(str(m.codigo), str(m.texto));
            lm->addWidget(micro.last(), i / 3, i % 3);
            ++i;
        }
        DBEdt_C_MIC_OUTR = texto(QStringLiteral("C_MIC_OUTR"), 0);
        auto* rm = rotulo(QStringLiteral("Outros"));
        m_rotulosResultado << rm;
        lm->addWidget(rm, 3, 0);
        lm->addWidget(DBEdt_C_MIC_OUTR, 3, 1, 1, 2);
        l->addWidget(Gbx_micro);
        l->addStretch();
        Pgc_exame->addTab(p, QStringLiteral("Resultado do Exame Citopatológico - Colo do Útero"));
    }
    // Resultado - Cont.
    {
        auto* p = new QWidget;
        auto* l = new QVBoxLayout(p);
        Gbx_epiteliais = new QGroupBox(QStringLiteral("Alteração em Células Epiteliais"), this);
        auto* le = new QVBoxLayout(Gbx_epiteliais);
        auto* esc = new QGroupBox(QStringLiteral("Em Células Escamosas"), this);
        auto* lesc = new QVBoxLayout(esc);
        DBChk_C_ESC_HPV = caixa(QStringLiteral("C_ESC_HPV"), QStringLiteral("Efeito citopático compatível com HPV"));
        DBRgp_C_ESC_ESCA = grupo(QStringLiteral("DBRgp_C_ESC_ESCA"), QString(), QStringLiteral("C_ESC_ESCA"),
                                 1);
        lesc->addWidget(DBChk_C_ESC_HPV);
        lesc->addWidget(DBRgp_C_ESC_ESCA);
        DBRgp_C_GLA_GLAN = grupo(QStringLiteral("DBRgp_C_GLA_GLAN"), QStringLiteral("Em Células Glandulares"),
                                 QStringLiteral("C_GLA_GLAN"),
                                 1);
        le->addWidget(esc);
        le->addWidget(DBRgp_C_GLA_GLAN);
        l->addWidget(Gbx_epiteliais);
        auto* ln = new QHBoxLayout;
        Lbl_neoplasias = rotulo(QStringLiteral("Outras Neoplasias Malignas"));
        // This label is in the common list and is also handled on its own in aplicaAdequacao,
        // because a normal result has to close it too.
        m_rotulosResultado << Lbl_neoplasias;
        DBEdt_C_NEO_MALI = texto(QStringLiteral("C_NEO_MALI"), 0);
        ln->addWidget(Lbl_neoplasias);
        ln->addWidget(DBEdt_C_NEO_MALI, 1);
        l->addLayout(ln);
        DBChk_C_CEL_ENDO = caixa(QStringLiteral("C_CEL_ENDO"), QStringLiteral("Células endometrias presentes"));
        l->addWidget(DBChk_C_CEL_ENDO);
        auto* lo = new QHBoxLayout;
        // aplicaAdequacao leaves the remarks open for every class, which is why teclaEnter can
        // fall back on this box when the HPV box is closed.
        DBEdt_C_OBS_OBS = texto(QStringLiteral("C_OBS_OBS"), 100);
        lo->addWidget(rotulo(QStringLiteral("Observações gerais")));
        lo->addWidget(DBEdt_C_OBS_OBS, 1);
        l->addLayout(lo);
        auto* ll = new QHBoxLayout;
        Edt_liberacao = new DBDateEdit(this);
        Edt_liberacao->setObjectName(RegrasCitocolo::CtlLiberacao);
        ll->addWidget(rotulo(QStringLiteral("Data da Liberação do Resultado")));
        ll->addWidget(Edt_liberacao);
        ll->addStretch();
        l->addLayout(ll);
        // wide enough for the CPF and the start of the name it shows
        Gbx_responsavel = montaResponsavel(QStringLiteral("Responsavel pelo Resultado"), RegrasCitocolo::CtlPatologista, 36, 0);
        // The width follows the minimum contents length instead of the longest item, so a long
        // name in the list cannot widen the page.
        DBLUC_patologista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        l->addWidget(Gbx_responsavel);
        l->addStretch();
        Pgc_exame->addTab(p, QStringLiteral("Resultado - Cont."));
    }

    montaComandos(QString(), QStringLiteral("Novo"));

    // Activation rules.
    connect(DBRgp_C_ANM_PREV, &DBRadioGroup::valueChanged, this, &TFrm_Citocolo::aplicaQ1);
    // toggled also fires when the program changes the box, so ticking it from prepararExame or
    // reexibir blanks the date as well. Those methods therefore set the date after the box.
    connect(Chk_dum_naosabe, &QCheckBox::toggled, this, &TFrm_Citocolo::aplicaDum);
    // On press, the calendar moves to the date already in the box, replacing whatever day was
    // selected in it. An empty or invalid date leaves the calendar's selection as it was.
    connect(Edt_dum->calendarButton(), &QAbstractButton::pressed, this, [this] {
        if (Edt_dum->date().isValid())
            Edt_dum->calendar()->setSelectedDate(Edt_dum->date());
    });
}

// Reads the buttons, not the record. The result is 0 when none of the three is checked, and gravar
// passes that on as it is.
int TFrm_Citocolo::classeEscolhida() const
{
    if (Rb_satisfatorio->isChecked())
        return 2;
    if (Rb_limitado->isChecked())
        return 3;
    if (Rb_insatisfatorio->isChecked())
        return 4;
    return 0;
}

// Empty when no reason is picked, which includes a class whose list of reasons is empty.
QString TFrm_Citocolo::motivoEscolhido() const
{
    QAbstractButton* b = m_motivos->checkedButton();
    return b ? b->property("codigo").toString() : QString();
}

// Question 2 stands for the whole questionnaire, because habilitaQuestionario switches its groups
// together. A group that is ever switched apart from the others must not be this one. Qt also
// answers false here while a parent of the group is disabled.
bool TFrm_Citocolo::questionarioHabilitado() const { return DBRgp_C_ANM_DIU->isEnabled(); }

// Replaces the reason buttons with those of the given class and checks the one whose code is
// stored in C_RES_ADEQ, if it is among them.
void TFrm_Citocolo::montaMotivos(int classe)
{
    auto* grade = static_cast<QGridLayout*>(Rgp_motivo->layout());
    // buttons() returns a copy of the list, so removing from the group inside the loop is fine.
    // Deleting a button also takes it out of the grid. The delete can be immediate because this
    // method is reached from the class buttons or from loading a record, not from a signal of a
    // reason button.
    for (QAbstractButton* b : m_motivos->buttons()) {
        m_motivos->removeButton(b);
        delete b;
    }
    // Trimmed so that padding in the stored value does not spoil the comparison with the codes
    // below.
    const QString guardado = m_dm.TBL_citocolo->fieldByName(QStringLiteral("C_RES_ADEQ")).asString().trimmed();
    const RegrasCitocolo::Opcoes& motivos = RegrasCitocolo::motivos(classe);
    // The grid is filled downwards, four to a column: the sixth reason (i = 5) goes to row 1,
    // column 1.
    const int linhas = 4;
    for (int i = 0; i < motivos.size(); ++i) {
        // Each pair holds the caption first and the code second.
        const auto& [texto, codigo] = motivos[i];
        auto* b = new QRadioButton(texto, Rgp_motivo);
        b->setProperty("codigo", codigo);
        m_motivos->addButton(b);
        grade->addWidget(b, i % linhas, i / linhas);
        // setChecked does not raise buttonClicked, so restoring the stored reason writes nothing
        // back to the record.
        if (guardado == codigo)
            b->setChecked(true);
    }
}

// The order matters. The reasons are matched against C_RES_ADEQ before aplicarAdequacao is given
// the table, and the controls are cleared and closed last, from the class button that is now
// checked.
void TFrm_Citocolo::aoEscolherClasse(int classe)
{
    montaMotivos(classe);
    RegrasCitocolo::aplicarAdequacao(*m_dm.TBL_citocolo, classe);
    aplicaAdequacao();
}

// Shares its contract with limpaTexto and limpaEscolha: true empties the control and closes it,
// false only opens it and keeps its value. Calling it again with the same argument changes nothing
// more.
void TFrm_Citocolo::limpaCheck(DBCheckBox* c, bool limpar)
{
    if (limpar)
        c->setChecked(false); // stores "0" in edit state
    c->setEnabled(!limpar);
}

// While the table is edited the field is emptied directly, found through the box's own
// dataField(). The box is cleared in either case, so the screen shows no text even when the record
// may not be written.
void TFrm_Citocolo::limpaTexto(DBEdit* e, bool limpar)
{
    if (limpar) {
        if (m_dm.TBL_citocolo->editing())
            m_dm.TBL_citocolo->fieldByName(e->dataField()).setAsString(QString());
        e->clear();
    }
    e->setEnabled(!limpar);
}

// Clearing takes two routes: clear() while the table is being edited, and code "0" otherwise.
void TFrm_Citocolo::limpaEscolha(DBRadioGroup* g, bool limpar)
{
    if (limpar) {
        if (m_dm.TBL_citocolo->editing())
            g->clear();
        else
            g->setValue(QStringLiteral("0"));
    }
    g->setEnabled(!limpar);
}

// Decides which findings make sense together. Class 4 clears and closes all of them. A normal
// result closes the benign changes, the epithelial changes and the other neoplasms, but leaves
// microbiology and endometrial cells open. With class 2 and the normal box ticked, for example,
// Candida can still be marked while Metaplasia cannot. Values cleared here do not come back when
// the controls open again.
void TFrm_Citocolo::aplicaAdequacao()
{
    const bool insatisfatorio = classeEscolhida() == 4;
    // With class 4 the normal mark counts as false even if the box is still ticked at this point;
    // the next line unticks it.
    const bool normal = DBChk_C_RES_NORM->isChecked() && !insatisfatorio;
    limpaCheck(DBChk_C_RES_NORM, insatisfatorio);
    for (DBCheckBox* c : benignas)
        limpaCheck(c, insatisfatorio || normal);
    limpaTexto(DBEdt_C_BEM_OUTR, insatisfatorio || normal);
    for (DBCheckBox* c : micro)
        limpaCheck(c, insatisfatorio);
    limpaTexto(DBEdt_C_MIC_OUTR, insatisfatorio);
    limpaCheck(DBChk_C_ESC_HPV, insatisfatorio || normal);
    limpaEscolha(DBRgp_C_ESC_ESCA, insatisfatorio || normal);
    limpaEscolha(DBRgp_C_GLA_GLAN, insatisfatorio || normal);
    limpaTexto(DBEdt_C_NEO_MALI, insatisfatorio || normal);
    limpaCheck(DBChk_C_CEL_ENDO, insatisfatorio);
    for (QLabel* l : m_rotulosResultado)
        l->setEnabled(!insatisfatorio);
    // Has to come after the loop, which opens this label again for a normal result.
    Lbl_neoplasias->setEnabled(!(insatisfatorio || normal));
    // Closing the frame greys its caption too. Opening it does not open a child that was closed by
    // its own setEnabled(false), so the separate calls above remain in force.
    Gbx_epiteliais->setEnabled(!(insatisfatorio || normal));
}

// Ticking the box lets the rules change the record before the controls are adjusted. Unticking
// skips that step and only reopens the controls, without restoring earlier findings.
void TFrm_Citocolo::aplicaNormal()
{
    if (DBChk_C_RES_NORM->isChecked())
        RegrasCitocolo::aplicarNormal(*m_dm.TBL_citocolo);
    aplicaAdequacao();
}

// Code 3 is the only answer that opens the year; no answer at all counts as any other code. If
// 2019 was typed and the answer then changes, the field and the box are emptied and the box
// closes. The test for existing text avoids a needless write to the record.
void TFrm_Citocolo::aplicaQ1()
{
    const bool sim = DBRgp_C_ANM_PREV->value() == QLatin1String("3");
    if (!sim && !DBEdt_C_ANM_PANO->text().isEmpty()) {
        if (m_dm.TBL_citocolo->editing())
            m_dm.TBL_citocolo->fieldByName(QStringLiteral("C_ANM_PANO")).setAsString(QString());
        DBEdt_C_ANM_PANO->clear();
    }
    DBEdt_C_ANM_PANO->setEnabled(sim);
}

// Ticking the box throws the date away, and unticking it gives back an empty date to type in. The
// second condition keeps the date closed when the questionnaire itself is closed and the box is
// changed by the program.
void TFrm_Citocolo::aplicaDum()
{
    const bool naoSabe = Chk_dum_naosabe->isChecked();
    if (naoSabe)
        Edt_dum->setDate(QDate());
    Edt_dum->setEnabled(!naoSabe && Chk_dum_naosabe->isEnabled());
}

// Question 1 and its year are left out on purpose of this switch: they stay usable while the rest
// is closed, and teclaEnter counts on that. The two clinical groups of the second page are
// included. Answers are kept; only access to them changes.
void TFrm_Citocolo::habilitaQuestionario(bool sim)
{
    for (DBRadioGroup* g : {DBRgp_C_ANM_DIU, DBRgp_C_ANM_GRAV, DBRgp_C_ANM_CONC, DBRgp_C_ANM_HORM, DBRgp_C_ANM_RADIO,
                            DBRgp_C_ANM_RSEX, DBRgp_C_ANM_MENO, DBRgp_C_CLI_INSP, DBRgp_C_CLI_SINA})
        g->setEnabled(sim);
    Chk_dum_naosabe->setEnabled(sim);
    // An open questionnaire is not enough to open the date: the "não sabe" box must be unticked as
    // well.
    Edt_dum->setEnabled(sim && !Chk_dum_naosabe->isChecked());
}

// Built from the controls, so it is only meaningful once they show the record. Text made only of
// spaces counts as empty.
MarcasAnteriores TFrm_Citocolo::marcasDosControles() const
{
    MarcasAnteriores m;
    m.normal = DBChk_C_RES_NORM->isChecked();
    for (DBCheckBox* c : benignas)
        m.benignas = m.benignas || c->isChecked();
    for (DBCheckBox* c : micro)
        m.micro = m.micro || c->isChecked();
    m.microOutros = !DBEdt_C_MIC_OUTR->text().trimmed().isEmpty();
    m.benignaOutros = !DBEdt_C_BEM_OUTR->text().trimmed().isEmpty();
    return m;
}

// The class is not a field of its own: it is worked out from the code in C_RES_ADEQ. This method
// changes no findings; clearing and closing them is left to aplicaAdequacao.
void TFrm_Citocolo::mostraAdequacao()
{
    const int classe =
        RegrasCitocolo::classeAdequacao(m_dm.TBL_citocolo->fieldByName(QStringLiteral("C_RES_ADEQ")).asString());
    for (QRadioButton* b : {Rb_satisfatorio, Rb_limitado, Rb_insatisfatorio}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    if (classe == 2)
        Rb_satisfatorio->setChecked(true);
    else if (classe == 3)
        Rb_limitado->setChecked(true);
    else if (classe == 4)
        Rb_insatisfatorio->setChecked(true);
    montaMotivos(classe);
}

// Loads the record into the unbound controls. The order of the steps counts, because several of
// them fire signals that alter other controls.
void TFrm_Citocolo::prepararExame()
{
    db::Table* cito = m_dm.TBL_citocolo;
    // The same screen can be prepared again, so a lock from an earlier exam must not carry over.
    m_bloqueado = false;
    mostraCabecalho();
    m_liberacaoGravada = cito->fieldByName(QStringLiteral("D_LIBERA")).asDate();

    // 1-2: the questionnaire follows the selection mark.
    const bool questionario = cito->fieldByName(QStringLiteral("C_FLG_EXT")).asString().trimmed() != QLatin1String("0");
    // Done before the box is ticked, because the tick runs aplicaDum, which reads whether the box
    // is enabled.
    Chk_dum_naosabe->setEnabled(questionario);
    const QDate dum = cito->fieldByName(QStringLiteral("C_ANM_DMEST")).asDate();
    // An open questionnaire without a stored date is shown as "não sabe". A closed one (C_FLG_EXT
    // equal to "0") leaves the box unticked. A blank C_FLG_EXT differs from "0", so the
    // questionnaire is open.
    Chk_dum_naosabe->setChecked(questionario && !dum.isValid());
    // Set after the box, since ticking the box would wipe the date.
    Edt_dum->setDate(dum);
    habilitaQuestionario(questionario);
    // Called directly so that the year box fits this record even when question 1 has the same
    // answer as before and valueChanged stays silent.
    aplicaQ1();
    // 3-4
    Edt_liberacao->setDate(cito->fieldByName(QStringLiteral("D_LIBERA")).asDate());
    Pgc_exame->setCurrentIndex(RegrasCitocolo::PagAnamnese);
    // 5
    mostraAdequacao();
    // 6-7
    Controla_tela(true);
    if (RegrasCitocolo::bloqueado(*cito)) {
        Msg_Informacao(QStringLiteral("Este exame já foi selecionado para monitoramento\rexterno e não pode ser alterado."));
        // Pending edits of a locked exam are dropped before the screen is closed for editing, and
        // bloqueado() already answers true when Controla_tela(false) runs.
        cito->cancel();
        m_bloqueado = true;
        Controla_tela(false);
    }
    // 8
    mostraColeta();
    // 9
    Edt_liberacao->calendar()->setSelectedDate(Clock::today());
    aoAtivar(true);
}

void TFrm_Citocolo::mostraColeta()
{
    mostraData(Dtp_coleta, QStringLiteral("D_CIT_EXAME"));
}

// Gathers what the table does not have yet, that is, the unbound controls, together with the
// opening snapshot. The release and last-period dates travel as text, while the collection date
// travels as a date.
TelaResultadoComum::Gravacao TFrm_Citocolo::gravar()
{
    RegrasCitocolo::Entrada e;
    e.classe = classeEscolhida();
    e.motivo = motivoEscolhido();
    e.coleta = Dtp_coleta->date();
    e.liberacao = Edt_liberacao->text();
    e.liberacaoHabilitada = liberacaoHabilitada();
    e.dum = Edt_dum->text();
    e.dumNaoSabe = Chk_dum_naosabe->isChecked();
    e.questionario = questionarioHabilitado();
    e.marcas = Marcas_Anteriores();
    const RegrasCitocolo::Resultado r = m_regras.salvar(e);
    // The two questionnaire flags are obeyed whether or not the record was saved.
    if (r.habilitarQuestionario)
        habilitaQuestionario(true);
    if (r.desabilitarQuestionario) {
        // Unticking runs aplicaDum, which opens the date again while the box is enabled. Closing
        // the questionnaire therefore has to be the last of the three steps.
        Chk_dum_naosabe->setChecked(false);
        Edt_dum->setDate(QDate());
        habilitaQuestionario(false);
    }
    // A successful save can change whether the exam is locked, so this is asked again. After a
    // refused save the lock stays as it was.
    if (r.gravado)
        m_bloqueado = RegrasCitocolo::bloqueado(*m_tabela);
    return gravacao(r);
}

void TFrm_Citocolo::reexibir()
{
    mostraAdequacao();
    const QDate dum = m_tabela->fieldByName(QStringLiteral("C_ANM_DMEST")).asDate();
    // With the questionnaire closed the box is left alone, so a missing date is not shown as "não
    // sabe". The date follows afterwards because a tick would blank it.
    if (Chk_dum_naosabe->isEnabled())
        Chk_dum_naosabe->setChecked(!dum.isValid());
    Edt_dum->setDate(dum);
    mostraColeta();
}

void TFrm_Citocolo::aposAlterar() { mostraColeta(); }

// Repeats the closing of findings whatever the argument is, so that a change of the screen's state
// does not leave controls open that the class or the normal mark forbids.
void TFrm_Citocolo::aposAtivar(bool) { aplicaAdequacao(); }

bool TFrm_Citocolo::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return m_regras.preparaLaudo(editando, chave);
}

// The report receives only the data module, so text still waiting in the unbound controls is not
// part of it.
print::PageModel TFrm_Citocolo::laudo() { return TFrm_rpt_rel_Laudo_cito_vorel::gerar(m_dm); }

// This screen has no help page of its own.
void TFrm_Citocolo::abrirAjuda() { Ajuda::abrirConteudo(this); }

bool TFrm_Citocolo::teclaEnter(QWidget* atual)
{
    if (!atual)
        return false;
    // True also for children of the control, since the focus inside a radio group or frame usually
    // sits on one of its buttons.
    auto dentro = [atual](QWidget* w) { return w == atual || w->isAncestorOf(atual); };
    // The page is turned before the focus moves, because a control on a hidden page cannot show
    // the focus.
    auto vai = [this](int pagina, QWidget* alvo) {
        Pgc_exame->setCurrentIndex(pagina);
        focaControle(alvo);
        return true;
    };
    // Leaving Q9, or Q1 and its year while the questionnaire is closed: the clinical page.
    if (dentro(DBRgp_C_ANM_MENO)
        || (!questionarioHabilitado() && (dentro(DBRgp_C_ANM_PREV) || dentro(DBEdt_C_ANM_PANO))))
        return vai(RegrasCitocolo::PagClinico, Dtp_coleta);
    if (dentro(Dtp_coleta))
        return vai(RegrasCitocolo::PagResultado, Rgp_adequacao);
    // For class 4 the findings on this page are closed, so Enter on the reason skips them. For the
    // other classes the page ends at the microbiology text. The HPV box is closed for a normal or
    // unsatisfactory result, and the remarks take its place as the target.
    if ((dentro(Rgp_motivo) && classeEscolhida() == 4) || dentro(DBEdt_C_MIC_OUTR))
        return vai(RegrasCitocolo::PagResultadoCont, DBChk_C_ESC_HPV->isEnabled()
                                                          ? static_cast<QWidget*>(DBChk_C_ESC_HPV)
                                                          : static_cast<QWidget*>(DBEdt_C_OBS_OBS));
    // The last frame leads back to question 1, so Enter goes round the whole form.
    if (dentro(Gbx_responsavel))
        return vai(RegrasCitocolo::PagAnamnese, DBRgp_C_ANM_PREV);
    return false;
}

} // namespace zentra
