// "zentra importar-externo" and "zentra relatorio erros-importacao" by the
// real program: the messages printed, the exit codes, the error report.
#include "services/RegistrosImportacao.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QtTest>

using namespace zentra;
using test::Saida;

// The tests prepare a home with casa(), run the program on it with rodar(), and check the printed
// lines, the exit code and what is left in the database or the PDF. The import and the error
// report are separate processes, so the report can show only what the import stored in the home.
// Each test has a home of its own, which keeps the errors of one import out of the other's report.
class TstImportacaoExternaComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

    Saida rodar(const QString& home, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOJE", "2002-06-15");
        return test::rodarZentra(QStringList{"--home", home} + args, env);
    }
    // Creates an installation ready to import and returns its path, or an empty string if it could
    // not be initialised, which callers must check. The configuration is emptied first so that the
    // row inserted is the only one; its competence, 200206, is the month of the date set in
    // rodar(). The database handle is released on return, before the program is run on that home.
    QString casa(const QString& nome)
    {
        const QString home = m_dir.file(nome);
        if (test::rodarZentra({"--home", home, "iniciar"}).codigo != 0)
            return {};
        auto b = test::basePrincipal(home);
        b->exec("DELETE FROM CFGCAM");
        test::insere(*b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "35"}, {"C_IBGE", "3550308"},
                                    {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        test::insere(*b, "CadLab", {{"C_US_UPS", test::laboratorio()}, {"C_US_NOME", "LABORATÓRIO"}, {"C_US_UF", "35"}});
        return home;
    }

private slots:
    void importaEImprimeOsErros()
    {
        const QString home = casa("casa");
        QVERIFY(!home.isEmpty());
        QDir().mkpath(m_dir.file("dbf"));
        const QStringList arquivos = test::arquivosDeExemplo(m_dir.file("dbf"));
        QCOMPARE(arquivos.size(), 2);
        const Saida imp = rodar(home, QStringList{"importar-externo"} + arquivos);
        QVERIFY2(imp.codigo == 0, qPrintable(imp.out + imp.err));
        // The whole output is compared, so an extra or missing line fails as well. Both counts are
        // 1 although the samples also hold records that the report below lists as errors: refused
        // records do not make the import fail, and the exit code stays 0.
        QCOMPARE(imp.out.split('\n', Qt::SkipEmptyParts),
                 (QStringList{"Foi importado 1 registro(s) da Tabela de Paciente",
                              "Foi importado 1 registro(s) da Tabela de Citopatologia do Colo de Útero",
                              "Importação Concluída com sucesso!"}));
        QCOMPARE(test::basePrincipal(home, true)->scalar("SELECT C_ID_NOME FROM CadPac").toString(),
                 QString("INÊS DE CASTRO"));

        const QString pdf = m_dir.file("erros.pdf");
        const Saida rel = rodar(home, {"relatorio", "erros-importacao", "--pdf", pdf});
        QVERIFY2(rel.codigo == 0, qPrintable(rel.err));
        // The text taken from a PDF carries the spacing of its columns. Reducing each run of
        // blanks to one space lets "000124 P03" match as record number and error code side by
        // side.
        const QString texto = test::textoDoPdf(pdf).simplified();
        QVERIFY2(texto.contains("Tabela CADPAC_IE.DBF") && texto.contains("000124 P03")
                     && texto.contains("Tabela CITCOLO_IE.DBF") && texto.contains("000124 ETP"),
                 qPrintable(texto));
    }

    void recusas()
    {
        const QString home = casa("recusas");
        QVERIFY(!home.isEmpty());
        QDir().mkpath(m_dir.file("so-requisicoes"));
        const QStringList arquivos = test::arquivosDeExemplo(m_dir.file("so-requisicoes"));
        // Only the first sample file is passed, and it is not an exam table, so the import is
        // refused. The order in which arquivosDeExemplo returns the files matters here.
        const Saida semExame = rodar(home, {"importar-externo", arquivos.value(0)});
        QCOMPARE(semExame.codigo, 1);
        QVERIFY2(semExame.out.contains("Nenhuma Tabela de exame foi selecionada"), qPrintable(semExame.out));
        // This home has had no import that stored errors, so the report has nothing to print and
        // must end with 1 instead of producing an empty PDF.
        const Saida semRelatorio = rodar(home, {"relatorio", "erros-importacao", "--pdf", m_dir.file("nada.pdf")});
        QCOMPARE(semRelatorio.codigo, 1);
        QVERIFY2(semRelatorio.err.contains("A última importação de outros sistemas não deixou registros com erro."),
                 qPrintable(semRelatorio.err));
        // Leaving out the files is a usage error and gives 2, unlike the two refusals above.
        QCOMPARE(rodar(home, {"importar-externo"}).codigo, 2);
    }
};

QTEST_GUILESS_MAIN(TstImportacaoExternaComando)
#include "tst_importacao_externa_comando.moc"
