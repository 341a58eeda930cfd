// The window of the migration, opened from "Rotinas Gerais" and driven as a
// user does: the folder chosen (the monitoring folder proposed beside it),
// "Migrar", each table listed with what was read, the report shown and
// printed; and a home that already has data, refused with nothing listed.
#include "app/TFrm_Principal.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "services/PastaAntiga.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Migracao.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using zentra::app::TFrm_Principal;

// Tests the migration window against a new home and a new folder of old tables, both rebuilt by
// init before a test function runs, so no test depends on what another one wrote. The first test
// meets the window as a modal one behind the menu item and only reads its title. The other two
// create it directly and click its buttons: one follows a run through to the printed report, the
// other starts from a home that already holds a patient row. The message recorder is shared and is
// emptied at the end of init.
class TstMigracaoDialogo : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempFolder> m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;

private slots:
    void initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }
    void init()
    {
        m_pasta = std::make_unique<test::TempFolder>();
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta->file("casa")), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        // A newly opened base already has this row. The old tables are written with the same code,
        // name and C_CUF, so their municipality is one the home knows. Rows in Municip do not make
        // a home count as having data, or the migration below would be refused.
        QSqlQuery q = m_dm->DBS_Zentra().select("SELECT C_IBGE, C_NOME, C_CUF FROM Municip WHERE C_IBGE = '3304557'");
        QVERIFY(q.next());
        test::gravarPastaAntiga(m_pasta->file("antiga"), {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        // Last step, so that messages given while the base was opened are not counted in a test.
        m_msgs.entries.clear();
    }
    void cleanup()
    {
        // The base is closed before its folder goes, since Windows does not remove a file that is
        // still open.
        m_dm.reset();
        m_pasta.reset();
    }

    void abertaDoMenuPrincipal()
    {
        TFrm_Principal principal(*m_dm);
        principal.show();
        QString titulo;
        // Set before the trigger, which does not return while the modal window is open. The title
        // stays empty, and the comparison fails, if another kind of window comes up.
        QTimer::singleShot(0, this, [&] {
            if (auto* f = qobject_cast<TFrm_Migracao*>(QApplication::activeModalWidget())) {
                titulo = f->windowTitle();
                f->reject();
            }
        });
        QAction* item = principal.item("MigracaoDeDados1");
        QVERIFY(item);
        QCOMPARE(item->text(), QString("Migração de Dados - Instalação Anterior"));
        item->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(titulo, QString("Migração de Dados - Instalação Anterior"));
    }

    void migraPelaJanela()
    {
        TFrm_Migracao f(*m_dm);
        QStringList pedidos;
        // Stands in for the folder dialog and notes the title of each request. One request is
        // expected although two boxes are filled: the monitoring folder antiga/BDME is worked out
        // from antiga/BD.
        f.escolherPasta = [&](const QString& titulo, const QString&) {
            pedidos << titulo;
            return m_pasta->file("antiga/BD");
        };
        f.show();
        QTest::mouseClick(f.Btn_pasta, Qt::LeftButton);
        QCOMPARE(pedidos, QStringList{"Pasta das tabelas da instalação anterior"});
        QCOMPARE(f.Edt_pasta->text(), m_pasta->file("antiga/BD"));
        QCOMPARE(f.Edt_monitoramento->text(), m_pasta->file("antiga/BDME"));

        QTest::mouseClick(f.Btn_migrar, Qt::LeftButton);
        // Totals over all the tables. The third row of the grid accounts for part of them: 5 rows
        // read, 3 added, 0 already there and 2 refused, which is half of the 4 refusals.
        QCOMPARE(m_msgs.textos(), QStringList{"Migração concluída com sucesso!\r15 registros acrescentados, 4 recusados."});
        QCOMPARE(f.Grd_tabelas->rowCount(), 10);
        QCOMPARE(f.Grd_tabelas->item(0, 0)->text(), QString("Municip"));
        QCOMPARE(f.Grd_tabelas->item(1, 0)->text(), QString("CadLab"));
        QCOMPARE(f.Grd_tabelas->item(2, 1)->text(), QString("5 de 5"));
        QCOMPARE(f.Grd_tabelas->item(2, 2)->text(), QString("3 acrescentados, 0 já existiam, 2 recusados"));
        // The monitoring tables come after the main ones, so the last of the ten rows carries the
        // suffix.
        QCOMPARE(f.Grd_tabelas->item(9, 0)->text(), QString("Citcolo (monitoramento)"));
        QCOMPARE(f.Prg_tabela->value(), 100);
        QCOMPARE(f.Mem_relatorio->toPlainText(), Migracao::texto(f.relatorio()));
        // Only the start is compared, because the location of the report follows it.
        QVERIFY(f.Lbl_situacao->text().startsWith("Migração concluída. O relatório está em "));
        // no second run from the same window; the report prints
        QVERIFY(!f.Btn_migrar->isEnabled());
        QVERIFY(f.Btn_imprimir->isEnabled());
        print::RecordingReportOutput impresso;
        // While this scope lives the report goes to the recorder and not to a printer.
        print::ReportOutputScope saida(&impresso);
        QTest::mouseClick(f.Btn_imprimir, Qt::LeftButton);
        QCOMPARE(impresso.models.size(), 1);
        // The printed total has to agree with the 15 in the closing message.
        QCOMPARE(test::valoresImpressos(impresso.models.first(), "total_acrescentados"), QStringList{"15"});
        // With the variable set, a picture of the finished window is saved to the path it holds;
        // no check depends on it.
        if (qEnvironmentVariableIsSet("ZENTRA_CAPTURA"))
            f.grab().save(qEnvironmentVariable("ZENTRA_CAPTURA"));
    }

    void casaComDadosRecusada()
    {
        // One row in CadPac is enough for the refusal, and the message names that table.
        test::insere(m_dm->DBS_Zentra(), "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", "77"}, {"C_TIPO", "3"}});
        TFrm_Migracao f(*m_dm);
        f.show();
        // The path is typed in, so the folder chooser is not needed here.
        f.Edt_pasta->setText(m_pasta->file("antiga/BD"));
        QTest::mouseClick(f.Btn_migrar, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"A pasta de dados já tem dados (tabela CadPac). A migração de uma instalação "
                                              "anterior só é feita numa pasta de dados sem dados."});
        QCOMPARE(f.Grd_tabelas->rowCount(), 0);
        QCOMPARE(f.Lbl_situacao->text(), QString("Nada foi gravado na pasta de dados."));
        // After a refusal the button stays enabled, unlike after a finished run, and with no
        // report there is nothing to print.
        QVERIFY(f.Btn_migrar->isEnabled());
        QVERIFY(!f.Btn_imprimir->isEnabled());
    }
};

QTEST_MAIN(TstMigracaoDialogo)
#include "tst_migracao_dialogo.moc"
