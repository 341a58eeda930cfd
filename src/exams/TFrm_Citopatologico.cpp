/*
 * Builds and runs the four-page entry form for one breast cytology record in Tbl_cimvd. The bound
 * controls work on the table, and changes in those that matter to the rules lead to aplicaRegras,
 * which first lets RegrasCitopatologico adjust the record and then opens or closes controls from
 * what the record says. Questions 1 and 3 and the two dates are not bound: the boxes are loaded by
 * mostraCaixas, and gravar collects all four for saving. prepararExame has to run for an exam
 * before the form is used, since the constructor only creates widgets. The flag m_aplicando stops
 * the rules from calling themselves through the signals they cause.
 */
#include "exams/TFrm_Citopatologico.h"

#include "print/ReportEngine.h"
#include "print/ReportOutput.h"
#include "reports/LaudoCitoMama.h"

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
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCompleter>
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
using R = RegrasCitopatologico;

// Help topic that abrirAjuda opens for this screen.
constexpr int kAjuda = 1012300;

// The star lets the text be empty, so a number can be erased completely; signs, points and letters
// are refused.
const QRegularExpression kInteiro(QStringLiteral("\\d*"));

// Short-lived factory that each page builder keeps on the stack. It owns nothing: a created widget
// gets dono as its parent, and Qt moves it under the page once it enters the page's layout.
// Keeping creation here gives the controls the same naming scheme, prefix plus field.
struct Montador {
    QWidget* dono;
    db::Dataset* tabela;

    // Each option is a caption followed by the code stored in the field. The codes are given by
    // hand for each question and do not follow the order shown: in question 2, "Sim" is 3, "Não"
    // is 1 and "Não Sabe" is 2. Reordering captions is harmless as long as each keeps its code.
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
    // A ticked box stores "3" unless another code is given, and an unticked one stores "0".
    // C_DES_LMAL is the one that passes "4".
    DBCheckBox* caixa(const QString& campo, const QString& texto, const QString& marcado = QStringLiteral("3")) const
    {
        auto* c = new DBCheckBox(texto, dono);
        c->setObjectName(QStringLiteral("DBChk_") + campo);
        c->setValues(marcado, QStringLiteral("0"));
        c->setDataSource(tabela, campo);
        return c;
    }
    DBEdit* texto(const QString& campo, int max) const
    {
        auto* e = new DBEdit(dono);
        e->setObjectName(QStringLiteral("DBEdt_") + campo);
        e->setDataSource(tabela, campo);
        e->setMaxChars(max);
        return e;
    }
    // Two digits at the most, so the range is empty or 0 to 99. The validator belongs to the edit
    // and is deleted with it. The width leaves room for six digits and a small margin.
    DBEdit* numero(const QString& campo) const
    {
        DBEdit* e = texto(campo, 2);
        e->setValidator(new QRegularExpressionValidator(kInteiro, e));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6 + 16);
        return e;
    }
    // A box without a field. Its parent is the group and not the screen, because Exclusivo_Check
    // is later given the group and a position and has to find the boxes there.
    QCheckBox* livre(const QString& nome, const QString& texto, QGroupBox* g) const
    {
        auto* c = new QCheckBox(texto, g);
        c->setObjectName(nome);
        return c;
    }
    QLabel* rotulo(const QString& t) const { return new QLabel(t, dono); }
    // Unbound date box. The sample text is one digit longer than a full date, and the extra 48
    // pixels leave space beside the text.
    DBDateEdit* data(const QString& nome) const
    {
        auto* d = new DBDateEdit(dono);
        d->setObjectName(nome);
        d->setMaximumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 48);
        return d;
    }
};

} // namespace

TFrm_Citopatologico::TFrm_Citopatologico(TDm_ZENTRA& dm, QWidget* parent)
    : TelaResultadoComum(dm, dm.Tbl_cimvd, parent), m_regras(dm)
{
    // Set before montaTela, so the prefix is already in place when montaDerrame calls
    // montaResponsavel.
    m_prefixoConselho = QStringLiteral("CRM: ");
    setWindowTitle(QStringLiteral("Exame Citopatológico - MAMA"));
    montaTela();
}

// ---------------------------------------------------------------- building

void TFrm_Citopatologico::montaTela()
{
    auto* raiz = new QVBoxLayout(this);

    Pgc_exame = new QTabWidget(this);
    Pgc_exame->setObjectName(QStringLiteral("Pgc_exame"));
    // the four page names always in sight
    Pgc_exame->setUsesScrollButtons(false);
    raiz->addWidget(Pgc_exame, 1);
    // Widgets are created page by page in their tab order.
    Pgc_exame->addTab(montaAnamnese(), QStringLiteral("Dados da Anamnese (Unidade Solicitante)"));
    // The order of the tabs must agree with R::PagAnamnese, R::PagExameClinico, R::PagPuncao and
    // R::PagDerrame, which are used as tab indexes in the rest of the class.
    Pgc_exame->addTab(montaExameClinico(), QStringLiteral("Exame Clínico das Mamas"));
    Pgc_exame->addTab(montaPuncao(), QStringLiteral("Resultado da Punção Aspirativa"));
    Pgc_exame->addTab(montaDerrame(), QStringLiteral("Resultado do Derrame Papilar/Conteúdo Cístico"));
    // Connected only after the four pages exist: adding the first tab already raises
    // currentChanged, and aplicaRegras touches controls of several pages.
    connect(Pgc_exame, &QTabWidget::currentChanged, this, &TFrm_Citopatologico::aplicaRegras);

    // the exam, the laboratory and the patient at the bottom
    montaCabecalho();
    montaComandos(QStringLiteral("SBTN_Exame"), QStringLiteral("Novo "), true);
    // Entering a radio group by the keyboard focuses its chosen option.
    for (DBRadioGroup* g : findChildren<DBRadioGroup*>())
        connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio(g, r); });
}

QWidget* TFrm_Citopatologico::montaAnamnese()
{
    const Montador m{this, m_dm.Tbl_cimvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    // Three boxes share the single field C_ANM_NODU and both breasts may be marked at once, so the
    // boxes cannot be bound one to one. mostraCaixas spreads the field over them and marcasNodulo
    // collects them again.
    Gbx_C_ANM_NODU = new QGroupBox(QStringLiteral("1- Achou recentemente um nódulo ou caroço na mama ?"), this);
    Gbx_C_ANM_NODU->setObjectName(QStringLiteral("Gbx_C_ANM_NODU"));
    auto* ln = new QHBoxLayout(Gbx_C_ANM_NODU);
    Chk_nodu_direita = m.livre(QStringLiteral("Chk_nodu_direita"), QStringLiteral("Sim, mama direita"), Gbx_C_ANM_NODU);
    Chk_nodu_esquerda =
        m.livre(QStringLiteral("Chk_nodu_esquerda"), QStringLiteral("Sim, mama esquerda"), Gbx_C_ANM_NODU);
    Chk_nodu_nao = m.livre(QStringLiteral("Chk_nodu_nao"), QStringLiteral("Não"), Gbx_C_ANM_NODU);
    for (QCheckBox* c : {Chk_nodu_direita, Chk_nodu_esquerda, Chk_nodu_nao})
        ln->addWidget(c);
    ln->addStretch();
    l->addWidget(Gbx_C_ANM_NODU);

    DBRgp_C_ANM_GRAV = m.grupo(QStringLiteral("C_ANM_GRAV"), QStringLiteral("2- Você está grávida e/ou amamentando?"),
                               {{QStringLiteral("Sim"), QStringLiteral("3")},
                                {QStringLiteral("Não"), QStringLiteral("1")},
                                {QStringLiteral("Não Sabe"), QStringLiteral("2")}},
                               3);
    l->addWidget(DBRgp_C_ANM_GRAV);

    // Last of the page: Enter on leaving it goes on to the next page.
    Gbx_C_ANM_PCANC =
        new QGroupBox(QStringLiteral("3- Mãe ou Irmã têm ou tiveram câncer de mama antes dos 50 anos? *"), this);
    Gbx_C_ANM_PCANC->setObjectName(R::CtlFamilia);
    auto* lf = new QHBoxLayout(Gbx_C_ANM_PCANC);
    // Works as question 1 does, with C_ANM_PCANC as the field and one box more for "Não Sabe".
    Chk_pcanc_mae = m.livre(QStringLiteral("Chk_pcanc_mae"), QStringLiteral("Sim, mãe"), Gbx_C_ANM_PCANC);
    Chk_pcanc_irma = m.livre(QStringLiteral("Chk_pcanc_irma"), QStringLiteral("Sim, irmã"), Gbx_C_ANM_PCANC);
    Chk_pcanc_nao = m.livre(QStringLiteral("Chk_pcanc_nao"), QStringLiteral("Não"), Gbx_C_ANM_PCANC);
    Chk_pcanc_naosabe = m.livre(QStringLiteral("Chk_pcanc_naosabe"), QStringLiteral("Não Sabe"), Gbx_C_ANM_PCANC);
    for (QCheckBox* c : {Chk_pcanc_mae, Chk_pcanc_irma, Chk_pcanc_nao, Chk_pcanc_naosabe})
        lf->addWidget(c);
    lf->addStretch();
    l->addWidget(Gbx_C_ANM_PCANC);
    l->addStretch();

    // The two "Sim" boxes go together; any other box stands alone.
    const auto exclusivas = [](QGroupBox* g, const QList<QCheckBox*>& caixas) {
        // Positions 0 and 1 name each other as partner, and any later position gets 99, which is
        // no box in these groups. Ticking the mother (0) therefore allows the sister (1), while
        // "Não" (2) has no partner. clicked is used so that loading a record with setChecked does
        // not start this.
        for (int i = 0; i < caixas.size(); ++i) {
            const int par = i == 0 ? 1 : i == 1 ? 0 : 99;
            QObject::connect(caixas[i], &QCheckBox::clicked, g, [g, i, par] { Exclusivo_Check(g, i, par); });
        }
    };
    // The two "Sim" boxes must stay first in both lists, because the pairing goes by position and
    // not by name. The lists also repeat the order in which the boxes were created inside each
    // group.
    exclusivas(Gbx_C_ANM_NODU, {Chk_nodu_direita, Chk_nodu_esquerda, Chk_nodu_nao});
    exclusivas(Gbx_C_ANM_PCANC, {Chk_pcanc_mae, Chk_pcanc_irma, Chk_pcanc_nao, Chk_pcanc_naosabe});
    return p;
}

// The controls of this page steer those of the next two: the kind of nodule, the kind of material
// and the breast all feed aplicaRegras.
QWidget* TFrm_Citopatologico::montaExameClinico()
{
    const Montador m{this, m_dm.Tbl_cimvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    Gbx_descricao = new QGroupBox(QStringLiteral("4- Descrição do exame"), this);
    Gbx_descricao->setObjectName(QStringLiteral("Gbx_descricao"));
    auto* g = new QGridLayout(Gbx_descricao);
    // The breast is coded 4 for right and 5 for left here, in C_CLI_MATM and in C_RES_MAMA. The
    // shared codes let a value pass from one field to another without translation.
    DBRgp_C_CLI_CLIN = m.grupo(QStringLiteral("C_CLI_CLIN"), QStringLiteral("Mama *"),
                               {{QStringLiteral("Direta"), QStringLiteral("4")},
                                {QStringLiteral("Esquerda"), QStringLiteral("5")}},
                               2);
    DBRgp_C_CLI_RESID = m.grupo(QStringLiteral("C_CLI_RESID"), QStringLiteral("5- Tem tumor residual após punção ?"),
                                {{QStringLiteral("Sim"), QStringLiteral("3")}, {QStringLiteral("Não"), QStringLiteral("1")}},
                                2);
    DBRgp_C_CLI_SOLID =
        m.grupo(QStringLiteral("C_CLI_SOLID"), QStringLiteral("6- Tumor sólido puncionado é o tumor residual ?"),
                {{QStringLiteral("Sim"), QStringLiteral("3")}, {QStringLiteral("Não"), QStringLiteral("1")}}, 2);
    DBRgp_C_CLI_DESCA = m.grupo(QStringLiteral("C_CLI_DESCA"), QStringLiteral("Descarga papilar espontânea"),
                                {{QStringLiteral("Cristalina"), QStringLiteral("1")},
                                 {QStringLiteral("Hemorrágica"), QStringLiteral("2")}},
                                2);
    DBRgp_C_CLI_NODU = m.grupo(QStringLiteral("C_CLI_NODU"), QStringLiteral("Nódulo (tumor)"),
                               {{QStringLiteral("Sólido"), QStringLiteral("1")},
                                {QStringLiteral("Cístico"), QStringLiteral("2")},
                                {QStringLiteral("Sólido-Cístico"), QStringLiteral("3")}},
                               1);
    DBRgp_C_CLI_LOCAL = m.grupo(QStringLiteral("C_CLI_LOCAL"), QStringLiteral("Localização"),
                                {{QStringLiteral("QSE"), QStringLiteral("1")},
                                 {QStringLiteral("QSI"), QStringLiteral("2")},
                                 {QStringLiteral("QIE"), QStringLiteral("3")},
                                 {QStringLiteral("QII"), QStringLiteral("4")},
                                 {QStringLiteral("Retroareolar"), QStringLiteral("5")},
                                 {QStringLiteral("Prolongamento axilar"), QStringLiteral("6")}},
                                2);
    g->addWidget(DBRgp_C_CLI_CLIN, 0, 0);
    g->addWidget(DBRgp_C_CLI_RESID, 0, 1);
    g->addWidget(DBRgp_C_CLI_SOLID, 0, 2);
    g->addWidget(DBRgp_C_CLI_DESCA, 1, 0);
    g->addWidget(DBRgp_C_CLI_NODU, 1, 1);
    g->addWidget(DBRgp_C_CLI_LOCAL, 1, 2);
    l->addWidget(Gbx_descricao);

    auto* lm = new QHBoxLayout;
    DBRgp_C_CLI_MATEN = m.grupo(QStringLiteral("C_CLI_MATEN"), QStringLiteral("7- Material enviado: *"),
                                {{QStringLiteral("Descarga mamilar"), QStringLiteral("1")},
                                 {QStringLiteral("Punção aspirativa"), QStringLiteral("2")},
                                 {QStringLiteral("Conteúdo cístico"), QStringLiteral("3")}},
                                3);
    DBRgp_C_CLI_MATM = m.grupo(QStringLiteral("C_CLI_MATM"), QStringLiteral("Mama *"),
                               {{QStringLiteral("Direita"), QStringLiteral("4")},
                                {QStringLiteral("Esquerda"), QStringLiteral("5")}},
                               2);
    lm->addWidget(DBRgp_C_CLI_MATEN, 2);
    lm->addWidget(DBRgp_C_CLI_MATM, 1);
    l->addLayout(lm);

    auto* ll = new QHBoxLayout;
    // Open only while the rules allow it; see laminasEnviadas in aplicaRegras.
    DBEdt_C_CLI_NLAM = m.numero(QStringLiteral("C_CLI_NLAM"));
    ll->addWidget(m.rotulo(QStringLiteral("8- Número de lâminas enviadas:")));
    ll->addWidget(DBEdt_C_CLI_NLAM);
    ll->addStretch();
    l->addLayout(ll);

    // Last of the page: Enter on leaving it goes on to the next page.
    auto* ld = new QHBoxLayout;
    // Filled by mostraDataExame from D_CIT_EXAME and read back by gravar. confereDatas refuses it
    // when it is not a valid date.
    Dtp_exame = m.data(R::CtlExame);
    ld->addWidget(m.rotulo(QStringLiteral("Data do Exame *")));
    ld->addWidget(Dtp_exame);
    ld->addStretch();
    l->addLayout(ld);
    l->addStretch();

    // The breast examined is the breast of the material.
    connect(DBRgp_C_CLI_CLIN, &DBRadioGroup::valueChanged, this, [this] {
        // The record gets the breast first, so that aplicaRegras already sees it when it decides
        // which location option to offer.
        R::aplicarMamaClinica(*m_dm.Tbl_cimvd);
        aplicaRegras();
    });
    // These groups change what may be filled in elsewhere, so a new choice in them runs the rules
    // at once instead of waiting for the page to turn.
    for (DBRadioGroup* r : {DBRgp_C_CLI_NODU, DBRgp_C_CLI_MATEN, DBRgp_C_CLI_MATM})
        connect(r, &DBRadioGroup::valueChanged, this, &TFrm_Citopatologico::aplicaRegras);
    return p;
}

// Builds the aspiration page. Its four diagnosis frames, from benign to suspicious, are opened and
// closed one by one in aplicaRegras, which is why each frame is kept in a member.
QWidget* TFrm_Citopatologico::montaPuncao()
{
    const Montador m{this, m_dm.Tbl_cimvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    auto* lr = new QHBoxLayout;
    DBEdt_C_RES_RLAM = m.numero(QStringLiteral("C_RES_RLAM"));
    lr->addWidget(m.rotulo(QStringLiteral("Número de lâminas recebidas* :")));
    lr->addWidget(DBEdt_C_RES_RLAM);
    lr->addSpacing(16);
    DBRgp_C_RES_MAMA = m.grupo(QStringLiteral("C_RES_MAMA"), QStringLiteral("Localização *"),
                               {{QStringLiteral("Mama Direita"), QStringLiteral("4")},
                                {QStringLiteral("Mama Esquerda"), QStringLiteral("5")}},
                               2);
    // it follows the breast of the material, never typed
    DBRgp_C_RES_MAMA->setFocusPolicy(Qt::NoFocus);
    // The focus policy of a group does not pass to its buttons, so each option is taken out of the
    // tab order as well.
    for (int i = 0; i < DBRgp_C_RES_MAMA->count(); ++i)
        DBRgp_C_RES_MAMA->option(i)->setFocusPolicy(Qt::NoFocus);
    lr->addWidget(DBRgp_C_RES_MAMA);
    lr->addStretch();
    l->addLayout(lr);

    auto* la = new QHBoxLayout;
    // Code 3 is satisfactory and 1 unsatisfactory. The choice runs the rules, which say through
    // motivo whether the reason beside it can be typed.
    DBRgp_C_RES_ADEQ = m.grupo(QStringLiteral("C_RES_ADEQ"), QStringLiteral("Adequabilidade do material *"),
                               {{QStringLiteral("Satisfatório"), QStringLiteral("3")},
                                {QStringLiteral("Insatisfatório por"), QStringLiteral("1")}},
                               2);
    // The limit fits the longest suggestion exactly: "identificação da lâmina não coincide com a
    // do formulário" has 56 characters. A longer suggestion would not fit in the box.
    DBEdt_C_RES_ADOUT = m.texto(QStringLiteral("C_RES_ADOUT"), 56);
    // Suggestions only: any other text can still be typed. The edit is the parent of the
    // completer, so both are deleted together.
    auto* sugestoes = new QCompleter(
        QStringList{QStringLiteral("sem identificação da lâmina ou identificação errada"),
                    QStringLiteral("identificação da lâmina não coincide com a do formulário"),
                    QStringLiteral("material escasso"), QStringLiteral("material hemorrágico"),
                    QStringLiteral("dessecamento"), QStringLiteral("áreas espessas"),
                    QStringLiteral("lâmina danificada ou ausente"), QStringLiteral("por outras causas")},
        DBEdt_C_RES_ADOUT);
    sugestoes->setCaseSensitivity(Qt::CaseInsensitive);
    // Matching anywhere in the text lets "escasso" find "material escasso"; the default would look
    // only at the beginning.
    sugestoes->setFilterMode(Qt::MatchContains);
    DBEdt_C_RES_ADOUT->setCompleter(sugestoes);
    la->addWidget(DBRgp_C_RES_ADEQ);
    la->addWidget(DBEdt_C_RES_ADOUT, 1);
    l->addLayout(la);

    Gbx_benigno = new QGroupBox(QStringLiteral("Processos Benignos. Negativo para malignidade compatível com:"), this);
    Gbx_benigno->setObjectName(QStringLiteral("Gbx_benigno"));
    auto* lb = new QGridLayout(Gbx_benigno);
    // These six boxes are independent marks, so several benign processes can be ticked together as
    // far as the controls are concerned; restrictions between them come from the rules class.
    DBChk_C_DES_MAST = m.caixa(QStringLiteral("C_DES_MAST"), QStringLiteral("Mastite"));
    DBChk_C_DES_ABSC = m.caixa(QStringLiteral("C_DES_ABSC"), QStringLiteral("Abscesso sub-areolar\nrecorrente"));
    DBChk_C_DES_FIBRO = m.caixa(QStringLiteral("C_DES_FIBRO"), QStringLiteral("Condição fibrocística mamária"));
    DBChk_C_DES_NECR = m.caixa(QStringLiteral("C_DES_NECR"), QStringLiteral("Necrose Gordurosa"));
    DBChk_C_DES_CONF = m.caixa(QStringLiteral("C_DES_CONF"), QStringLiteral("Fibroadenoma"));
    DBChk_C_DES_LESA =
        m.caixa(QStringLiteral("C_DES_LESA"), QStringLiteral("Lesão epitelial benigna proliferativa sem atipias"));
    DBEdt_C_DES_OUTR = m.texto(QStringLiteral("C_DES_OUTR"), 15);
    lb->addWidget(DBChk_C_DES_MAST, 0, 0);
    lb->addWidget(DBChk_C_DES_ABSC, 0, 1);
    lb->addWidget(DBChk_C_DES_FIBRO, 0, 2);
    lb->addWidget(DBChk_C_DES_NECR, 1, 0);
    lb->addWidget(DBChk_C_DES_CONF, 1, 1);
    lb->addWidget(DBChk_C_DES_LESA, 1, 2);
    auto* lo = new QHBoxLayout;
    lo->addWidget(m.rotulo(QStringLiteral("Outros (exclusivamente benignos)")));
    lo->addWidget(DBEdt_C_DES_OUTR);
    lo->addStretch();
    lb->addLayout(lo, 2, 0, 1, 3);
    l->addWidget(Gbx_benigno);

    auto* linha = new QHBoxLayout;
    Gbx_indeterminado = new QGroupBox(
        QStringLiteral("Padrão citopatológico de maliginidade ") + QStringLiteral("indeterminada compativel com:"), this);
    Gbx_indeterminado->setObjectName(QStringLiteral("Gbx_indeterminado"));
    auto* li = new QVBoxLayout(Gbx_indeterminado);
    // Uses the codes 4 and 5, as C_DES_CARCI below does. Each belongs to its own field, so the
    // same number means a different tumour in each.
    DBRgp_C_DES_TUMO = m.grupo(QStringLiteral("C_DES_TUMO"), QStringLiteral("Tumor"),
                               {{QStringLiteral("papilar"), QStringLiteral("4")},
                                {QStringLiteral("filóide"), QStringLiteral("5")}},
                               2);
    li->addWidget(DBRgp_C_DES_TUMO);
    linha->addWidget(Gbx_indeterminado);

    Gbx_positivo = new QGroupBox(
        QStringLiteral("Padrão citopatológico positivo para") + QStringLiteral(" malignidade compatível com:"), this);
    Gbx_positivo->setObjectName(QStringLiteral("Gbx_positivo"));
    auto* lp = new QVBoxLayout(Gbx_positivo);
    DBRgp_C_DES_CARCI = m.grupo(QStringLiteral("C_DES_CARCI"), QStringLiteral("Carcinoma"),
                                {{QStringLiteral("ductal"), QStringLiteral("4")},
                                 {QStringLiteral("lobular"), QStringLiteral("5")}},
                                2);
    // The carcinoma type and this text have separate flags in aplicaRegras, so one can be closed
    // while the other stays open inside the same frame.
    DBEdt_C_DES_COUT = m.texto(QStringLiteral("C_DES_COUT"), 15);
    lp->addWidget(DBRgp_C_DES_CARCI);
    auto* lpo = new QHBoxLayout;
    lpo->addWidget(m.rotulo(QStringLiteral("Outros")));
    lpo->addWidget(DBEdt_C_DES_COUT, 1);
    lp->addLayout(lpo);
    linha->addWidget(Gbx_positivo);
    l->addLayout(linha);

    // Last of the page: Enter on leaving it goes on to the next page.
    Gbx_suspeito = new QGroupBox(QStringLiteral("Padrão citopatológico suspeito para malignidade:"), this);
    Gbx_suspeito->setObjectName(QStringLiteral("Gbx_suspeito"));
    auto* ls = new QHBoxLayout(Gbx_suspeito);
    // Stores "4" when ticked, unlike the benign boxes, which store "3". Code that reads this field
    // must not look for the usual mark.
    DBChk_C_DES_LMAL =
        m.caixa(QStringLiteral("C_DES_LMAL"), QStringLiteral("Lesão epitelial proliferativa com atipias"), QStringLiteral("4"));
    DBEdt_C_DES_LOUT = m.texto(QStringLiteral("C_DES_LOUT"), 15);
    ls->addWidget(DBChk_C_DES_LMAL);
    ls->addWidget(m.rotulo(QStringLiteral("Outros")));
    ls->addWidget(DBEdt_C_DES_LOUT);
    ls->addStretch();
    l->addWidget(Gbx_suspeito);
    l->addStretch();

    for (DBRadioGroup* r : {DBRgp_C_RES_ADEQ, DBRgp_C_DES_TUMO, DBRgp_C_DES_CARCI})
        connect(r, &DBRadioGroup::valueChanged, this, &TFrm_Citopatologico::aplicaRegras);
    // toggled also fires when a record is loaded or when the rules untick a box. Such calls are
    // harmless: during a pass of aplicaRegras the flag makes the inner call return at once.
    for (DBCheckBox* c : {DBChk_C_DES_MAST, DBChk_C_DES_ABSC, DBChk_C_DES_FIBRO, DBChk_C_DES_NECR, DBChk_C_DES_CONF,
                          DBChk_C_DES_LESA, DBChk_C_DES_LMAL})
        connect(c, &QCheckBox::toggled, this, &TFrm_Citopatologico::aplicaRegras);
    // textEdited covers typing, and textChanged also covers text set by the program, such as a
    // value that comes with another record. Typing raises both, so the rules can run twice for one
    // key and must give the same result the second time.
    for (DBEdit* e : {DBEdt_C_DES_OUTR, DBEdt_C_DES_LOUT, DBEdt_C_DES_COUT}) {
        connect(e, &QLineEdit::textEdited, this, &TFrm_Citopatologico::aplicaRegras);
        connect(e, &QLineEdit::textChanged, this, &TFrm_Citopatologico::aplicaRegras);
    }
    return p;
}

// Builds the last page: the pattern of the discharge or cyst sample, the release date and the
// responsible doctor.
QWidget* TFrm_Citopatologico::montaDerrame()
{
    const Montador m{this, m_dm.Tbl_cimvd};
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);

    // The field receives the codes 69 to 74, not the position of the option, so options may move
    // but their codes may not. The whole group is closed when the rules say that no sample pattern
    // applies.
    DBRgp_C_DER_AMOS = m.grupo(QStringLiteral("C_DER_AMOS"), QStringLiteral("Padrão citopatológica da amostra"),
                               {{QStringLiteral("Material acelular"), QStringLiteral("69")},
                                {QStringLiteral("Negativo para malignidade"), QStringLiteral("70")},
                                {QStringLiteral("Alterações celulares de significado indeterminado"), QStringLiteral("71")},
                                {QStringLiteral("Positivo para malignidade"), QStringLiteral("72")},
                                {QStringLiteral("Consistente com lesão papilar"), QStringLiteral("73")},
                                {QStringLiteral("Consistente com processo inflamatório"), QStringLiteral("74")}},
                               2);
    l->addWidget(DBRgp_C_DER_AMOS);

    auto* ll = new QHBoxLayout;
    // Unbound, like the exam date; gravar sends its text along with whether the box was open for
    // typing.
    Edt_liberacao = m.data(R::CtlLiberacao);
    ll->addWidget(m.rotulo(QStringLiteral("Data da Liberação do Resultado")));
    ll->addWidget(Edt_liberacao);
    ll->addStretch();
    l->addLayout(ll);

    // Last of the page: Enter on leaving it goes back to the first page.
    Gbx_responsavel = montaResponsavel(QStringLiteral("Médico responsável pelo resultado*"), R::CtlPatologista, 30, 2);
    l->addWidget(Gbx_responsavel);
    l->addStretch();
    return p;
}

// ---------------------------------------------------------------- rules of the controls

void TFrm_Citopatologico::aplicaRegras()
{
    db::Table& c = *m_dm.Tbl_cimvd;
    // Adjusting the record changes bound controls, and their signals lead back here; the flag ends
    // those inner calls. Without an open table that holds a record there is nothing to read, which
    // also covers signals raised while the screen is being built.
    if (m_aplicando || !c.active() || c.isEmpty())
        return;
    // Must be reset on every way out. A new return between here and the last line would leave it
    // set, and from then on the rules would never run.
    m_aplicando = true;
    // what the record keeps (only while it is edited), then what is offered
    R::aplicarTodas(c);
    // Read after aplicarTodas, so the controls are opened according to the adjusted record and not
    // the one before it.
    const R::Habilitacao h = R::habilitacao(c);
    DBEdt_C_CLI_NLAM->setEnabled(h.laminasEnviadas);
    DBRgp_C_DER_AMOS->setEnabled(h.amostra);
    // A closed frame closes everything inside it. The carcinoma and lesion controls below also
    // have flags of their own, so they need both: with the positive frame open and carcinomaOutros
    // false, the text stays closed while the carcinoma options may be used.
    Gbx_benigno->setEnabled(h.grupos[R::Benigno]);
    Gbx_indeterminado->setEnabled(h.grupos[R::Indeterminado]);
    Gbx_suspeito->setEnabled(h.grupos[R::Suspeito]);
    Gbx_positivo->setEnabled(h.grupos[R::Positivo]);
    DBRgp_C_DES_CARCI->setEnabled(h.carcinoma);
    DBEdt_C_DES_COUT->setEnabled(h.carcinomaOutros);
    DBChk_C_DES_LMAL->setEnabled(h.lesao);
    DBEdt_C_DES_LOUT->setEnabled(h.lesaoOutros);
    DBEdt_C_RES_ADOUT->setEnabled(h.motivo);
    DBRgp_C_CLI_LOCAL->setEnabled(h.localizacao);
    // only the breast of the material is offered as the location
    const QString lado = c.fieldByName(QStringLiteral("C_RES_MAMA")).asString().trimmed();
    // With "4" stored, only "Mama Direita" is enabled; with a blank field no code matches and both
    // options are closed.
    for (int i = 0; i < DBRgp_C_RES_MAMA->count(); ++i)
        DBRgp_C_RES_MAMA->option(i)->setEnabled(DBRgp_C_RES_MAMA->code(i) == lado);
    m_aplicando = false;
}

// sim1 is the right breast and sim2 the left, the same order mostraCaixas uses. naoSabe is not set
// because the question has no such box.
RegrasCitopatologico::Marcas TFrm_Citopatologico::marcasNodulo() const
{
    R::Marcas m;
    m.sim1 = Chk_nodu_direita->isChecked();
    m.sim2 = Chk_nodu_esquerda->isChecked();
    m.nao = Chk_nodu_nao->isChecked();
    return m;
}

// sim1 is the mother and sim2 the sister. Swapping the two here without doing the same in
// mostraCaixas would exchange the answers on the next display.
RegrasCitopatologico::Marcas TFrm_Citopatologico::marcasFamilia() const
{
    R::Marcas m;
    m.sim1 = Chk_pcanc_mae->isChecked();
    m.sim2 = Chk_pcanc_irma->isChecked();
    m.nao = Chk_pcanc_nao->isChecked();
    m.naoSabe = Chk_pcanc_naosabe->isChecked();
    return m;
}

// Turns the stored answers of questions 1 and 3 back into ticks, and closes the boxes that
// contradict them.
void TFrm_Citopatologico::mostraCaixas()
{
    db::Table& c = *m_dm.Tbl_cimvd;
    const auto mostra = [](const R::Marcas& m, QCheckBox* sim1, QCheckBox* sim2, QCheckBox* nao, QCheckBox* naoSabe) {
        // The two "Sim" boxes are treated as one answer. If only the mother is marked, both stay
        // open so that the sister can be added, while "Não" and "Não Sabe" close. If nothing is
        // marked, all are open. If "Não" is marked, only that box stays open, so it has to be
        // unticked before another answer is given.
        const bool sim = m.sim1 || m.sim2;
        const bool algum = sim || m.nao || m.naoSabe;
        sim1->setChecked(m.sim1);
        sim2->setChecked(m.sim2);
        nao->setChecked(m.nao);
        sim1->setEnabled(!algum || sim);
        sim2->setEnabled(!algum || sim);
        nao->setEnabled(!algum || m.nao);
        // Question 1 passes a null pointer here, since it has three boxes.
        if (naoSabe) {
            naoSabe->setChecked(m.naoSabe);
            naoSabe->setEnabled(!algum || m.naoSabe);
        }
    };
    R::Marcas nodulo = R::marcas(c.fieldByName(QStringLiteral("C_ANM_NODU")).asString());
    nodulo.naoSabe = false; // question 1 has no such box
    mostra(nodulo, Chk_nodu_direita, Chk_nodu_esquerda, Chk_nodu_nao, nullptr);
    mostra(R::marcas(c.fieldByName(QStringLiteral("C_ANM_PCANC")).asString()), Chk_pcanc_mae, Chk_pcanc_irma,
           Chk_pcanc_nao, Chk_pcanc_naosabe);
}

// ---------------------------------------------------------------- showing

void TFrm_Citopatologico::prepararExame()
{
    db::Table* c = m_dm.Tbl_cimvd;
    mostraCabecalho();
    m_liberacaoGravada = c->fieldByName(QStringLiteral("D_LIBERA")).asDate();

    // Comes before mostraCaixas and aplicaRegras so that their finer choice of open and closed
    // controls is made last and is not overwritten by the general state of the screen.
    Controla_tela(true);
    mostraCaixas();
    aplicaRegras();
    // The screen may have been left on another page by an earlier exam. The current page can only
    // be relied on from here, and the focus call at the end needs the first one.
    Pgc_exame->setCurrentIndex(R::PagAnamnese);
    mostraDataExame();
    Edt_liberacao->calendar()->setSelectedDate(Clock::today());
    aoAtivar(true);
    // Last step, with the first page in front and the boxes already set for this record.
    Chk_nodu_direita->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- states and commands

bool TFrm_Citopatologico::confereDatas()
{
    // The exam date is typed like any date box: a blank or impossible one is refused.
    if (!Dtp_exame->date().isValid()) {
        Msg_Erro(QStringLiteral("Data Inválida"));
        // The date sits on the second page, so that page has to be brought forward before the box
        // can take the focus. The false below tells the caller that the date was refused.
        Pgc_exame->setCurrentIndex(R::PagExameClinico);
        focaControle(Dtp_exame);
        return false;
    }
    return true;
}

// Only unbound values are collected, because the bound ones are already in the table. The exam
// date goes as a date and the release date as text. The outcome of salvar passes through gravacao
// into the form the base class expects.
TelaResultadoComum::Gravacao TFrm_Citopatologico::gravar()
{
    R::Entrada e;
    e.nodulo = marcasNodulo();
    e.familia = marcasFamilia();
    e.exame = Dtp_exame->date();
    e.liberacao = Edt_liberacao->text();
    e.liberacaoHabilitada = liberacaoHabilitada();
    return gravacao(m_regras.salvar(e));
}

void TFrm_Citopatologico::mostraDataExame()
{
    mostraData(Dtp_exame, QStringLiteral("D_CIT_EXAME"));
}

// Shows the record again in the unbound controls. The release date is not among the controls
// reloaded here.
void TFrm_Citopatologico::reexibir()
{
    mostraDataExame();
    mostraCaixas();
    aplicaRegras();
}

void TFrm_Citopatologico::aposAlterar()
{
    // The rules change the record only while it is edited, so passes made while it was merely
    // being shown have adjusted nothing. This call catches up.
    aplicaRegras();
    mostraDataExame();
}

// With reinicia true the rules are left to the caller: prepararExame, which passes true to
// aoAtivar, runs aplicaRegras itself beforehand.
void TFrm_Citopatologico::aposAtivar(bool reinicia)
{
    if (!reinicia)
        aplicaRegras();
}

// The rules are called explicitly, so they see the new state of the option whether or not the
// group announces the change.
void TFrm_Citopatologico::limparOpcao(QRadioButton* botao)
{
    Alterna_Radio(botao);
    aplicaRegras();
}

bool TFrm_Citopatologico::preparaLaudo(bool editando, const liberacaoExame::ChaveExame& chave)
{
    return m_regras.preparaLaudo(editando, chave);
}

// Gets only the data module, so boxes and dates changed on the screen but not yet saved do not
// reach the report.
print::PageModel TFrm_Citopatologico::laudo() { return TFrm_rpt_rel_Laudo_cito::gerar(m_dm); }

void TFrm_Citopatologico::abrirAjuda() { Ajuda::abrirContexto(this, kAjuda); }

// ---------------------------------------------------------------- keys and menu

bool TFrm_Citopatologico::teclaEnter(QWidget* atual)
{
    if (!atual)
        return false;
    // Also true when the focus is on a child, such as one button of a group or one box of a frame.
    auto dentro = [atual](QWidget* w) { return w == atual || w->isAncestorOf(atual); };
    // Turns the page first and moves the focus afterwards, since the target lies on a page that is
    // still hidden.
    auto vai = [this](int pagina, QWidget* alvo) {
        Pgc_exame->setCurrentIndex(pagina);
        focaControle(alvo);
        return true;
    };
    // The last control of each page leads to the next page, and the last page leads back to the
    // first, so Enter can go round the whole form. Controls not named here answer false.
    if (dentro(Gbx_C_ANM_PCANC))
        return vai(R::PagExameClinico, DBRgp_C_CLI_CLIN);
    if (dentro(Dtp_exame))
        return vai(R::PagPuncao, DBEdt_C_RES_RLAM);
    // The sample pattern is skipped when the rules have closed it, and the release date becomes
    // the first usable control of the page.
    if (dentro(Gbx_suspeito))
        return vai(R::PagDerrame, DBRgp_C_DER_AMOS->isEnabled() ? static_cast<QWidget*>(DBRgp_C_DER_AMOS)
                                                                : static_cast<QWidget*>(Edt_liberacao));
    // The first box is closed when question 1 was answered with "Não", so the frame is the target
    // in that case.
    if (dentro(Gbx_responsavel))
        return vai(R::PagAnamnese, Chk_nodu_direita->isEnabled() ? Chk_nodu_direita : static_cast<QWidget*>(Gbx_C_ANM_NODU));
    return false;
}

// Handles the exits that depend on what has been filled in, while teclaEnter handles the fixed
// ends of the pages. True means that the focus has already been moved.
bool TFrm_Citopatologico::teclaSaida(QWidget* atual)
{
    if (!atual)
        return false;
    auto dentro = [atual](QWidget* w) { return w == atual || w->isAncestorOf(atual); };
    // no material: back to the exam date
    if (dentro(DBRgp_C_CLI_MATEN) && DBRgp_C_CLI_MATEN->currentIndex() < 0) {
        focaControle(Dtp_exame);
        return true;
    }
    // with the aspiration groups closed the page has nothing more to type
    if ((dentro(DBRgp_C_RES_ADEQ) && !DBEdt_C_RES_ADOUT->isEnabled()) || dentro(DBEdt_C_RES_ADOUT)) {
        // The benign frame stands for the diagnosis frames: when it is open there is still
        // something to fill in on this page, and the answer is false. When it is closed, the form
        // jumps to the last page, to the sample pattern if that is open and otherwise to the
        // release date.
        if (Gbx_benigno->isEnabled())
            return false;
        Pgc_exame->setCurrentIndex(R::PagDerrame);
        focaControle(DBRgp_C_DER_AMOS->isEnabled() ? static_cast<QWidget*>(DBRgp_C_DER_AMOS)
                                                   : static_cast<QWidget*>(Edt_liberacao));
        return true;
    }
    return false;
}

} // namespace zentra
