// "zentra pesquisa --nome TEXTO": the exams found, one tab-separated line
// each, and the exit codes of a search that finds nothing and of a command
// without its name.
#include "data/Database.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace zentra;
using test::Saida;

// Runs the real program against a data home that initTestCase builds once: two providers and three
// exams. Qt Test calls initTestCase first, and the later slots only read that home through the
// program. pesquisa puts the home and the subcommand before each argument list, and codigosDeSaida
// runs once for each row of codigosDeSaida_data. The expected lines repeat the inserted names,
// types and providers, so the two must change together.
class TstPesquisaComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;
    QString m_home;

    Saida pesquisa(const QStringList& args) { return test::rodarZentra(QStringList{"--home", m_home, "pesquisa"} + args); }

private slots:
    void initTestCase()
    {
        m_home = m_dir.file("casa");
        QCOMPARE(test::rodarZentra({"--home", m_home, "iniciar"}).codigo, 0);
        auto b = test::basePrincipal(m_home);
        for (const auto& [ups, nome] : {std::pair{"0012343", "LABORATÓRIO CENTRAL"}, std::pair{"0045678", "LABORATÓRIO DO CONTINENTE"}})
            test::insere(*b, "CadLab", {{"C_US_UPS", ups}, {"C_US_NOME", nome}, {"C_US_CGC", "11222333000181"},
                                        {"C_IBGE", "4205407"}, {"C_US_UF", "42"}});
        // Columns are provider, exam number, type, name and mother's name. Exam 000010 exists
        // under both providers, so a search that matched on the number alone would pair a woman
        // with the wrong provider.
        const QList<QStringList> requisicoes{{"0045678", "000010", "3", "ÁUREA SILVA", "JOANA SILVA"},
                                             {"0012343", "000010", "0", "AUREA SILVA", "JOANA SILVA"},
                                             {"0012343", "000011", "4", "AURORA DIAS", "LÚCIA DIAS"}};
        for (const QStringList& r : requisicoes)
            test::insere(*b, "CadPac", {{"C_UPS", r[0]}, {"C_EXAME", r[1]}, {"C_TIPO", r[2]}, {"C_ID_NOME", r[3]},
                                        {"C_ID_NOMEMAE", r[4]}, {"C_IBGE", "4205407"}, {"C_ID_UF", "42"}});
    }

    void linhasDosExames()
    {
        // A lower-case, unaccented text has to find both AUREA and ÁUREA, while AURORA DIAS does
        // not contain it. ÁUREA was inserted first, so the expected order cannot come from the
        // order of insertion.
        const Saida s = pesquisa({"--nome", "aurea"});
        QCOMPARE(s.codigo, 0);
        // name order: the unaccented spelling sorts first
        QCOMPARE(s.out.split('\n', Qt::SkipEmptyParts),
                 (QStringList{"000010\tMamografia - Mama\tAUREA SILVA\tJOANA SILVA\tLABORATÓRIO CENTRAL",
                              "000010\tCitopatologia - Colo do Útero\tÁUREA SILVA\tJOANA SILVA\tLABORATÓRIO DO CONTINENTE"}));
        // The shorter text matches all three names. Counting line breaks gives 3 only if the last
        // line ends with one too.
        QCOMPARE(pesquisa({"--nome", "AU"}).out.count('\n'), 3);
    }

    void codigosDeSaida_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("saida");
        // A search that finds nothing answers with code 1 and its sentence on standard output;
        // wrong arguments give code 2 and leave standard output empty.
        QTest::newRow("nada achado") << QStringList{"--nome", "zuleica"} << 1
                                     << "Não existe nenhum paciente com este nome\n";
        QTest::newRow("sem --nome") << QStringList{} << 2 << "";
        QTest::newRow("argumento a mais") << QStringList{"--nome", "a", "--pdf"} << 2 << "";
    }
    void codigosDeSaida()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, saida);
        const Saida s = pesquisa(args);
        QCOMPARE(s.codigo, codigo);
        // The whole output is compared, so even one extra line on standard output fails the row.
        QCOMPARE(s.out, saida);
    }

    void naAjuda()
    {
        const Saida s = test::rodarZentra({"--help"});
        QCOMPARE(s.codigo, 0);
        QVERIFY(s.out.contains("pesquisa --nome TEXTO"));
    }
};

QTEST_GUILESS_MAIN(TstPesquisaComando)
#include "tst_pesquisa_comando.moc"
