// The national base export with the real archiver: the breast exams billed in
// the competence's windows with exactly their requisitions, the registries in
// full, no cervical table, no password; the open competence refused before its
// BPA; an archive the user keeps in Export left alone; nothing stored changed.
#include "common/Arquivos.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "files/Arquivador.h"
#include "services/BaseNacional.h"
#include "services/Inicio.h"
#include "support/TestSupportCore.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace zentra;

// A single pass over one home: a refusal comes first, so that the later success also shows that
// the refusal left nothing in the way.
class TstBaseNacional : public QObject {
    Q_OBJECT

private slots:
    void exporta()
    {
        RecordingNotifier msgs;
        NotifierScope escopo(&msgs);
        test::TempFolder pasta;
        QString erro;
        auto dm = abrirBase(DataHome(pasta.file("casa")), &erro);
        QVERIFY2(dm, qPrintable(erro));
        db::Database& b = dm->DBS_Zentra();
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", "0"}, {"C_CFC_INST", "4"}, {"C_CFG_UF", "33"},
                                   {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        // Makes June 2002, with no BPA yet, the open competence; May is therefore the newest one
        // that can be exported.
        dm->lerConfiguracao();
        test::insere(b, "CadLab", {{"C_US_UPS", "3000014"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}});
        test::insere(b, "CadPat", {{"C_PAT_CIC", "12345678901"}, {"C_PAT_NOME", "DRA. CONCEIÇÃO"}});
        struct E {
            const char* tabela;
            const char* tipo;
            const char* exame;
            const char* fcom;
            QDate libera;
        };
        // billed in 2002-05: slot 1 in May, slot 2 in April; not: slot 2 in May, and the cervical one
        for (const E& e : {E{"MAMVD", "0", "1", "1", QDate(2002, 5, 3)}, E{"CIMVD", "1", "1", "2", QDate(2002, 4, 20)},
                           E{"MAMVD", "0", "2", "2", QDate(2002, 5, 9)}, E{"Citcolo", "3", "1", "1", QDate(2002, 5, 4)}}) {
            // The four requisitions carry the same competence, so the choice must come from their
            // results. The name holds type and exam number, which lets the extracted rows be told
            // apart.
            test::insere(b, "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", e.exame}, {"C_TIPO", e.tipo},
                                       {"C_ID_NOME", QStringLiteral("ÂNGELA %1/%2").arg(e.tipo, e.exame)},
                                       {"C_ID_COMP", "200205"}, {"C_ID_TAG", e.fcom}});
            test::insere(b, QLatin1String(e.tabela), {{"C_UPS", "3000014"}, {"C_EXAME", e.exame}, {"C_TIPO", e.tipo},
                                                      {"C_FCOM", e.fcom}, {"D_LIBERA", e.libera}});
        }
        // The name ends in .ARJ and the file lies in the folder the export works in, so a tidying
        // that deleted by folder or by extension would take it.
        const QString guardado = dm->home().pasta("Export") + "/guardado.ARJ";
        QDir().mkpath(dm->home().pasta("Export"));
        QFile g(guardado);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("arquivo do usuário");
        g.close();

        // June is refused before anything is made: the target file must not exist afterwards, not
        // even empty.
        QVERIFY(!BaseNacional::exportar(*dm, "200206", pasta.file("x.ARJ")));
        QCOMPARE(msgs.textos(), QStringList{"Não é possível exportar.\rCompetência ainda não faturada!"});
        QVERIFY(!QFile::exists(pasta.file("x.ARJ")));

        msgs.entries.clear();
        const QString arquivo = pasta.file("150602.ARJ");
        QVERIFY2(BaseNacional::exportar(*dm, "200205", arquivo), qPrintable(msgs.textos().join(" / ")));
        QCOMPARE(msgs.textos(), QStringList{"Exportação Concluída com sucesso!"});
        QVERIFY(QFile::exists(guardado));
        // The export's own work files must be gone, leaving just the one that was there before.
        QCOMPARE(QDir(dm->home().pasta("Export")).entryList(QDir::Files), QStringList{"guardado.ARJ"});

        // no password
        const QString destino = pasta.file("extraido");
        QDir().mkpath(destino);
        QVERIFY(Descompacta_ARJ(arquivo, destino, destino, QString()).ok);
        QStringList nomes = QDir(destino).entryList(QDir::Files);
        // Lower case first and then the sort, since changing the case can change the order; the
        // case of the extracted names is not under test.
        for (QString& x : nomes)
            x = x.toLower();
        nomes.sort();
        // Six tables and no cervical one. ANMVD is there although no exam was put in it, so an
        // empty table is still exported.
        QCOMPARE(nomes, (QStringList{"anmvd.db", "cadlab.db", "cadpac.db", "cadpat.db", "cimvd.db", "mamvd.db"}));
        // Expected are exam 1 of type 0 and exam 1 of type 1. Missing are 0|2, whose slot 2 in May
        // falls to the next competence, and 3|1, which is cervical.
        QCOMPARE(test::linhasDaTabela(caminhoSemCaixa(destino, "CadPac.db"), {"C_TIPO", "C_EXAME", "C_ID_NOME"}),
                 (QStringList{"0|1|ÂNGELA 0/1", "1|1|ÂNGELA 1/1"}));
        QCOMPARE(test::linhasDaTabela(caminhoSemCaixa(destino, "MAMVD.db"), {"C_EXAME"}), QStringList{"1"});
        QCOMPARE(test::linhasDaTabela(caminhoSemCaixa(destino, "CIMVD.db"), {"C_EXAME"}), QStringList{"1"});
        QCOMPARE(test::linhasDaTabela(caminhoSemCaixa(destino, "CadPat.db"), {"C_PAT_NOME"}), QStringList{"DRA. CONCEIÇÃO"});
        // The export copies and does not remove: all four requisitions are still in the base.
        QCOMPARE(b.scalar("SELECT count(*) FROM CadPac").toInt(), 4);
    }
};

QTEST_GUILESS_MAIN(TstBaseNacional)
#include "tst_base_nacional.moc"
