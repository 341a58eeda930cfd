// The gathering every laudo shares: one row by key, the dates, the records of
// one exam, and the way each laudo reads blanks.
#include "data/DataModule.h"
#include "reports/DadosLaudo.h"
#include "reports/LaudoAnatoMama.h"
#include "reports/LaudoCitoMama.h"
#include "reports/LaudoMamografia.h"
#include "reports/LeituraLaudo.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;

using zentra::test::insere;

// A zone stored with a blank before it, which only a file of an older
// installation can hold (the server refuses a text wider than its field).
#define kZona (test::noServidor() ? QStringLiteral("1") : QStringLiteral(" 1"))

namespace {

// Checks how a laudo's records are read from the database and turned into a map of texts ready to
// show. initTestCase stores one set of rows and the tests after it just read them, so none depends
// on what another left behind. They go from small to large: the date text, the lookup of one row
// by key, the reading shared by the laudos under chosen rules for blanks, and last the reader of
// each laudo, held to the zone, name and doctor it must give for the same kind of row.
const QString kUps = QStringLiteral("0012343");
const QString kCic = QStringLiteral("52998224725");
const QString kPatologia = QStringLiteral("select * from CadPat where C_PAT_CIC = :c");

} // namespace

// Qt Test runs initTestCase first and then the private slots in the order written. A slot ending
// in _data fills a table, and the slot of the same name without that ending runs once for each row
// of it.
class TstLeituraLaudo : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared after the folder, so it is destroyed before it: the database opened in there goes
    // away first.
    std::unique_ptr<TDm_ZENTRA> m_dm;

    // An exam whose patient's texts and zone code carry blanks, its result in
    // `tabela` signed by the doctor `cic`.
    void exame(const QString& tabela, const QString& numero, const QString& tipo, const QString& cic)
    {
        db::Database& b = m_dm->DBS_Zentra();
        // Both rows carry the same provider, exam number and type, the key that joins a patient to
        // a result. The name has blanks at both ends and the district just one in front, so
        // reading as stored and trimming give texts that can be told apart.
        insere(b, "CadPac",
               {{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", tipo}, {"C_ID_NOME", "  MARIA DAS GRAÇAS  "},
                {"C_ID_BAIRRO", " TRINDADE"}, {"C_IBGE", "4205407"}, {"C_ID_UF", "42"}, {"C_ID_ZONA", kZona},
                {"D_ID_DTNASC", "1975-03-12"}});
        insere(b, tabela,
               {{"C_UPS", kUps}, {"C_EXAME", numero}, {"C_TIPO", tipo}, {"C_US_NOME", "CENTRO DE SAÚDE"},
                {"C_US_IBGE", "4205407"}, {"C_US_UF", "42"}, {"C_PAT_CIC", cic}, {"D_LIBERA", "2026-12-14"}});
    }

private slots:
    void initTestCase()
    {
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
        // When this check fails Qt Test runs none of the tests, so they can use m_dm without
        // looking at it again.
        QVERIFY2(m_dm, qPrintable(erro));
        db::Database& b = m_dm->DBS_Zentra();
        insere(b, "CadLab", {{"C_US_UPS", kUps}, {"C_US_NOME", "LABORATÓRIO CENTRAL"}, {"C_US_CGC", "11222333000181"},
                             {"C_IBGE", "4205407"}, {"C_US_UF", "42"}});
        insere(b, "CadPat", {{"C_PAT_CIC", kCic}, {"C_PAT_NOME", "JOSÉ ARAÚJO"}, {"C_PAT_CONS", "CRM 1"},
                             {"C_PAT_UF", "42"}});
        // rows keyed by nothing: a lookup must not land on them by accident
        insere(b, "CadPat", {{"C_PAT_CIC", ""}, {"C_PAT_NOME", "CIC VAZIO"}});
        insere(b, "CadPat", {{"C_PAT_CIC", "   "}, {"C_PAT_NOME", "CIC EM BRANCO"}});
        exame("MAMVD", "000001", "0", kCic);
        // From here on the doctor's code is three blanks: read as stored it lands on the row CIC
        // EM BRANCO, trimmed it becomes an empty key and finds nobody.
        exame("MAMVD", "000002", "0", "   ");
        // Each table goes with its own type digit, and the readers are later called with these
        // same pairs, such as Citcolo with "3". A wrong digit here would make the exam not found.
        exame("Citcolo", "000003", "3", "   ");
        exame("Hiscolo", "000004", "4", "   ");
        exame("CIMVD", "000005", "1", "   ");
        exame("ANMVD", "000006", "2", "   ");
    }

    void datas_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("data");
        QTest::newRow("dia") << "2026-12-14" << "14/12/2026";
        QTest::newRow("com a hora") << "2026-03-02T10:20:00" << "02/03/2026";
        QTest::newRow("vazia") << "" << "";
        // The input has to be an ISO date. One already turned around gives an empty text and is
        // not passed through, so converting twice loses the date.
        QTest::newRow("já no formato do laudo") << "14/12/2026" << "";
        QTest::newRow("dia que não existe") << "2026-02-30" << "";
    }
    void datas()
    {
        QFETCH(QString, iso);
        QFETCH(QString, data);
        QCOMPARE(laudo::data(iso), data);
    }

    void linhaPorChave()
    {
        db::Database& b = m_dm->DBS_Zentra();
        const auto pat = laudo::linha(b, kPatologia, {{":c", kCic}});
        QCOMPARE(pat.value("C_PAT_NOME"), QStringLiteral("JOSÉ ARAÚJO"));
        QCOMPARE(pat.value("C_PAT_UF"), QStringLiteral("42"));
        QVERIFY(laudo::linha(b, kPatologia, {{":c", "11111111111"}}).isEmpty());
        // an empty key finds nothing, even with a row of empty key in the table
        QVERIFY(laudo::linha(b, kPatologia, {{":c", ""}}).isEmpty());
        // The last argument lets a key of blanks through, but an empty key is refused in both
        // modes.
        QVERIFY(laudo::linha(b, kPatologia, {{":c", ""}}, false).isEmpty());
        // a key of blanks: nothing, unless blanks are read as a key
        QVERIFY(laudo::linha(b, kPatologia, {{":c", "   "}}).isEmpty());
        QCOMPARE(laudo::linha(b, kPatologia, {{":c", "   "}}, false).value("C_PAT_NOME"), QStringLiteral("CIC EM BRANCO"));
    }

    void comum()
    {
        // The empty braces leave the rules for blanks at their defaults, so this test looks at no
        // text whose value depends on them.
        const laudo::Leitura l(*m_dm, "MAMVD", kUps, "000001", "0", {});
        // The column is asked for in lower case although it was stored as C_US_NOME: the case of a
        // field's name does not matter here.
        QCOMPARE(l.campo("c_us_nome"), QStringLiteral("CENTRO DE SAÚDE"));
        const QVariantMap m = l.comum();
        QCOMPARE(m.value("encontrado").toBool(), true);
        QCOMPARE(m.value("res.D_LIBERA").toString(), QStringLiteral("14/12/2026"));
        // The map holds names where the rows hold codes: 4205407 becomes Florianópolis and 42
        // becomes SC. The prefix tells the source of a value: res for the result, pac for the
        // patient, lab for the provider, pat for the doctor.
        QCOMPARE(m.value("res.MUNICIPIO").toString(), QStringLiteral("Florianópolis"));
        QCOMPARE(m.value("res.UF").toString(), QStringLiteral("SC"));
        QCOMPARE(m.value("pac.D_ID_DTNASC").toString(), QStringLiteral("12/03/1975"));
        QCOMPARE(m.value("pac.MUNICIPIO").toString(), QStringLiteral("Florianópolis"));
        QCOMPARE(m.value("lab.C_US_NOME").toString(), QStringLiteral("LABORATÓRIO CENTRAL"));
        QCOMPARE(m.value("lab.CNPJ").toString(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(m.value("pat.C_PAT_NOME").toString(), QStringLiteral("JOSÉ ARAÚJO"));
        QCOMPARE(m.value("pat.UF").toString(), QStringLiteral("SC"));

        // another exam's records never fill in a missing one
        const QVariantMap nada = laudo::Leitura(*m_dm, "MAMVD", kUps, "999999", "0", {}).comum();
        QCOMPARE(nada.value("encontrado").toBool(), false);
        QCOMPARE(nada.value("pac.C_ID_NOME").toString(), QString());
        QCOMPARE(nada.value("res.C_EXAME").toString(), QString());
        QCOMPARE(nada.value("pat.C_PAT_NOME").toString(), QString());
        // The provider is found by its own code, which is still given, so its name is there even
        // when the exam is not.
        QCOMPARE(nada.value("lab.C_US_NOME").toString(), QStringLiteral("LABORATÓRIO CENTRAL"));
    }

    void brancos()
    {
        const auto ler = [this](const laudo::Leitura::Brancos& b) {
            return laudo::Leitura(*m_dm, "MAMVD", kUps, "000002", "0", b).comum();
        };
        // Trimming turns the zone " 1" into "1", which reads as Urbana, and the doctor's three
        // blanks into an empty key, so the doctor's name stays empty.
        const QVariantMap aparando = ler({.chaves = true, .zona = true, .paciente = true});
        QCOMPARE(aparando.value("pac.ZONA").toString(), QStringLiteral("Urbana"));
        QCOMPARE(aparando.value("pac.C_ID_NOME").toString(), QStringLiteral("MARIA DAS GRAÇAS"));
        QCOMPARE(aparando.value("pac.C_ID_BAIRRO").toString(), QStringLiteral("TRINDADE"));
        QCOMPARE(aparando.value("pat.C_PAT_NOME").toString(), QString());

        const QVariantMap comoEsta = ler({.chaves = false, .zona = false, .paciente = false});
        if (!test::noServidor()) // the server refuses a text wider than its field
            QCOMPARE(comoEsta.value("pac.ZONA").toString(), QString());
        QCOMPARE(comoEsta.value("pac.C_ID_NOME").toString(), QStringLiteral("  MARIA DAS GRAÇAS  "));
        QCOMPARE(comoEsta.value("pac.C_ID_BAIRRO").toString(), QStringLiteral(" TRINDADE"));
        QCOMPARE(comoEsta.value("pat.C_PAT_NOME").toString(), QStringLiteral("CIC EM BRANCO"));
    }

    // Each laudo reads blanks as it always has: its zone, its patient's name,
    // and the doctor of a result whose doctor's code is all blanks.
    void brancosDeCadaLaudo_data()
    {
        QTest::addColumn<QString>("laudo");
        QTest::addColumn<QString>("exame");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("zona");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("patologista");
        const QString comBrancos = QStringLiteral("  MARIA DAS GRAÇAS  ");
        // The expected columns show the rule of each laudo. Both cervical ones read everything as
        // stored: no zone for " 1", the name with its blanks, and the doctor whose code is blanks.
        QTest::newRow("citologia do colo") << "colo" << "000003" << "3" << "" << comBrancos << "CIC EM BRANCO";
        QTest::newRow("histologia do colo") << "colo" << "000004" << "4" << "" << comBrancos << "CIC EM BRANCO";
        // The mammography trims the zone and the doctor's code but keeps the blanks around the
        // name.
        QTest::newRow("mamografia") << "mamografia" << "000002" << "0" << "Urbana" << comBrancos << "";
        QTest::newRow("citologia da mama") << "citoMama" << "000005" << "1" << "Urbana" << "MARIA DAS GRAÇAS" << "";
        // Here just the doctor's code is trimmed; the zone and the name stay as stored.
        QTest::newRow("histologia da mama") << "anatoMama" << "000006" << "2" << "" << comBrancos << "";
    }
    void brancosDeCadaLaudo()
    {
        QFETCH(QString, laudo);
        QFETCH(QString, exame);
        QFETCH(QString, tipo);
        QFETCH(QString, zona);
        QFETCH(QString, nome);
        QFETCH(QString, patologista);
        // The local text named laudo does not get in the way of laudo::Leitor, because a name
        // before :: is looked up among namespaces and types only. A key missing from this table
        // would give an empty reader to the call below.
        const QHash<QString, laudo::Leitor> leitores{{"colo", &laudo::ler},
                                                     {"mamografia", &laudoMamografia::ler},
                                                     {"citoMama", &laudoCitoMama::ler},
                                                     {"anatoMama", &laudoAnatoMama::ler}};
        const QVariantMap m = leitores.value(laudo)(*m_dm, kUps, exame, tipo);
        QCOMPARE(m.value("encontrado").toBool(), true);
        // On the server the zone is stored as "1", so a row that expects no zone because of the
        // blank cannot hold there. Rows expecting Urbana are compared on both.
        if (!test::noServidor() || !zona.isEmpty()) // (the blank before the zone: files only)
            QCOMPARE(m.value("pac.ZONA").toString(), zona);
        QCOMPARE(m.value("pac.C_ID_NOME").toString(), nome);
        QCOMPARE(m.value("pat.C_PAT_NOME").toString(), patologista);
    }
};

QTEST_MAIN(TstLeituraLaudo)
#include "tst_leitura_laudo.moc"
