// The page "&Importação Externa " of the transfer window, driven as a user
// does: the menu opens it alone with its help, the files are chosen together
// in the open dialog, and "Relatório" previews one report per table that
// kept faulty rows.
#include "app/TFrm_Principal.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "print/ReportOutput.h"
#include "services/Inicio.h"
#include "services/RegistrosImportacao.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Export.h"
#include "widgets/StatusPanels.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using zentra::app::TFrm_Principal;

// The two tests share one base and one recorder for the whole run, with no reset in between, so a
// test that checks for silence clears the messages first.
class TstImportacaoExternaPagina : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    RecordingNotifier m_msgs;
    // Declared after m_msgs, so the scope ends before the recorder it points to is destroyed.
    std::unique_ptr<NotifierScope> m_escopo;
    std::unique_ptr<TDm_ZENTRA> m_dm;

private slots:
    void initTestCase()
    {
        // Installed before the base is opened, so that messages from the opening are recorded too.
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        Clock::fixar(QDateTime(QDate(2002, 6, 15), QTime(9, 0)));
        QString erro;
        m_dm = abrirBase(DataHome(m_pasta.file("casa")), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        db::Database& b = m_dm->DBS_Zentra();
        // Any record made by the opening is removed, so that the one inserted below is the sole
        // configuration.
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "35"}, {"C_IBGE", "3550308"},
                                   {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        // The record was written by SQL, so the state held by the program is read again before a
        // window uses it.
        m_dm->lerConfiguracao();
        test::insere(b, "CadLab", {{"C_US_UPS", test::laboratorio()}, {"C_US_NOME", "LABORATÓRIO"}, {"C_US_UF", "35"}});
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        Clock::liberar();
    }

    void menuAbreAPagina()
    {
        TFrm_Principal principal(*m_dm);
        principal.show();
        QStringList abas;
        int contexto = 0;
        QString status;
        // The timer is set before the trigger because the menu opens the page modally. It fires in
        // the window's own event loop, takes the values and closes the window, which lets
        // trigger() return.
        QTimer::singleShot(0, this, [&] {
            if (auto* f = qobject_cast<TFrm_Export*>(QApplication::activeModalWidget())) {
                for (int i = 0; i < f->PageControl1->count(); ++i)
                    if (f->PageControl1->isTabVisible(i))
                        abas << f->PageControl1->tabText(i);
                contexto = f->contextoAjuda();
                status = f->StatusBar1->panelText(0);
                f->close();
            }
        });
        principal.item("ImportaoExterna1")->trigger();
        // If no window opened, the timer runs here, while the variables it captures still exist,
        // and the checks fail on empty values.
        QCoreApplication::processEvents();
        QCOMPARE(abas, QStringList{"&Importação Externa "});
        QCOMPARE(contexto, TFrm_Export::kAjudaImportacaoExterna);
        QCOMPARE(status, QString("Clique em 'Importar' para importar dados externos."));
    }

    void importaEMostraOsErros()
    {
        QDir().mkpath(m_pasta.file("dbf"));
        const QStringList arquivos = test::arquivosDeExemplo(m_pasta.file("dbf"));
        QCOMPARE(arquivos.size(), 2);
        TFrm_Export f(*m_dm);
        QString titulo, pasta, filtro;
        QStringList escolha;
        // The captures are by reference, so the value of escolha at the moment of the click
        // decides. Still empty, it acts as a cancelled dialog; filled later, it picks both files
        // without a new function.
        f.escolherArquivos = [&](const QString& t, const QString& p, const QString& fi) {
            titulo = t;
            pasta = p;
            filtro = fi;
            return escolha;
        };
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaImportacaoExterna, TFrm_Export::kAjudaImportacaoExterna));
        f.show();
        // giving up the choice does nothing
        m_msgs.entries.clear();
        QTest::mouseClick(f.Btn_ImpExt, Qt::LeftButton);
        QCOMPARE(titulo, QString("Importar dados de..."));
        QCOMPARE(pasta, m_dm->home().root());
        QVERIFY(filtro.contains("*.DBF"));
        QCOMPARE(m_msgs.textos(), QStringList());

        escolha = arquivos;
        QTest::mouseClick(f.Btn_ImpExt, Qt::LeftButton);
        // Looks at the last message, so others that come earlier in the import do not matter.
        QCOMPARE(m_msgs.textos().constLast(), QString("Importação Concluída com sucesso!"));
        QCOMPARE(f.StatusBar1->panelText(0), QString("Importação Concluída !"));
        // The waiting pointer must be gone once the import is over.
        QVERIFY(!QApplication::overrideCursor());

        // Takes the reports in place of a preview, so that their number and titles can be read. It
        // has to be in force before the click.
        print::RecordingReportOutput saida;
        print::ReportOutputScope escopo(&saida);
        QTest::mouseClick(f.SpeedButton4, Qt::LeftButton);
        // One report for each of the two sample files, so both tables kept faulty rows; the
        // patients' table, CADPAC, comes first.
        QCOMPARE(saida.models.size(), 2);
        QCOMPARE(saida.models[0].title, QString("Tabela  CADPAC_IE.DBF"));
        QCOMPARE(saida.models[1].title, QString("Tabela  CITCOLO_IE.DBF"));
        f.close();
    }
};

QTEST_MAIN(TstImportacaoExternaPagina)
#include "tst_importacao_externa_pagina.moc"
