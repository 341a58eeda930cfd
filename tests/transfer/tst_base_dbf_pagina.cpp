// The page "Geração de Base DBF": opened alone from the menu, it offers the
// requisitions' competences; "Gerar" writes the competence's folder. The
// command line does the same.
#include "app/TFrm_Principal.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/Inicio.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Export.h"
#include "widgets/StatusPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using zentra::app::TFrm_Principal;

// Both ways of generating the folder run on one home: first the page, inside this process, then
// the program itself as a command. Each is given a different competence, so neither can pass on
// the files of the other.
class TstBaseDbfPagina : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;

private slots:
    void initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }

    void paginaEComando()
    {
        QString erro;
        const QString home = m_pasta.file("casa");
        {
            // The inner block destroys the window and closes the base before the program is
            // started on the same home as a separate process.
            auto dm = abrirBase(DataHome(home), &erro);
            QVERIFY2(dm, qPrintable(erro));
            db::Database& b = dm->DBS_Zentra();
            b.exec("UPDATE CFGCAM SET C_CFC_INST = '4'");
            dm->lerConfiguracao();
            // Inserted out of order, and with "2002", which has no month. The list must leave that
            // one out and show the others in ascending order: 200205, 200206.
            for (const char* comp : {"200206", "200205", "2002"})
                test::insere(b, "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", comp}, {"C_TIPO", "3"}, {"C_ID_COMP", comp},
                                           {"C_ID_TAG", "1"}});
            TFrm_Principal principal(*dm);
            principal.show();
            QStringList abas, itens;
            // Set before the menu item is triggered, since that call blocks while the modal window
            // is open. Everything done in the window, the generation included, happens inside this
            // callback.
            QTimer::singleShot(0, this, [&] {
                if (auto* f = qobject_cast<TFrm_Export*>(QApplication::activeModalWidget())) {
                    for (int i = 0; i < f->PageControl1->count(); ++i)
                        if (f->PageControl1->isTabVisible(i))
                            abas << f->PageControl1->tabText(i);
                    for (int i = 0; i < f->CBX_compDBF->count(); ++i)
                        itens << f->CBX_compDBF->itemText(i);
                    // Index 1 is 200206 in the sorted list, hence the folder checked below.
                    f->CBX_compDBF->setCurrentIndex(1);
                    QTest::mouseClick(f->Btn_geraDBF, Qt::LeftButton);
                    f->close();
                }
            });
            principal.item("GerarBaseDBF1")->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(abas, QStringList{"Geração de Base DBF"});
            QCOMPARE(itens, (QStringList{"200205", "200206"}));
            // The page reports nothing when it succeeds; a message here would mean a refusal or an
            // error.
            QCOMPARE(m_msgs.textos(), QStringList());
            QVERIFY(QFile::exists(dm->home().pasta("DBF") + "/200206/CadPac.DBF"));
        }
        // The command takes month/year while the folder is named year and month: 05/2002 becomes
        // 200205. On success its only output is the path of that folder.
        const test::Saida s = test::rodarZentra({"--home", home, "base-dbf", "--competencia", "05/2002"});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.out.trimmed(), QDir::toNativeSeparators(home + "/DBF/200205"));
        QVERIFY(QFile::exists(home + "/DBF/200205/Citcolo.DBF"));
        // There is no month 13: the command refuses it with exit code 2, which differs from the -1
        // that rodarZentra gives for a crash.
        QCOMPARE(test::rodarZentra({"--home", home, "base-dbf", "--competencia", "13/2002"}).codigo, 2);
    }
};

QTEST_MAIN(TstBaseDbfPagina)
#include "tst_base_dbf_pagina.moc"
