// "zentra monitoramento": the monitoring laboratory's BPA, and the exchange
// of slides and readings, by the real program; each refused on the
// installation types that do not do it.
#include "services/BaseBpa.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace zentra;
using test::Saida;

// Each test builds its own homes, prepares their tables directly, then runs the program and checks
// its messages, files and exit code. The installation type held in C_CFC_INST decides what is
// allowed: the tests use type 5 for the BPA and for taking slides in, and type 2 for sending them.
// rodar() puts "monitoramento" before the arguments and fixes the date, so initialising a home
// goes through rodarZentra directly. Database handles live in inner blocks or single statements
// and are gone before the program opens the same home.
class TstMonitoramentoComando : public QObject {
    Q_OBJECT

    test::TempFolder m_dir;

    Saida rodar(const QString& home, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZENTRA_HOJE", "2026-08-10");
        return test::rodarZentra(QStringList{"--home", home, "monitoramento"} + args, env);
    }

private slots:
    void bpaNaInstalacaoDeMonitoramento()
    {
        const QString home = m_dir.file("monitoramento");
        {
            RecordingNotifier mudo;
            NotifierScope escopo(&mudo);
            QString erro;
            auto dm = abrirBase(DataHome(home), &erro);
            QVERIFY2(dm, qPrintable(erro));
            db::Database& b = dm->DBS_Zentra();
            test::laboratorio(b, "9000001", "LABORATÓRIO DE MONITORAMENTO", "MONIT", "55666777000188", "SES", "E",
                              {{"C_US_ATCME", "12"}, {"C_US_ATMME", "13"}});
            test::laboratorio(b, "2077485", "LABORATÓRIO SÃO JOSÉ", "LABSJ", "11222333000181", "SMS", "M", {});
            // Type 5 makes this a monitoring installation, and 9000001 is the laboratory inserted
            // above as its own. The exam that follows belongs to the other laboratory and is dated
            // 1 July 2026, inside the competence requested below.
            QVERIFY(configurarInstalacao(*dm, {"5", "35", "3550308", "9000001", "1"}));
            test::exame(b, "3", "2077485", "1", QDate(2026, 7, 1), "61", "1");
        }
        const Saida s = rodar(home, {"bpa", "--competencia", "07/2026"});
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(s.out.contains("BPA gerado."));
        // The names are built from the laboratory's short name MONIT and the month of the
        // competence: PA or RE, then MONIT, then .07.
        QVERIFY(QFile::exists(home + "/BPA/PAMONIT.07"));
        QVERIFY(QFile::exists(home + "/BPA/REMONIT.07"));

        // With the date fixed at 10 August 2026, July is accepted and September lies ahead, so it
        // is refused with 1. This message is printed on standard output, not on the error stream.
        const Saida futura = rodar(home, {"bpa", "--competencia", "09/2026"});
        QCOMPARE(futura.codigo, 1);
        QVERIFY(futura.out.contains("Competência deve ser igual ao inferior à data atual (10/08/2026)"));
    }

    // ZENTRA_SEMENTE makes the draw of the sample's position repeatable:
    // two new homes under one seed draw the same position.
    void sementeRepeteOSorteio()
    {
        // Three seeds make a chance match unlikely. If the 19 positions were equally probable, two
        // unrelated draws would agree once in 19, and for all three seeds once in 6859.
        for (const char* semente : {"7", "8", "9"}) {
            QStringList sorteados;
            for (const char* casa : {"a", "b"}) {
                const QString home = m_dir.file(QStringLiteral("semente%1%2").arg(QLatin1String(semente), QLatin1String(casa)));
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("ZENTRA_SEMENTE", semente);
                QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}, env).codigo, 0);
                // The position is drawn when the home is initialised and stored in Arqmon, so no
                // further command is needed to read it.
                sorteados << test::basePrincipal(home, true)->scalar("SELECT C_REGSEL FROM Arqmon").toString();
            }
            QCOMPARE(sorteados[0], sorteados[1]);
            QVERIFY(sorteados[0].toInt() >= 1 && sorteados[0].toInt() <= 19);
        }
    }

    // A coordination sends one laboratory's slides (chosen by its CNPJ) with
    // their dispatch list; the monitoring installation takes them in.
    void trocaDeLaminas()
    {
        const QString coord = m_dir.file("troca-coordenacao"), me = m_dir.file("troca-monitoramento");
        // Both homes get the same state, municipality and competence and differ only in type, 2
        // for the sender and 5 for the receiver.
        for (const auto& [home, tipo] : {std::pair{coord, "2"}, std::pair{me, "5"}}) {
            QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}).codigo, 0);
            auto b = test::basePrincipal(home);
            b->exec("DELETE FROM CFGCAM");
            test::insere(*b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", tipo}, {"C_CFG_UF", "33"},
                                        {"C_IBGE", "3304557"}, {"C_CFG_COMP", "202605"}});
        }
        {
            auto b = test::basePrincipal(coord);
            test::laboratorio(*b, "3000014", "LABORATÓRIO SÃO JOSÉ", "LSJ", "11222333000181", "SMS", "M", {});
            test::laboratorio(*b, "3000022", "CITOLAB", "CIT", "44555666000172", "SMS", "M", {});
            for (const char* ups : {"3000014", "3000022"}) {
                // Both laboratories get an exam with the same number, 77, and the same date, so
                // only the CNPJ filter can tell them apart. The update has no condition and marks
                // each row present, which on the second pass just sets the first row again.
                test::exame(*b, "3", ups, "77", QDate(2026, 5, 4), "05", "1");
                b->exec("UPDATE Citcolo SET C_FLG_EXT = '1'");
            }
        }
        const QString pdf = m_dir.file("remessa.pdf");
        // The CNPJ is typed with punctuation while the table holds bare digits, so this also
        // checks that the two forms match.
        const Saida exp = rodar(coord, {"exportar", "--competencia", "05/2026", "--cnpj", "11.222.333/0001-81", "--pdf", pdf});
        QVERIFY2(exp.codigo == 0, qPrintable(exp.out + exp.err));
        QVERIFY2(exp.out.contains("BDME/MONEXT.ARJ") && exp.out.contains("BDME/M3000014.TXT")
                     && exp.out.contains("1 lâmina(s) do laboratório 3000014"),
                 qPrintable(exp.out + exp.err));
        QVERIFY(test::textoDoPdf(pdf).contains("MARIA DA SILVA"));

        const Saida imp = rodar(me, {"importar", "--arquivo", coord + "/BDME/MONEXT.ARJ"});
        QCOMPARE(imp.codigo, 0);
        // The count of 1 shows that the slide of the second laboratory stayed out of the package.
        QVERIFY2(imp.out.contains("Cito  (COLO)\t:\t1"), qPrintable(imp.out + imp.err));
        // Laboratory and exam number are joined to check both at once: 3000014 followed by 77
        // gives 300001477.
        QCOMPARE(test::basePrincipal(me, true)->scalar("SELECT C_UPS || C_EXAME FROM Citcolo").toString(),
                 QString("300001477"));

        // Here the CNPJ is typed as bare digits and the message shows it punctuated. An unknown
        // laboratory ends with 1, not with an empty package reported as success.
        const Saida semLab = rodar(coord, {"exportar", "--competencia", "05/2026", "--cnpj", "99999999000191"});
        QCOMPARE(semLab.codigo, 1);
        QVERIFY2(semLab.err.contains("Nenhum laboratório está cadastrado com o CNPJ 99.999.999/0001-91"),
                 qPrintable(semLab.err));
    }

    void recusas()
    {
        const QString home = m_dir.file("principal");
        QCOMPARE(test::rodarZentra({"--home", home, "iniciar"}).codigo, 0);
        const Saida outro = rodar(home, {"bpa", "--competencia", "07/2026"});
        QCOMPARE(outro.codigo, 1);
        QVERIFY2(outro.err.contains("C_CFC_INST = 5"), qPrintable(outro.err));
        for (const char* sub : {"exportar", "importar"}) {
            // The file x.ARJ does not exist, yet the message expected is about the installation
            // type: that check has to come before the file is opened.
            const Saida troca = rodar(home, {sub, sub == QLatin1String("exportar") ? "--competencia" : "--arquivo",
                                             sub == QLatin1String("exportar") ? "05/2026" : "x.ARJ"});
            QCOMPARE(troca.codigo, 1);
            QVERIFY2(troca.err.contains("esta é do tipo"), qPrintable(troca.err));
        }
        // On this same home a complete bpa command ends with 1, so the 2 expected here shows that
        // the arguments are checked before the installation type.
        const Saida uso = rodar(home, {"bpa"});
        QCOMPARE(uso.codigo, 2);
        QVERIFY(uso.err.contains("Uso: zentra monitoramento bpa --competencia MM/AAAA"));
    }
};

QTEST_GUILESS_MAIN(TstMonitoramentoComando)
#include "tst_monitoramento_comando.moc"
