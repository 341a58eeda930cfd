// The grouping pages, driven as a user does: the menu opens "Agrupar Base -
// Mensal" alone with the requisitions' competences; "Copiar/Remover" asks
// where to save the archive and groups; "Restaurar Base" gives it back.
#include "app/TFrm_Principal.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Export.h"
#include "widgets/StatusPanels.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace zentra;
using zentra::app::TFrm_Principal;

// One test walks the whole round trip, because the restore needs the archive that the grouping has
// just written. It goes through the main menu first, to see what the user is offered, and then
// through a window of its own, where the file dialogs can be replaced.
class TstAgrupamentoPagina : public QObject {
    Q_OBJECT

    test::TempFolder m_pasta;
    RecordingNotifier m_msgs;
    // Declared after m_msgs, whose address it is given, so that it is destroyed before the
    // notifier it refers to.
    std::unique_ptr<NotifierScope> m_escopo;

private slots:
    void initTestCase() { m_escopo = std::make_unique<NotifierScope>(&m_msgs); }

    void agrupaERestauraPelasPaginas()
    {
        QString erro;
        auto dm = abrirBase(DataHome(m_pasta.file("casa")), &erro);
        QVERIFY2(dm, qPrintable(erro));
        db::Database& b = dm->DBS_Zentra();
        // The configuration row is replaced by one with known values. The data module was opened
        // before this change, so lerConfiguracao has to read it again.
        b.exec("DELETE FROM CFGCAM");
        test::insere(b, "CFGCAM", {{"C_CFG_MODU", "1"}, {"C_CFC_INST", "1"}, {"C_CFG_UF", "33"},
                                   {"C_CFG_COMP", "200207"}, {"C_CFG_BPA", "0"}, {"C_CFG_EXP", "0"}});
        dm->lerConfiguracao();
        // The requisition and its result share unit, exam number and type. The requisition's
        // competence, 200206, is the one the page should offer; the Citcolo row is what the test
        // counts to see data leave and come back.
        test::insere(b, "CadPac", {{"C_UPS", "3000014"}, {"C_EXAME", "9"}, {"C_TIPO", "3"}, {"C_ID_COMP", "200206"},
                                   {"C_ID_TAG", "1"}});
        test::insere(b, "Citcolo", {{"C_UPS", "3000014"}, {"C_EXAME", "9"}, {"C_TIPO", "3"}, {"C_FCOM", "1"},
                                    {"D_LIBERA", QDate(2002, 6, 11)}});

        TFrm_Principal principal(*dm);
        principal.show();
        QStringList abas, itens;
        int contexto = 0;
        // Must be set before the menu item is triggered: the window is modal, so trigger() returns
        // only once it is closed. The timer fires inside the window's own event loop, notes what
        // is visible and closes it. Without that close the test would hang.
        QTimer::singleShot(0, this, [&] {
            if (auto* f = qobject_cast<TFrm_Export*>(QApplication::activeModalWidget())) {
                // The window holds all its pages as tabs and hides the others, so only visible
                // tabs tell what was opened.
                for (int i = 0; i < f->PageControl1->count(); ++i)
                    if (f->PageControl1->isTabVisible(i))
                        abas << f->PageControl1->tabText(i);
                for (int i = 0; i < f->Cbx_CompAnt->count(); ++i)
                    itens << f->Cbx_CompAnt->itemText(i);
                contexto = f->contextoAjuda();
                f->close();
            }
        });
        principal.item("CopiarRemoverBase1")->trigger();
        // Should no modal window have opened, the timer is still pending; it runs here, while the
        // locals it captures by reference exist.
        QCoreApplication::processEvents();
        QCOMPARE(abas, QStringList{"Agrupar Base - Mensal"});
        QCOMPARE(itens, QStringList{"200206"});
        QCOMPARE(contexto, TFrm_Export::kAjudaAgrupamento);

        TFrm_Export f(*dm);
        QString proposto;
        const QString destino = m_pasta.file("agrupado.ARJ");
        // The hook stands in for the save dialog. It notes the name the page proposes but answers
        // another path, so the test covers both the proposal and the use of the user's choice.
        f.escolherArquivoGravar = [&](const QString&, const QString& p, const QString&) {
            proposto = p;
            return destino;
        };
        f.escolherArquivo = [&](const QString&, const QString&, const QString&) { return destino; };
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaAgrupamento, TFrm_Export::kAjudaAgrupamento));
        f.show();
        m_msgs.entries.clear();
        // Nothing is chosen in the list yet, so this click must be refused with a message before
        // any grouping takes place.
        QTest::mouseClick(f.SBTN_ExpAnt, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"Escolha competência limite de exportação."});
        f.Cbx_CompAnt->setCurrentIndex(0);
        m_msgs.entries.clear();
        QTest::mouseClick(f.SBTN_ExpAnt, Qt::LeftButton);
        // The proposed name is AB, the chosen competence and .ARJ: 200206 gives AB200206.ARJ.
        QCOMPARE(QFileInfo(proposto).fileName(), QString("AB200206.ARJ"));
        QCOMPARE(m_msgs.textos(), QStringList{"Agrupar base concluída com sucesso!"});
        // Grouping moves data rather than copying it: the row inserted above must have left the
        // base.
        QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo").toInt(), 0);
        QCOMPARE(f.Cbx_CompAnt->count(), 0); // the competence is gone from the base

        // The same window now shows the restore page, and its open hook answers the archive
        // written a moment ago.
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaRestauraAgrupamento, TFrm_Export::kAjudaAgrupamento));
        m_msgs.entries.clear();
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QCOMPARE(m_msgs.textos(), QStringList{"Importação Concluída com sucesso!"});
        // The row is back, so the archive really held it.
        QCOMPARE(b.scalar("SELECT count(*) FROM Citcolo").toInt(), 1);
        f.close();
    }
};

QTEST_MAIN(TstAgrupamentoPagina)
#include "tst_agrupamento_pagina.moc"
