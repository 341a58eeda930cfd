// Two laboratories that use the same exam numbers, for two different women:
// the requisition screen, the five result screens and the five laudos always
// show and print the exam chosen, with its own laboratory, woman and result,
// never the other laboratory's exam of the same number.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "exams/TFrm_Citocolo.h"
#include "exams/TFrm_Citopatologico.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "exams/TFrm_Mamografia.h"
#include "exams/TFrm_anatomopatologia.h"
#include "exams/TFrm_hiscolo.h"
#include "print/ReportOutput.h"
#include "reports/LaudoAnatoMama.h"
#include "reports/LaudoCitoMama.h"
#include "reports/LaudoMamografia.h"
#include "reports/LaudosColo.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using zentra::test::insere;

namespace {

// The clock is fixed on this day. The exams are released on 2024-06-14, one day earlier, so their
// release is never in the future.
const QDate kHoje(2024, 6, 15);
// One number serves both laboratories and all five exam types, so a row can only be told apart by
// laboratory, number and type together.
const QString kExame = QStringLiteral("00000000000077");
const QString kMedico = QStringLiteral("52998224725");

// The two laboratories, in the order the provider table lists them: the
// table stands on the first one unless something moves it.
struct Laboratorio {
    QString ups, cgc, nome;
};
// The code 1111111 sorts before 2222222, and the tests lean on that order: Alfa is row 0 of the
// requisition list, and a descending sort on C_UPS brings Beta first.
const Laboratorio kAlfa{QStringLiteral("1111111"), QStringLiteral("11222333000181"), QStringLiteral("LABORATÓRIO ALFA")};
const Laboratorio kBeta{QStringLiteral("2222222"), QStringLiteral("99888777000166"), QStringLiteral("LABORATÓRIO BETA")};

// Alfa's woman has a normal result, Beta's an abnormal one (NIC II on the
// cervical exams).
const QString kNormal = QStringLiteral("MARIA DA CONCEIÇÃO");
const QString kAlterada = QStringLiteral("ANTÔNIA GONÇALVES");

// What one exam type needs in order to be stored and then recognised on paper: its result table,
// the fields that make the result normal or abnormal, and the sentence the laudo prints for each.
struct Tipo {
    QString tabela;
    QVariantMap normal, alterado;     // the result's fields
    QString textoNormal, textoAlterado; // what each laudo prints of them
};

// Types run from 0 to 4, and 4 falls to the default branch. Within a type neither sentence may
// contain the other, because the tests also check that the other woman's sentence is absent from
// the page.
Tipo tipo(int t)
{
    switch (t) {
    case 0:
        return {"MAMVD",
                {{"C_CON_DCATE", "1"}, {"C_CON_ECATE", "1"}},
                {{"C_CON_DCATE", "4"}, {"C_CON_ECATE", "4"}},
                "Mamografia normal.",
                "Achados mamográficos suspeitos."};
    case 1:
        return {"CIMVD",
                {{"C_CLI_MATEN", "2"}, {"C_DES_FIBRO", "3"}},
                {{"C_CLI_MATEN", "2"}, {"C_DES_CARCI", "4"}},
                "Padrão citológico negativo para malignidade",
                "Padrão citológico positivo para malignidade compatível com: carcinoma Ductal"};
    case 2:
        return {"ANMVD",
                {{"C_BEM_CIST", "3"}, {"C_MAL_CARA", "0"}},
                {{"C_MAL_CARA", "74"}},
                "Lesão de caráter benigno: Condição Fibrocística",
                "Carcinoma ductal infiltrante"};
    case 3:
        return {"Citcolo",
                {{"C_RES_ADEQ", "320"}, {"C_RES_NORM", "3"}, {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "0"}, {"C_GLA_GLAN", "0"}},
                {{"C_RES_ADEQ", "320"}, {"C_RES_NORM", "0"}, {"C_ESC_HPV", "0"}, {"C_ESC_ESCA", "3"}, {"C_GLA_GLAN", "0"}},
                "Dentro  dos  limites  da  normalidade",
                "NIC II (Displasia moderada)"};
    default:
        return {"Hiscolo",
                {{"C_RES_TIPO", "1"}, {"C_BEN_META", "3"}},
                {{"C_RES_TIPO", "1"}, {"C_NEO_NICAR", "2"}},
                "Metaplasia escamosa.",
                "NIC II (Displasia moderada)."};
    }
}

// Whether some text of the page holds `trecho`.
bool contem(const print::Page& p, const QString& trecho)
{
    // The match is made inside one text item at a time, so a sentence that a laudo split over two
    // items would not be found.
    for (const QString& t : p.texts())
        if (t.contains(trecho))
            return true;
    return false;
}

QString texto(const print::Page& p, const QString& nome)
{
    // A missing item gives "<ausente>" instead of an empty string, so a failed comparison tells an
    // item that is not on the page from one printed blank.
    const print::PageItem* i = p.find(nome);
    return i ? i->text : QStringLiteral("<ausente>");
}

// The caller owns the screen and must keep it alive for as long as the requisition screen that
// receives its raw pointer.
std::unique_ptr<TelaResultado> telaDoTipo(TDm_ZENTRA& dm, int t)
{
    switch (t) {
    case 0: return std::make_unique<TFrm_Mamografia>(dm);
    case 1: return std::make_unique<TFrm_Citopatologico>(dm);
    case 2: return std::make_unique<TFrm_anatomopatologia>(dm);
    case 3: return std::make_unique<TFrm_Citocolo>(dm);
    default: return std::make_unique<TFrm_hiscolo>(dm);
    }
}

// Only the data module is passed, so the exams to print must already be selected in its Qry_laudo
// when this is called.
print::PageModel laudoDoTipo(TDm_ZENTRA& dm, int t)
{
    switch (t) {
    case 0: return TFrm_rpt_rel_laud_mam::gerar(dm);
    case 1: return TFrm_rpt_rel_Laudo_cito::gerar(dm);
    case 2: return TFrm_rpt_rel_laud_anat::gerar(dm);
    case 3: return TFrm_rpt_rel_Laudo_cito_vorel::gerar(dm);
    default: return TFrm_rpt_rel_laud_anat_vorel::gerar(dm);
    }
}

} // namespace

class TstDoisLaboratorios : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { Clock::liberar(); }

    void telaELaudoDoExameEscolhido_data();
    void telaELaudoDoExameEscolhido();
    void laudoLeCadaLinhaPelaChave_data();
    void laudoLeCadaLinhaPelaChave();

private:
    // Members are destroyed in reverse order: the notifier scope goes before the recorder it
    // points to, and the data module before the folder that holds its database.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstDoisLaboratorios::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    // A null module means the base did not open, and `erro` then carries the reason. A failure in
    // initTestCase makes QtTest skip the test functions.
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    db::Database& b = m_dm->DBS_Zentra();
    // The configuration table is emptied first so that the row inserted next is the only one
    // lerConfiguracao can read.
    b.exec("DELETE FROM CFGCAM");
    b.exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
           "VALUES ('0', '1', '33', '202406', '0', '0')");
    insere(b, "CadPat", {{"C_PAT_CIC", kMedico}, {"C_PAT_NOME", "JOSÉ ARAÚJO"}, {"C_PAT_CONS", "7788"}});
    for (const Laboratorio& l : {kAlfa, kBeta})
        insere(b, "CadLab", {{"C_US_UPS", l.ups}, {"C_US_TIPO", "0"}, {"C_US_CGC", l.cgc}, {"C_US_NOME", l.nome}});
    // every exam type: the same number at both laboratories, released
    for (int t = 0; t < 5; ++t) {
        // Each type yields two requisitions and two results, one pair per laboratory, so the five
        // types store ten exams under the same number.
        const Tipo tp = tipo(t);
        for (const bool alterado : {false, true}) {
            const Laboratorio& l = alterado ? kBeta : kAlfa;
            const QString ct = QString::number(t);
            insere(b, "CadPac",
                   {{"C_UPS", l.ups}, {"C_EXAME", kExame}, {"C_TIPO", ct},
                    {"C_ID_NOME", alterado ? kAlterada : kNormal}, {"C_ID_NOMEMAE", "ROSÁLIA"},
                    {"C_ID_IDAD", "45"}, {"C_ID_RACA", "0"}, {"C_ID_ESCO", "0"}, {"C_ID_ZONA", "1"}});
            // This is a copy, so the key, pathologist and release fields can be added without
            // touching the constant table of the type.
            QVariantMap r = alterado ? tp.alterado : tp.normal;
            r.insert({{"C_UPS", l.ups}, {"C_EXAME", kExame}, {"C_TIPO", ct}, {"C_NUMFT", "0"},
                      {"C_PAT_CIC", kMedico}, {"D_LIBERA", "2024-06-14"}, {"C_US_NOME", "POSTO"}});
            insere(b, tp.tabela, r);
        }
    }
    // The tables are opened only after the inserts, which went straight to the database, and the
    // configuration is read once its row exists.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    Clock::fixar(QDateTime(kHoje, QTime(10, 0)));
}

void TstDoisLaboratorios::init()
{
    // The recorder lives as long as the test object, so messages of an earlier data row would
    // otherwise be counted in this one.
    m_msgs.entries.clear();
    m_dm->Tbl_cadlab->refresh();
}

void TstDoisLaboratorios::telaELaudoDoExameEscolhido_data()
{
    QTest::addColumn<int>("tipoExame");
    QTest::addColumn<bool>("alterado"); // Beta's exam, else Alfa's
    const char* nomes[] = {"mamografia", "citologia da mama", "histologia da mama", "citologia do colo",
                           "histologia do colo"};
    // Ten rows come out of this loop. The names are indexed by exam type, so their order must
    // follow the cases of tipo().
    for (int t = 0; t < 5; ++t) {
        QTest::addRow("%s, alfa", nomes[t]) << t << false;
        QTest::addRow("%s, beta", nomes[t]) << t << true;
    }
}

void TstDoisLaboratorios::telaELaudoDoExameEscolhido()
{
    QFETCH(int, tipoExame);
    QFETCH(bool, alterado);
    const Tipo tp = tipo(tipoExame);
    const Laboratorio& lab = alterado ? kBeta : kAlfa;
    const QString mulher = alterado ? kAlterada : kNormal;

    // Created before the requisition screen, which keeps a pointer to it. Locals are destroyed in
    // reverse order, so the holder of the pointer goes first.
    std::unique_ptr<TelaResultado> resultado = telaDoTipo(*m_dm, tipoExame);
    TFrm_Exm_requisicao requisicao(*m_dm, tipoExame, resultado.get());
    requisicao.show();
    QVERIFY(QTest::qWaitForWindowExposed(&requisicao));

    // the list holds both exams of that number; the user clicks one of them
    DBGrid* lista = requisicao.Dbgd_Laborat;
    QCOMPARE(lista->model()->rowCount(), 2);
    // The list has Alfa's exam in row 0 and Beta's in row 1, in the order of their codes.
    const int linha = alterado ? 1 : 0;
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                      lista->visualRect(lista->model()->index(linha, 1)).center());
    // Number and type are equal in both rows, so the woman and the laboratory are what prove that
    // the clicked row was taken.
    QCOMPARE(requisicao.DBEdt_NUM_EXAME->text(), kExame);
    QCOMPARE(requisicao.DBEdt_nome->text(), mulher);
    QCOMPARE(requisicao.DBEdt_cod_ups->text(), lab.ups);
    QCOMPARE(requisicao.DBEdt_NOME_LABORAT->text(), lab.nome);

    QString cabecalhoLab, cabecalhoPaciente;
    QStringList mensagens;
    bool temBotao = false;
    print::RecordingReportOutput previa;
    // While this scope lives, laudos are collected in `previa`, where their pages can be read. It
    // is declared after the recorder and so ends before it.
    print::ReportOutputScope saida(&previa);
    // Queued before the action is triggered, because the result screen runs a modal loop:
    // trigger() returns only when the screen is closed, and this function runs inside that loop.
    QTimer::singleShot(0, this, [&] {
        auto* t = qobject_cast<TelaResultadoComum*>(QApplication::activeModalWidget());
        if (!t || !QTest::qWaitForWindowActive(t))
            return;
        cabecalhoLab = t->Lbl_laboratorio->text();
        cabecalhoPaciente = t->Lbl_paciente->text();
        QTest::keyClick(t, Qt::Key_Escape); // leaves the edit: the stored exam
        m_msgs.entries.clear();
        // the breast screens have the button "Imprimir Laudo" beside F8
        temBotao = t->SBTN_imprimir;
        // On the breast screens Alfa's pass uses the button and Beta's uses F8, so both ways are
        // covered. The cervical screens have a null button and use F8 in both passes.
        if (temBotao && !alterado)
            t->SBTN_imprimir->click();
        else
            QTest::keyClick(t, Qt::Key_F8);
        // Copied before F7 is pressed, so that a message raised on leaving is not taken for one of
        // the laudo.
        mensagens = m_msgs.textos();
        QTest::keyClick(t, Qt::Key_F7);
        // If F7 did not close the screen, reject() ends the modal loop, so the test goes on to its
        // checks instead of hanging.
        if (t->isVisible())
            t->reject();
    });
    requisicao.Act_exame->trigger();
    requisicao.close();

    QCOMPARE(temBotao, tipoExame <= 2);
    QCOMPARE(cabecalhoLab, lab.nome);
    QCOMPARE(cabecalhoPaciente, mulher);
    QCOMPARE(mensagens.join(" | "), QString());
    // One laudo of one page is expected. A selection made by exam number alone would find the
    // exams of both laboratories.
    QCOMPARE(previa.models.size(), 1);
    QCOMPARE(previa.models[0].pageCount(), 1);
    const print::Page& p = previa.models[0].pages[0];
    QCOMPARE(texto(p, "pac.C_ID_NOME"), mulher);
    QVERIFY2(contem(p, alterado ? tp.textoAlterado : tp.textoNormal), qPrintable(p.texts().join(" | ")));
    QVERIFY2(!contem(p, alterado ? tp.textoNormal : tp.textoAlterado), qPrintable(p.texts().join(" | ")));
}

void TstDoisLaboratorios::laudoLeCadaLinhaPelaChave_data()
{
    QTest::addColumn<int>("tipoExame");
    for (int t = 0; t < 5; ++t)
        QTest::addRow("tipo %d", t) << t;
}

void TstDoisLaboratorios::laudoLeCadaLinhaPelaChave()
{
    // a selection of laudos holding both exams prints each with its own data
    QFETCH(int, tipoExame);
    const Tipo tp = tipo(tipoExame);
    // This query belongs to the module shared by the tests and may still hold the SQL and
    // parameters of an earlier laudo, hence the reset.
    db::Query& q = *m_dm->Qry_laudo;
    q.close();
    q.clearParams();
    // Filtering by number alone picks both exams on purpose. The descending order puts 2222222
    // before 1111111, the reverse of the provider table, so a laudo that followed that table would
    // show the wrong names.
    q.setSql(QStringLiteral("select C_UPS, C_EXAME, C_TIPO from %1 where C_EXAME = :e order by C_UPS desc")
                 .arg(tp.tabela));
    q.setParam("e", kExame);
    q.open();
    QCOMPARE(q.recordCount(), 2);
    const print::PageModel m = laudoDoTipo(*m_dm, tipoExame);
    QCOMPARE(m.pageCount(), 2);
    // Beta's exam first, as the rows come
    QCOMPARE(texto(m.pages[0], "pac.C_ID_NOME"), kAlterada);
    QVERIFY(contem(m.pages[0], tp.textoAlterado));
    QVERIFY(!contem(m.pages[0], tp.textoNormal));
    QCOMPARE(texto(m.pages[1], "pac.C_ID_NOME"), kNormal);
    QVERIFY(contem(m.pages[1], tp.textoNormal));
    QVERIFY(!contem(m.pages[1], tp.textoAlterado));
    q.close();
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstDoisLaboratorios)
#include "tst_dois_laboratorios.moc"
