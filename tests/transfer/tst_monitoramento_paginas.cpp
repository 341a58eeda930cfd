// The monitoring exchange pages of the transfer window and the destination
// dialog, driven as a user does: the menu opens each page alone with its help,
// the laboratory is chosen by its CNPJ (two codes may share one), the export
// opens the dispatch dialog, whose address is kept and whose list is printed
// and written; the import goes through the open dialog with the other
// side's package.
#include "app/TFrm_Principal.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/PagePainter.h"
#include "print/ReportOutput.h"
#include "services/PacoteMonitoramento.h"
#include "services/Inicio.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_DadosMonExt.h"
#include "transfer/TFrm_Export.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using zentra::app::TFrm_Principal;

namespace {

// instalacao() registers both codes under one CNPJ and gives the only slide to kLabC. A test that
// gets kLabC back, or finds its slide, therefore proves that the choice went by code and not by
// CNPJ.
const QString kLabA = QStringLiteral("3000014"), kLabC = QStringLiteral("3000030");

// The slides of the second code exported for 05/2026.
bool exportarLaminas(TDm_ZENTRA& dm) { return PacoteMonitoramento::exportar(dm, "05/2026", kLabC, false); }

// Hidden tabs still count in count(), so each one is asked for its visibility. A list of exactly
// one title means that page stands alone.
QStringList abasVisiveis(QTabWidget* t)
{
    QStringList l;
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            l << t->tabText(i);
    return l;
}

} // namespace

// Each test builds its installations below m_pasta with instalacao(), works the widgets by clicks
// and keys, and then compares the texts left in m_msgs, the files under the data home and the
// tables.
class TstMonitoramentoPaginas : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempFolder> m_pasta;
    // Must stay declared before m_escopo. Members are destroyed in reverse order, so the scope,
    // which holds a pointer to this recorder, goes first.
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;

    // Opens a data home in the given folder and makes inst its kind of institution. The tests use
    // "2", "4" and "5", on which the help number and the visible controls depend. The result is
    // null when the base does not open, so callers check it before use. Calling it twice with
    // different folders gives two independent installations, as the import test needs.
    std::unique_ptr<TDm_ZENTRA> instalacao(const QString& pasta, const QString& inst)
    {
        QString erro;
        auto dm = abrirBase(DataHome(pasta), &erro);
        if (!dm)
            return dm;
        db::Database& b = dm->DBS_Zentra();
        // The old configuration goes first, so that the row inserted next is the only one there is
        // to read.
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", inst}, {"C_CFG_UF", "33"},
                                   {"C_CFG_COMP", "202605"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        // Has to follow the insert: the row was written straight to the table, and this call reads
        // it into the data module before a window is built on it.
        dm->lerConfiguracao();
        // one CNPJ with two codes; the second code has one selected slide
        test::insere(b, "CadLab", {{"C_US_UPS", kLabA}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}, {"C_US_CGC", "11222333000181"}});
        test::insere(b, "CadLab", {{"C_US_UPS", kLabC}, {"C_US_NOME", "SÃO JOSÉ - FILIAL"}, {"C_US_CGC", "11222333000181"}});
        // The patient and the slide below are tied by the same three values, C_UPS, C_EXAME and
        // C_TIPO. Change one of them in one row and the exported slide loses its patient name.
        test::insere(b, "CadPac", {{"C_UPS", kLabC}, {"C_EXAME", "55"}, {"C_TIPO", "3"}, {"C_ID_NOME", "IRACEMA TÂNIA"},
                                   {"D_ID_DTNASC", QDate(1966, 1, 2)}});
        // The release date, 20/05/2026, lies inside the configured competence 202605, which the
        // pages write as 05/2026.
        test::insere(b, "Citcolo", {{"C_UPS", kLabC}, {"C_EXAME", "55"}, {"C_TIPO", "3"}, {"C_FLG_EXT", "1"},
                                    {"D_LIBERA", QDate(2026, 5, 20)}, {"C_CIT_PRON", "P55"}});
        return dm;
    }

private slots:
    // The date is fixed in June 2026, one month after the configured competence. The expectations
    // about the competence list in exportacaoNaCoordenacao() rest on both dates.
    void initTestCase()
    {
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        Clock::fixar(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    }
    void cleanupTestCase() { Clock::liberar(); }
    // A new folder for each test and each data row keeps homes with the same name, such as "sms",
    // from seeing each other's rows and packages. The recorder lives as long as the class, so its
    // messages are dropped here.
    void init()
    {
        m_pasta = std::make_unique<test::TempFolder>();
        m_msgs.entries.clear();
    }

    // The help number depends on the institution as well as on the page. Export gives 45000 for
    // "2" and 42000 for "4"; import gives 44000 for "2" and "5" and 43000 for "4".
    void menuAbreCadaPagina_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("aba");
        QTest::addColumn<int>("ajuda");
        QTest::newRow("exportação, municipal") << "2" << "Exportao1" << "Exportação - Monitoramento Externo" << 45000;
        QTest::newRow("exportação, estadual") << "4" << "Exportao1" << "Exportação - Monitoramento Externo" << 42000;
        QTest::newRow("importação, municipal") << "2" << "Importao1" << "Importação - Monitoramento Externo" << 44000;
        QTest::newRow("importação, estadual") << "4" << "Importao1" << "Importação - Monitoramento Externo" << 43000;
        QTest::newRow("importação, monitoramento") << "5" << "Importao1" << "Importação - Monitoramento Externo"
                                                    << 44000;
    }
    void menuAbreCadaPagina()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, item);
        QFETCH(QString, aba);
        QFETCH(int, ajuda);
        auto dm = instalacao(m_pasta->file("casa"), tipo);
        QVERIFY(dm);
        TFrm_Principal principal(*dm);
        principal.show();
        QStringList vistas;
        // Zero and the empty list above are values that no data row expects, so a dialog that
        // never opens fails the comparisons.
        int contexto = 0;
        // Queued before the menu item is triggered, because a modal dialog holds trigger() until
        // it closes. The function then runs inside the dialog's own event loop, notes what is
        // shown and closes it.
        QTimer::singleShot(0, this, [&] {
            if (auto* f = qobject_cast<TFrm_Export*>(QApplication::activeModalWidget())) {
                vistas = abasVisiveis(f->PageControl1);
                contexto = f->contextoAjuda();
                f->close();
            }
        });
        principal.item(item)->trigger();
        // If trigger() came back without running an event loop, the timer fires here, while the
        // local variables it refers to still exist.
        QCoreApplication::processEvents();
        QCOMPARE(vistas, QStringList{aba});
        QCOMPARE(contexto, ajuda);
    }

    // A coordination: the CNPJs written with their mask; the second of two
    // items with one CNPJ gives its own code; the report needs an export
    // first; the export opens the dispatch dialog for what it sent.
    void exportacaoNaCoordenacao()
    {
        auto dm = instalacao(m_pasta->file("sms"), "2");
        QVERIFY(dm);
        TFrm_Export f(*dm);
        QStringList aberturas;
        // Stands in for the opening of the dispatch dialog and notes its three arguments as one
        // text, so the test is not held by a second window.
        f.abrirDadosMonExt = [&](const QString& c, const QString& u, const QString& cnpj) {
            aberturas << c + "|" + u + "|" + cnpj;
        };
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaExportacaoMonitoramento,
                                       TFrm_Export::kAjudaExportacaoMonitoramento));
        f.show();
        // isVisible() is true only when the parents are shown as well, so these checks come after
        // show().
        QVERIFY(f.CbxCGCLab->isVisible());
        QVERIFY(f.BtnRelMonExt->isVisible());
        QCOMPARE(f.CbxExpME->currentText(), QString("06/2026"));
        QCOMPARE(f.CbxExpME->itemText(0), QString("05/2026"));
        // Two entries although the CNPJ is the same: the list has one for each code.
        QCOMPARE(f.CbxCGCLab->count(), 2);
        QCOMPARE(f.CbxCGCLab->itemText(1), QString("11.222.333/0001-81"));

        f.CbxExpME->setEditText("05/2026");
        QTest::mouseClick(f.Btn_ExpME, Qt::LeftButton);
        // With no laboratory the export stops at the message and puts the focus on the field to
        // fill in.
        QCOMPARE(m_msgs.textos(), QStringList{"É necessário informar Laboratório."});
        QCOMPARE(f.focusWidget(), f.CbxCGCLab);

        // Both entries carry the same text, so the code has to come from the position in the list:
        // index 1 gives kLabC.
        f.CbxCGCLab->setCurrentIndex(1);
        QCOMPARE(f.upsEscolhida(), kLabC);
        m_msgs.entries.clear();
        QTest::mouseClick(f.BtnRelMonExt, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(),
                 QStringList{"Exportação para esta competência ainda não foi gerada.\rSelecione opção Exportar."});
        QCOMPARE(aberturas, QStringList());

        m_msgs.entries.clear();
        QTest::mouseClick(f.Btn_ExpME, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(QFile::exists(dm->home().bdme() + "/MONEXT.ARJ"));
        QTest::mouseClick(f.BtnRelMonExt, Qt::LeftButton);
        // The typed 05/2026 arrives as 202605, while the CNPJ keeps its mask. The text is expected
        // twice, once from the export itself and once from the report button, which now finds an
        // export.
        const QString esperado = "202605|" + kLabC + "|11.222.333/0001-81";
        QCOMPARE(aberturas, (QStringList{esperado, esperado}));
        // a typed CNPJ picks the first code that has it
        f.CbxCGCLab->setEditText("11222333000181");
        // The text has no punctuation and so equals no entry as written; it is still matched to
        // the CNPJ, and the first of the two codes wins.
        QCOMPARE(f.upsEscolhida(), kLabA);
        f.CbxCGCLab->setEditText("99.999.999/9999-99");
        // A CNPJ that no laboratory has gives an empty code, not the one chosen before.
        QCOMPARE(f.upsEscolhida(), QString());
        f.close();
    }

    // Institution "5" sees neither the laboratory list nor the report button. Its export asks for
    // nothing but the competence and writes EXPMON.ARJ, where a coordination writes MONEXT.ARJ.
    void monitoramentoNaoEscolheLaboratorio()
    {
        auto dm = instalacao(m_pasta->file("me"), "5");
        QVERIFY(dm);
        TFrm_Export f(*dm);
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaExportacaoMonitoramento,
                                       TFrm_Export::kAjudaExportacaoMonitoramento));
        f.show();
        QVERIFY(!f.CbxCGCLab->isVisible());
        QVERIFY(!f.BtnRelMonExt->isVisible());
        f.CbxExpME->setEditText("05/2026");
        QTest::mouseClick(f.Btn_ExpME, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"Exportação concluída."});
        QVERIFY(QFile::exists(dm->home().bdme() + "/EXPMON.ARJ"));
        f.close();
    }

    // The address typed stays for the next export; "Relatório" prints the
    // list and writes its file.
    void dialogoDoDestino()
    {
        auto dm = instalacao(m_pasta->file("sms"), "2");
        QVERIFY(dm);
        // The dialog lists slides already sent, so the export is made first, directly through the
        // service.
        QVERIFY(exportarLaminas(*dm));
        // Declared before the scope that points to it, so that it outlives it. While the scope
        // lives, the report ends up as a model in saida.models.
        print::RecordingReportOutput saida;
        print::ReportOutputScope escopo(&saida);
        {
            // Lives in a block of its own: the second dialog below is built after this one is
            // gone, so what it shows must come from the database.
            TFrm_DadosMonExt d(*dm, "202605", kLabC, "11.222.333/0001-81");
            d.show();
            QCOMPARE(d.windowTitle(), QString("Dados do Monitoramento Externo"));
            d.EdtNome->setFocus();
            QTest::keyClicks(d.EdtNome, "LABORATÓRIO DE REFERÊNCIA");
            QTest::keyClick(d.EdtNome, Qt::Key_Return);
            // Return moves on to the next field, as Tab would.
            QCOMPARE(d.focusWidget(), d.EdtEndereco);
            d.EdtCidade->setText("NITERÓI");
            // Given in small letters; the file is expected to hold RJ.
            d.EdtEstado->setText("rj");
            d.EdtCep->setText("24020-070");
            d.EdtResponsavel->setText("DRA. INÊS");
            QTest::mouseClick(d.BtnRelatorio, Qt::LeftButton);
            QCOMPARE(saida.models.size(), 1);
            const QString pdf = m_pasta->file("remessa.pdf");
            QVERIFY(print::writePdf(saida.models[0], pdf));
            const QString texto = test::textoDoPdf(pdf);
            QVERIFY2(texto.contains("LABORATÓRIO DE REFERÊNCIA") && texto.contains("IRACEMA TÂNIA")
                         && texto.contains("MAIO/2026") && texto.contains("DRA. INÊS"),
                     qPrintable(texto));
            // For kLabC the name is M3000030.TXT.
            QFile txt(dm->home().bdme() + "/M" + kLabC + ".TXT");
            QVERIFY(txt.open(QIODevice::ReadOnly));
            const QByteArray bytes = txt.readAll();
            QVERIFY(bytes.contains("Cidade              : NITER\xd3I   Estado: RJ\r\n"));
            // The CEP loses its hyphen in the file, yet the reopened dialog shows 24020-070.
            QVERIFY(bytes.contains("CEP                 : 24020070\r\n"));
            // Exam 55 is padded with zeros to seven digits, and the birth date is written day
            // first.
            QVERIFY(bytes.contains("0000055\t\tIRACEMA T\xc2NIA  P55  02/01/1966\r\n"));
            // Changed after the report was made, so a dialog that stored the address only on
            // printing would lose it.
            d.EdtBairro->setText("CENTRO");
            d.close();
        }
        TFrm_DadosMonExt outra(*dm, "202605", kLabC, "11.222.333/0001-81");
        QCOMPARE(outra.EdtNome->text(), QString("LABORATÓRIO DE REFERÊNCIA"));
        QCOMPARE(outra.EdtBairro->text(), QString("CENTRO"));
        QCOMPARE(outra.EdtCep->text(), QString("24020-070"));
        // The address was stored more than once for the same laboratory and must still be a single
        // row.
        QCOMPARE(dm->DBS_Zentra().scalar("SELECT count(*) FROM LabME").toInt(), 1);
    }

    void importacaoPeloDialogo()
    {
        auto sms = instalacao(m_pasta->file("sms"), "2");
        QVERIFY(sms);
        QVERIFY(exportarLaminas(*sms));
        auto me = instalacao(m_pasta->file("me"), "5");
        QVERIFY(me);
        // instalacao() gave this side the same slide and patient. They are removed so that the
        // rows found at the end can only come from the package.
        me->DBS_Zentra().exec("DELETE FROM Citcolo");
        me->DBS_Zentra().exec("DELETE FROM CadPac");
        TFrm_Export f(*me);
        QString titulo, pasta, filtro;
        // Replaces the file dialog. It keeps the title, starting folder and filter it is asked
        // with, and answers with the package in the other installation's folder.
        f.escolherArquivo = [&](const QString& t, const QString& p, const QString& fi) {
            titulo = t;
            pasta = p;
            filtro = fi;
            return sms->home().bdme() + "/MONEXT.ARJ";
        };
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaImportacaoMonitoramento,
                                       TFrm_Export::kAjudaImportacaoMonitoramento));
        f.show();
        m_msgs.entries.clear();
        QTest::mouseClick(f.Btn_ImpME, Qt::LeftButton);
        QCOMPARE(titulo, QString("Importar dados de..."));
        QCOMPARE(pasta, me->home().bdme());
        QCOMPARE(filtro, QString("Arquivos de Exportação (MONEXT.ARJ)"));
        QCOMPARE(m_msgs.textos().size(), 1);
        QVERIFY2(m_msgs.textos()[0].startsWith("Importação concluída."), qPrintable(m_msgs.textos()[0]));
        // The expected text is 300003055-, that is code, exam and a hyphen for a NULL release
        // date: the 20/05/2026 of the sender does not come along. Without coalesce the NULL would
        // make the whole text NULL.
        QCOMPARE(me->DBS_Zentra().scalar("SELECT C_UPS || C_EXAME || coalesce(D_LIBERA, '-') FROM Citcolo").toString(),
                 kLabC + "55-");
        f.close();
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstMonitoramentoPaginas)
#include "tst_monitoramento_paginas.moc"
