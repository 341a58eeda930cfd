// The export and import pages of the transfer window, driven as a user does:
// the status texts, the competence list, an export with no competence chosen,
// an export of the open competence and its import at a coordination through
// the open dialog with the coordination's filter.
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Export.h"
#include "widgets/StatusPanels.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace zentra;

// Two data homes live side by side in m_pasta, "lab" as institution "1" and "sms" as "2". The
// package reaches the second only through the file that the first one wrote.
class TstPacotePaginas : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    // Declared before m_escopo, which points to it and so has to be destroyed first.
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;

    // Opens a data home whose only configuration row has the given institution and the open
    // competence 200203. It returns null if the base does not open.
    std::unique_ptr<TDm_ZENTRA> instalacao(const QString& pasta, const QString& inst)
    {
        QString erro;
        auto dm = abrirBase(DataHome(pasta), &erro);
        if (!dm)
            return dm;
        db::Database& b = dm->DBS_Zentra();
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", "0"}, {"C_CFC_INST", inst}, {"C_CFG_UF", "33"},
                                   {"C_CFG_COMP", "200203"}, {"C_CFG_BPA", "1"}, {"C_CFG_EXP", "0"}});
        // Read after the insert, so that the data module works with the row just written.
        dm->lerConfiguracao();
        return dm;
    }

private slots:
    void initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }

    // The steps depend on each other: the import reads the file that the export wrote, and the
    // messages are cleared between them so that each comparison sees only its own.
    void exportacaoEImportacaoPelasPaginas()
    {
        auto lab = instalacao(m_pasta.file("lab"), "1");
        QVERIFY(lab);
        db::Database& b = lab->DBS_Zentra();
        // The municipality code gives the package its name: 3304557 becomes F3304557.ARJ.
        test::insere(b, "CadLab", {{"C_US_UPS", "3000014"}, {"C_US_NOME", "LABORATÓRIO"}, {"C_IBGE", "3304557"}});
        test::insere(b, "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", "7"}, {"C_TIPO", "3"}, {"C_ID_NOME", "IRACEMA"}});
        // Released on 04/03/2002, inside the competence that is exported below.
        test::insere(b, "Citcolo", {{"C_UPS", "3000014"}, {"C_EXAME", "7"}, {"C_TIPO", "3"}, {"C_FCOM", "1"},
                                    {"D_LIBERA", QDate(2002, 3, 4)}});

        TFrm_Export exp(*lab);
        QVERIFY(exp.mostrarSomentePagina(TFrm_Export::PaginaExportacao, TFrm_Export::kAjudaExportacao));
        exp.show();
        QCOMPARE(exp.StatusBar1->panelText(0),
                 QString("Clique em 'Exportar' para exportar seus dados para um arquivo de exportação."));
        // The list runs backwards from the open competence, 2002-03, through four months and
        // across the turn of the year to 2001-12.
        QCOMPARE(exp.Cbx_Compet->count(), 4);
        QCOMPARE(exp.Cbx_Compet->itemText(0), QString("2002-03"));
        QCOMPARE(exp.Cbx_Compet->itemText(3), QString("2001-12"));
        // nothing chosen yet
        QTest::mouseClick(exp.BitBtn1, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"É necessário informar a competência"});
        m_msgs.entries.clear();
        exp.Cbx_Compet->setCurrentIndex(0);
        QTest::mouseClick(exp.BitBtn1, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"Exportação concluída."});
        QVERIFY(QFile::exists(m_pasta.file("lab/Export/F3304557.ARJ")));
        // The configuration was written with "0"; a finished export turns the value held in memory
        // to "1".
        QCOMPARE(lab->estado.Cfg_Exp, QString("1"));
        exp.close();

        auto sms = instalacao(m_pasta.file("sms"), "2");
        QVERIFY(sms);
        m_msgs.entries.clear();
        TFrm_Export imp(*sms);
        QString titulo, pasta, filtro;
        // Answers for the file dialog and keeps what it was asked with. The filter expected below,
        // an F and seven more characters, fits the name of the package.
        imp.escolherArquivo = [&](const QString& t, const QString& p, const QString& f) {
            titulo = t;
            pasta = p;
            filtro = f;
            return m_pasta.file("lab/Export/F3304557.ARJ");
        };
        QVERIFY(imp.mostrarSomentePagina(TFrm_Export::PaginaImportacao, TFrm_Export::kAjudaImportacao));
        imp.show();
        QCOMPARE(imp.StatusBar1->panelText(0),
                 QString("Clique em 'Importar' para importar dados a partir de um arquivo de importação."));
        QTest::mouseClick(imp.BtnImportar, Qt::LeftButton);
        QCOMPARE(titulo, QString("Importar dados de..."));
        // The dialog starts in the importing side's own folder, although the file returned lies in
        // the laboratory's.
        QCOMPARE(pasta, m_pasta.file("sms/Import"));
        QCOMPARE(filtro, QString("ARJ Files (F???????.ARJ)"));
        QCOMPARE(m_msgs.entries.size(), 1);
        // The total of three matches the one provider, one patient and one slide inserted at the
        // laboratory.
        QVERIFY2(m_msgs.textos().value(0).endsWith("TOTAL\t\t\t3 registros."), qPrintable(m_msgs.textos().value(0)));
        QCOMPARE(sms->DBS_Zentra().scalar("SELECT C_ID_NOME FROM CadPac").toString(), QString("IRACEMA"));
    }
};

// Generates main() with a QApplication for the widgets; the moc include serves the Q_OBJECT class
// declared in this source file.
QTEST_MAIN(TstPacotePaginas)
#include "tst_pacote_paginas.moc"
