// The auxiliary machine's pages, driven as a user does: on the auxiliary
// machine the menu opens "Exportação - Máquina Auxiliar" alone, with today's
// month typed and the recent competences listed; a month outside 01..12 is
// refused on leaving the box, which keeps the focus; "Exportar" writes
// Export/EXPORTA.ARJ. On the principal installation "Importação - Máquina
// Auxiliar" opens alone and imports the package chosen in the open dialog.
#include "app/TFrm_Principal.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/Inicio.h"
#include "services/MaquinaAuxiliar.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Export.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using zentra::app::TFrm_Principal;

// Carries one package through a full round trip between two installations made under the same
// temporary folder. The helper instalacao opens a home and gives it its configuration row, and
// abrirPeloMenu reads what a menu item opened. The single test function must keep its order: the
// first installation is filled and exported, and the path of that package is what the second one's
// file chooser hands back. Messages land in one shared recorder, which is emptied before an action
// whose messages are compared.
class TstMaquinaAuxiliarPaginas : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    RecordingNotifier m_msgs;
    // Declared after the recorder it points to, so it is destroyed first and never outlives it.
    std::unique_ptr<NotifierScope> m_escopo;
    // Keeps the homes until the test object itself goes. The data modules are locals of the test
    // function, so they are destroyed before their homes.
    std::vector<std::unique_ptr<DataHome>> m_homes;

    // Opens the base in `pasta` and makes it the kind of installation that `inst` names; the test
    // passes "6" for the one that exports and "1" for the one that imports. The answer is null
    // when the base does not open, so callers check it before use.
    std::unique_ptr<TDm_ZENTRA> instalacao(const QString& pasta, const QString& inst)
    {
        auto home = std::make_unique<DataHome>(pasta);
        QString erro;
        auto dm = abrirBase(*home, &erro);
        if (!dm)
            return dm;
        db::Database& b = dm->DBS_Zentra();
        // Emptied first, so that the row inserted next is the only configuration there is.
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", "0"}, {"C_CFC_INST", inst}, {"C_CFG_UF", "33"},
                                   {"C_CFG_COMP", "200206"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        // The base was opened before this row existed, so the configuration has to be read again
        // for `inst` to count.
        dm->lerConfiguracao();
        m_homes.push_back(std::move(home));
        return dm;
    }

    // The visible tabs, the month box's text and list and the help context of
    // the window a menu item opens.
    struct Aberta {
        QStringList abas, itens;
        QString texto;
        int contexto = 0;
    };
    // Triggers the item and answers what its window showed. When no TFrm_Export comes up the
    // answer keeps its empty lists and zero context, and the caller's comparisons fail.
    Aberta abrirPeloMenu(TFrm_Principal& principal, const QString& item)
    {
        Aberta a;
        // Queued before the trigger, because a modal window holds trigger() until it is closed:
        // the timer fires inside that window's own event loop, reads it and closes it.
        QTimer::singleShot(0, this, [&] {
            if (auto* f = qobject_cast<TFrm_Export*>(QApplication::activeModalWidget())) {
                for (int i = 0; i < f->PageControl1->count(); ++i)
                    if (f->PageControl1->isTabVisible(i))
                        a.abas << f->PageControl1->tabText(i);
                for (int i = 0; i < f->CbxExpMAux->count(); ++i)
                    a.itens << f->CbxExpMAux->itemText(i);
                a.texto = f->CbxExpMAux->currentText();
                a.contexto = f->contextoAjuda();
                f->close();
            }
        });
        principal.item(item)->trigger();
        // Runs the timer now if no modal window did, since its lambda refers to the local `a` and
        // must not fire after the return.
        QCoreApplication::processEvents();
        return a;
    }

private slots:
    void initTestCase()
    {
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        // A fixed date makes the month box predictable: 2 July 2002 gives the text 07/2002, while
        // the list expected below starts at 06/2002 and goes back to 03/2002.
        Clock::fixar(QDateTime(QDate(2002, 7, 2), QTime(9, 0)));
    }
    void cleanupTestCase() { Clock::liberar(); }

    void exportaNaAuxiliarImportaNaPrincipal()
    {
        auto aux = instalacao(m_pasta.file("auxiliar"), "6");
        QVERIFY(aux);
        test::insere(aux->DBS_Zentra(), "CadLab", {{"C_US_UPS", "2000011"}, {"C_US_NOME", "LABORATÓRIO SÃO JOSÉ"}});
        // This row and the Citcolo row share C_UPS, C_EXAME and C_TIPO, and both are dated 11 June
        // 2002, inside the month 06/2002 that is exported further down.
        test::insere(aux->DBS_Zentra(), "CadPac", {{"C_UPS", "2000011"}, {"C_EXAME", "77"}, {"C_TIPO", "3"},
                                                   {"C_ID_NOME", "IRACEMA"}, {"D_ID_ATUA", QDate(2002, 6, 11)}});
        test::insere(aux->DBS_Zentra(), "Citcolo", {{"C_UPS", "2000011"}, {"C_EXAME", "77"}, {"C_TIPO", "3"},
                                                    {"C_FCOM", "0"}, {"D_LIBERA", QDate(2002, 6, 11)}});
        {
            TFrm_Principal principal(*aux);
            principal.show();
            QVERIFY(principal.item("ExportaodeMquinaAuxiliar1")->isVisible());
            QVERIFY(!principal.item("ImportaodeMquinaAuxiliar1")->isVisible());
            const Aberta a = abrirPeloMenu(principal, "ExportaodeMquinaAuxiliar1");
            QCOMPARE(a.abas, QStringList{"Exportação - Máquina Auxiliar"});
            QCOMPARE(a.texto, QString("07/2002"));
            QCOMPARE(a.itens, (QStringList{"06/2002", "05/2002", "04/2002", "03/2002"}));
            QCOMPARE(a.contexto, TFrm_Export::kAjudaExportacaoAuxiliar);
        }

        // Shown directly instead of through the menu, so no modal loop stands between the test and
        // the keys it sends.
        TFrm_Export f(*aux);
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaExportacaoAuxiliar, TFrm_Export::kAjudaExportacaoAuxiliar));
        f.show();
        // Keyboard focus exists only in an active window, and it arrives through the event loop;
        // hence this wait and the retried check after it.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_VERIFY(f.CbxExpMAux->hasFocus());
        // a month that does not exist: refused on leaving the box, which keeps the focus
        f.CbxExpMAux->lineEdit()->selectAll();
        // The old text is selected, so these keys replace it instead of being added to 07/2002.
        QTest::keyClicks(f.CbxExpMAux, "13/2002");
        m_msgs.entries.clear();
        QTest::keyClick(f.CbxExpMAux, Qt::Key_Tab);
        // The whole list is compared, so a second copy of the message would fail too.
        QCOMPARE(m_msgs.textos(), QStringList{"Mês inválido."});
        QVERIFY(f.CbxExpMAux->hasFocus());
        // a good month passes and exports
        f.CbxExpMAux->lineEdit()->selectAll();
        QTest::keyClicks(f.CbxExpMAux, "06/2002");
        m_msgs.entries.clear();
        QTest::keyClick(f.CbxExpMAux, Qt::Key_Tab);
        QCOMPARE(m_msgs.textos(), QStringList());
        // The result is checked straight after the click, so the export has to finish inside the
        // click's handler.
        QTest::mouseClick(f.Btn_ExpMaqAuxiliar, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"Exportação concluída"});
        const QString pacote = MaquinaAuxiliar::arquivoExportado(*aux);
        QVERIFY(QFile::exists(pacote));
        f.close();

        auto pri = instalacao(m_pasta.file("principal"), "1");
        QVERIFY(pri);
        {
            TFrm_Principal principal(*pri);
            principal.show();
            QVERIFY(!principal.item("ExportaodeMquinaAuxiliar1")->isVisible());
            const Aberta a = abrirPeloMenu(principal, "ImportaodeMquinaAuxiliar1");
            QCOMPARE(a.abas, QStringList{"Importação - Máquina Auxiliar"});
            QCOMPARE(a.contexto, TFrm_Export::kAjudaImportacaoAuxiliar);
        }
        TFrm_Export g(*pri);
        QString titulo, pasta, filtro;
        // Takes the place of the open dialog: it notes the title, folder and filter it was asked
        // with and answers the package exported above.
        g.escolherArquivo = [&](const QString& t, const QString& p, const QString& fl) {
            titulo = t;
            pasta = p;
            filtro = fl;
            return pacote;
        };
        QVERIFY(g.mostrarSomentePagina(TFrm_Export::PaginaImportacaoAuxiliar, TFrm_Export::kAjudaImportacaoAuxiliar));
        g.show();
        m_msgs.entries.clear();
        QTest::mouseClick(g.Btn_ImpMaqAux, Qt::LeftButton);
        QCOMPARE(titulo, QString("Importar dados de..."));
        QCOMPARE(pasta, pri->home().pasta("Import"));
        QCOMPARE(filtro, QString("ARJ Files (EX*.ARJ)"));
        // Checked before the text is read, because constFirst() needs a list that is not empty.
        QCOMPARE(m_msgs.entries.size(), 1);
        // The closing \r is part of the match, so a count of 10 or 12 would not pass for 1.
        QVERIFY2(m_msgs.textos().constFirst().contains("Cito  (COLO)\t:\t1\r"), qPrintable(m_msgs.textos().join(" / ")));
        // The values inserted in the first installation must come out unchanged in the second
        // one's base.
        QCOMPARE(pri->DBS_Zentra().scalar("SELECT C_FCOM FROM Citcolo WHERE C_EXAME = '77'").toString(), QString("0"));
        QCOMPARE(pri->DBS_Zentra().scalar("SELECT C_ID_NOME FROM CadPac").toString(), QString("IRACEMA"));
    }
};

QTEST_MAIN(TstMaquinaAuxiliarPaginas)
#include "tst_maquina_auxiliar_paginas.moc"
