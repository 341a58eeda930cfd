// The transfer window on its BPA page, driven as a user drives it: the page
// opened alone from the menu, the competence it shows (and the main window's
// panel that follows it), the billing run started from it, the copy of a BPA
// file to a diskette image and the remittance report opened for printing.
#include "app/TFrm_Principal.h"
#include "common/Arquivos.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "services/Bpa.h"
#include "services/Configuracao.h"
#include "services/BaseBpa.h"
#include "services/Inicio.h"
#include "support/Sistema.h"
#include "support/TestSupport.h"
#include "transfer/TFrm_Export.h"
#include "transfer/TextWindow.h"
#include "widgets/Ajuda.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace zentra;
using zentra::app::TFrm_Principal;

namespace {

// The expected texts depend on this date: 15/07/2003 as the last billing, 07/2003 as the first
// month offered on the monitoring page, and 08/2003 as a month still to come.
const QDate kHoje(2003, 7, 15);

// Records like RecordingNotifier and lets a test act when a question comes.
class Notificacoes : public RecordingNotifier {
public:
    // Empty unless a test sets it. copiaParaODisquete uses it to create the diskette image while
    // the question is open.
    std::function<void(const QString&)> aoPerguntar;
    bool perguntar(const QString& texto) override
    {
        // The callback runs before the base class hands out the answer, so whatever it changes is
        // already in place when the asking code goes on.
        if (aoPerguntar)
            aoPerguntar(texto);
        return RecordingNotifier::perguntar(texto);
    }
};

// A 1.44 MB diskette image; `deixarLivre` bytes free when given.
bool criarDisquete(const QString& imagem, qint64 deixarLivre = -1)
{
    if (!test::criarImagemFat(imagem))
        return false;
    // A fresh image leaves here without ZENTRA_DRIVE_A being set, so callers that want the drive
    // to point at it set the variable themselves.
    if (deixarLivre < 0)
        return true;
    const QString enchimento = imagem + ".enche";
    QFile f(enchimento);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // deixarLivre should be a multiple of 512, because the filler takes up whole sectors. Asking
    // for 1536 writes 1456128 bytes, exactly 2844 of the 2847 sectors, and three stay free. Asking
    // for 1440 would take 2845 sectors and leave just 1024 bytes.
    f.write(QByteArray(1457664 - deixarLivre, 'x')); // free bytes of a fresh image, in whole sectors
    f.close();
    // runMtools gets no image path here, just the "::" drive, so the variable has to name the
    // image before the copy.
    qputenv("ZENTRA_DRIVE_A", imagem.toLocal8Bit());
    const bool ok = runMtools("mcopy", {enchimento, "::ENCHE.DAT"});
    // The filler is as large as the diskette, so it is removed from the folder whether or not the
    // copy worked; the result was kept in ok beforehand.
    QFile::remove(enchimento);
    return ok;
}

// A file of the diskette; empty when it is not there.
QByteArray arquivoDoDisquete(const QString& nome, const QString& pasta)
{
    // The copy read back has its own prefix, so it can't overwrite a file the test keeps under the
    // same name in that folder.
    const QString copia = pasta + "/lido-" + nome;
    // A copy left by an earlier read is removed first; otherwise a failed mcopy could be followed
    // by a look at old content.
    QFile::remove(copia);
    return runMtools("mcopy", {"::" + nome, copia}) ? test::conteudo(copia) : QByteArray();
}

// Runs a function each time a widget paints.
class FiltroDePintura : public QObject {
public:
    // The watched widget becomes the filter's parent and deletes it, so the caller keeps no
    // ownership.
    FiltroDePintura(QWidget* alvo, std::function<void()> f) : QObject(alvo), m_f(std::move(f))
    {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            m_f();
        // Returning false passes the event on, so the widget still paints. The function has run by
        // then, before the paint itself.
        return false;
    }

private:
    std::function<void()> m_f;
};

bool gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    // A short write counts as a failure too. The file is closed when f goes out of scope, so its
    // bytes are on disk once the caller goes on.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList abasVisiveis(const QTabWidget* t)
{
    QStringList l;
    // Hidden pages still count as tabs, so the visibility test is what shows whether a page stands
    // alone. Captions come back in tab order.
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            l << t->tabText(i);
    return l;
}

} // namespace

// One base serves the whole class, opened in initTestCase, while init and cleanup run around each
// test and each data row. They restore the configuration record, the messages and the drive
// variable, but not the tables of laboratories, patients and exams, so tests that bill empty those
// first. QtTest runs the slots in the order they are declared.
class TstExport : public QObject {
    Q_OBJECT
    test::TempFolder m_dir;
    // Declared after m_dir, whose folder holds the base, so the folder outlives it.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    Notificacoes m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
    // What the open-file dialog was asked, and the file the "user" picks.
    QStringList m_pedidoArquivo;
    // An empty string stands for a dialog that was cancelled.
    QString m_escolhido;

    QString pastaBpaDaBase() const { return m_dm->home().pasta("BPA"); }

    // The billing state of the configuration record.
    void configurar(const QString& comp, const QString& numfat, const QString& bpa, const QString& exp,
                    const QVariant& dtcomp = QVariant(), const QString& tipo = "1")
    {
        // A null dtcomp is written as NULL, the state of an installation that has not billed yet.
        // The defaults also return the installation type to "1" after a test that set it to "5".
        m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFC_INST = :t, C_CFG_COMP = :c, C_CFG_NUMFAT = :n, C_CFG_BPA = :b, "
                                "C_CFG_EXP = :e, D_CFG_DTCOMP = :d, C_CFG_UFOLC = '600', C_CFG_UFOLM = '600', "
                                "C_CFG_MODU = '0'",
                                {{":t", tipo}, {":c", comp}, {":n", numfat}, {":b", bpa}, {":e", exp}, {":d", dtcomp}});
        // The program works from the copy in m_dm->estado, so the record is read again after the
        // direct update; without this the window and the run could see the earlier values.
        m_dm->lerConfiguracao();
    }

    // The window is returned unshown. Its boxes are filled when it is shown, so a test that checks
    // them calls show() first.
    std::unique_ptr<TFrm_Export> janelaBpa()
    {
        auto f = std::make_unique<TFrm_Export>(*m_dm);
        f->mostrarSomentePagina(TFrm_Export::PaginaGeraBpa, TFrm_Export::kAjudaGeraBpa);
        // Replaces the open-file dialog, which would otherwise wait for a user. The lambda
        // captures this and reads m_escolhido at the click, so a test may set the file before or
        // after creating the window.
        f->escolherArquivo = [this](const QString& titulo, const QString& pasta, const QString& filtro) {
            m_pedidoArquivo = QStringList{titulo, pasta, filtro};
            return m_escolhido;
        };
        return f;
    }

private slots:
    void initTestCase()
    {
        // Fixed before the base is opened, so that opening and setup already work with the test's
        // date.
        Clock::fixar(QDateTime(kHoje, QTime(9, 30)));
        QString erro;
        m_dm = abrirBase(DataHome(m_dir.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        // init() has not installed m_msgs yet at this point, so the messages of the setup go to a
        // recorder of their own that is dropped with this function.
        RecordingNotifier mudo;
        NotifierScope escopo(&mudo);
        QVERIFY(configurarInstalacao(*m_dm, {"1", "35", "3550308", QString()}));
    }
    void cleanupTestCase()
    {
        Clock::liberar();
        // The base is closed here, while its folder still exists.
        m_dm.reset();
    }
    void init()
    {
        m_msgs.entries.clear();
        // An answer left over from one row would otherwise be given to the first question of the
        // next.
        m_msgs.respostas.clear();
        m_msgs.aoPerguntar = nullptr;
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        m_pedidoArquivo.clear();
        m_escolhido.clear();
        // Puts back July 2003 with no billing, no BPA and no export, whatever the previous test or
        // row wrote.
        configurar("200307", "0", "0", "0");
    }
    void cleanup()
    {
        m_escopo.reset();
        // Without this a later test would still find the diskette image of an earlier one in its
        // drive.
        qunsetenv("ZENTRA_DRIVE_A");
    }

    // ------------------------------------------------------------ the page

    void controlesDaPagina_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("legenda");
        QTest::newRow("grupo da competência") << "GroupBox1" << "Competência";
        QTest::newRow("tipo de BPA") << "RDG_BPA" << "Tipo de BPA";
        QTest::newRow("item 0") << "RDG_BPA_0" << "BPA para a competência atual";
        QTest::newRow("item 1") << "RDG_BPA_1" << "BPA para nova competência";
        QTest::newRow("gerar") << "BtnGeraBPA" << "&Gerar BPA";
        QTest::newRow("copiar") << "Sbtn_CopiaArqBPA" << "&Copiar BPA";
        QTest::newRow("recibo") << "Sbtn_ImprimeRecibo" << "&Imprimir Recibo";
        QTest::newRow("sair") << "SBTN_gerabpasair" << "Sair";
        QTest::newRow("rótulo da competência") << "Edt_Compet" << "Competência Atual";
        QTest::newRow("rótulo do último faturamento") << "Edt_UltFat" << "Último Faturamento";
        QTest::newRow("rótulo do número") << "Edt_NumFats" << "Número de Faturamentos";
        QTest::newRow("rótulo do destino") << "DrvCbxBPA" << "Selecione o destino dos arquivos:";
    }
    void controlesDaPagina()
    {
        QFETCH(QString, nome);
        QFETCH(QString, legenda);
        auto f = janelaBpa();
        QWidget* pagina = f->pagina(TFrm_Export::PaginaGeraBpa);
        // The search starts at the page, not at the window, so a control of the same name on
        // another page doesn't satisfy it.
        QWidget* w = pagina->findChild<QWidget*>(nome);
        QVERIFY2(w, qPrintable(nome));
        QString texto;
        // The caption is kept in a different place for each kind of control: the title of a group,
        // the text of a button, or the label whose buddy is the control. If none is found, texto
        // stays empty and the comparison fails.
        if (auto* g = qobject_cast<QGroupBox*>(w))
            texto = g->title();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            texto = b->text();
        else // an edit or list: the label that names it
            for (QLabel* l : pagina->findChildren<QLabel*>())
                if (l->buddy() == w)
                    texto = l->text();
        QCOMPARE(texto, legenda);
    }

    void abreSoAPaginaDoBpa()
    {
        auto f = janelaBpa();
        QCOMPARE(f->windowTitle(), QString("Rotinas Gerais"));
        QCOMPARE(abasVisiveis(f->PageControl1), QStringList{"&Gerar BPA"});
        QCOMPARE(f->PageControl1->currentWidget(), f->pagina(TFrm_Export::PaginaGeraBpa));
        QCOMPARE(f->StatusBar1->objectName(), QString("StatusBar1"));
        QCOMPARE(f->StatusBar1->panelCount(), 1);
        // A refused page returns false and must leave the visible page as it was, which the next
        // line checks.
        QVERIFY(!f->mostrarSomentePagina(99, 3050000)); // a page that does not exist
        QCOMPARE(abasVisiveis(f->PageControl1), QStringList{"&Gerar BPA"});
        QVERIFY(f->mostrarSomentePagina(0, 3010000));
        QCOMPARE(abasVisiveis(f->PageControl1), QStringList{"Gerar Cópia de Segurança"});
        // Back to the BPA page, because the F1 check further down expects the help of this page.
        QVERIFY(f->mostrarSomentePagina(TFrm_Export::PaginaGeraBpa, TFrm_Export::kAjudaGeraBpa));
        QCOMPARE(abasVisiveis(f->PageControl1), QStringList{"&Gerar BPA"});

        for (QLineEdit* e : {f->Edt_Compet, f->Edt_UltFat, f->Edt_NumFats}) {
            QVERIFY(e->isReadOnly());
            QVERIFY(!e->isEnabled());
            // The cast gives both sides the same pointer type, which QCOMPARE requires.
            QCOMPARE(e->parentWidget(), static_cast<QWidget*>(f->GroupBox1));
        }
        // No type is chosen when the window opens, and -1 is how that is told.
        // gerarSemEscolherOTipo depends on this state.
        QCOMPARE(f->itemTipoBpa(), -1);
        QCOMPARE(f->DrvCbxBPA->count(), 2);
        QVERIFY(!f->destinoDisqueteA());
        // The item is found by its data "A", so neither its position nor its caption matters here.
        f->DrvCbxBPA->setCurrentIndex(f->DrvCbxBPA->findData("A"));
        QVERIFY(f->destinoDisqueteA());

        // F1 opens the page's help; Sair closes the window
        f->show();
        // The key press is sent to a real window, so the test waits until it is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::keyClick(f.get(), Qt::Key_F1);
        QVERIFY(Ajuda::janela());
        QCOMPARE(Ajuda::janela()->paginaAtual(), QString("bpa.html"));
        Ajuda::janela()->close();
        f->SBTN_gerabpasair->click();
        QVERIFY(!f->isVisible());
    }

    void mostraACompetencia_data()
    {
        QTest::addColumn<QVariant>("dtcomp");
        QTest::addColumn<QString>("ultimo");
        // A null date becomes NULL in the record and must show as an empty box, not as some
        // default date.
        QTest::newRow("sem faturamento") << QVariant() << "";
        QTest::newRow("com faturamento") << QVariant("2003-08-04") << "04/08/2003";
    }
    void mostraACompetencia()
    {
        QFETCH(QVariant, dtcomp);
        QFETCH(QString, ultimo);
        TFrm_Principal principal(*m_dm);
        principal.show();
        QCOMPARE(principal.painelStatus(0)->text(), QString("Competência Atual:  2003-07"));

        auto f = janelaBpa();
        // A stale text is put in on purpose: an empty box after show() then proves that the page
        // cleared it, and not merely that nobody had filled it.
        f->Edt_UltFat->setText("01/01/1999"); // what an earlier competence left
        f->show(); // showing the page fills it
        QCOMPARE(f->Edt_Compet->text(), QString("2003-07"));
        QCOMPARE(f->Edt_NumFats->text(), QString("0"));
        QCOMPARE(f->Edt_UltFat->text(), QString());
        QCOMPARE(f->StatusBar1->panelText(0),
                 QString("Clique em 'Gerar BPA' para criar um BPA para a competência atual ou para uma nova."));

        // the record changes behind the window: the page, the program's state
        // and the main window's panel follow it
        m_dm->DBS_Zentra().exec("UPDATE CFGCAM SET C_CFG_COMP = '200308', C_CFG_NUMFAT = '2', C_CFG_BPA = '1', "
                                "C_CFG_EXP = '1', D_CFG_DTCOMP = :d",
                                {{":d", dtcomp}});
        // The update above went straight to the table without lerConfiguracao, so the new values
        // can reach the boxes and m_dm->estado just through this call.
        f->Mostra_Competencia();
        QCOMPARE(f->Edt_Compet->text(), QString("2003-08"));
        QCOMPARE(f->Edt_NumFats->text(), QString("2"));
        QCOMPARE(f->Edt_UltFat->text(), ultimo);
        QCOMPARE(m_dm->estado.Cfg_Comp, QString("200308"));
        // Three one-digit fields are compared at once: "2" billings, BPA "1" and export "1" give
        // "211".
        QCOMPARE(m_dm->estado.Cfg_NumFat + m_dm->estado.Cfg_BPA + m_dm->estado.Cfg_Exp, QString("211"));
        // In the row without billing the string is empty and fromString gives an invalid date,
        // which equals the empty date expected in the state.
        QCOMPARE(m_dm->estado.Cfg_DtComp, QDate::fromString(dtcomp.toString(), Qt::ISODate));
        // The main window was not called from here; its panel has to follow by itself.
        QCOMPARE(principal.painelStatus(0)->text(), QString("Competência Atual:  2003-08"));
        QCOMPARE(m_msgs.textos(), QStringList());
    }

    void gerarSemEscolherOTipo()
    {
        auto f = janelaBpa();
        f->show();
        f->BtnGeraBPA->click();
        QCOMPARE(m_msgs.textos(), QStringList{"É necessário selecionar a competência a gerar."});
        QCOMPARE(int(m_msgs.entries.first().kind), int(Notifier::Kind::Simples));
        // Billing count and BPA mark joined: "00" means that the refused click changed neither.
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_CFG_NUMFAT || C_CFG_BPA FROM CFGCAM").toString(), QString("00"));
        // No test here empties HISTFAT, so this zero also relies on the slot standing before those
        // that bill.
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM HISTFAT").toInt(), 0);
    }

    void gerarBpa_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("antes"); // C_CFG_NUMFAT, C_CFG_BPA, C_CFG_EXP
        QTest::addColumn<bool>("disquete");
        // Answers in the order the questions come. A row without questions leaves the list empty.
        QTest::addColumn<QList<bool>>("respostas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("competencia");
        QTest::addColumn<QString>("numfats");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QStringList>("arquivos");
        const QString insira = "Insira um diskette em branco para a gravação do BPA !";
        const QString copiado = "Cópia do arq. BPA (PALABX.071) efetuada com sucesso\rpara o diskette!";
        QTest::newRow("competência atual, na pasta")
            << 0 << "000" << false << QList<bool>{} << QStringList{"BPA gerado."} << "2003-07" << "1" << "15/07/2003"
            << QStringList{"PALABX.071", "RELABX.071"};
        // The copy to the diskette comes before the final message, and the files are expected in
        // the folder as well as on the diskette.
        QTest::newRow("competência atual, no disquete")
            << 0 << "000" << true << QList<bool>{} << QStringList{insira, copiado, "BPA gerado."} << "2003-07" << "1"
            << "15/07/2003" << QStringList{"PALABX.071", "RELABX.071"};
        // Starts from "211", where the export is marked as done, so the new competence is allowed.
        // After two yeses the competence moves from 2003-07 to 2003-08, the count restarts and
        // ends at 1, and no file is written because the one exam belongs to July.
        QTest::newRow("nova competência, vazia")
            << 1 << "211" << false << QList<bool>{true, true}
            << QStringList{"Se for gerada Nova Competência, não mais será possível faturar exames da competência "
                           "anterior.\rDeseja prosseguir?",
                           "Não há exames a faturar. Deseja gerar BPA da competência assim mesmo?", "BPA gerado."}
            << "2003-08" << "1" << "15/07/2003" << QStringList{};
        // The same start except for the export mark, now "0". The run stops at one message with no
        // question, the count stays 2, and the last billing is empty because configurar wrote no
        // date.
        QTest::newRow("nova competência recusada")
            << 1 << "210" << false << QList<bool>{}
            << QStringList{"Não é possível gerar nova competência, \rpois não foi feita exportação."} << "2003-07"
            << "2" << "" << QStringList{};
    }
    void gerarBpa()
    {
        QFETCH(int, item);
        QFETCH(QString, antes);
        QFETCH(bool, disquete);
        QFETCH(QList<bool>, respostas);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, competencia);
        QFETCH(QString, numfats);
        QFETCH(QString, ultimo);
        QFETCH(QStringList, arquivos);
        // The three digits are split into count, BPA and export: "210" gives "2", "1" and "0".
        configurar("200307", antes.mid(0, 1), antes.mid(1, 1), antes.mid(2, 1));
        db::Database& b = m_dm->DBS_Zentra();
        // Each row inserts the same laboratory and exam again, so the tables are emptied to leave
        // exactly one exam to bill.
        b.exec("DELETE FROM CadLab");
        b.exec("DELETE FROM Citcolo");
        b.exec("DELETE FROM CadPac");
        test::laboratorio(b, "2077485", "LABORATORIO X", "LABX", "11222333000181", "SECRETARIA MUNICIPAL", "M",
                          {{"C_US_ATCCIT", "1"}});
        // a cervical cytology released in the competence: billed by its first BPA
        test::exame(b, "3", "2077485", "00000000000001", QDate(2003, 7, 10), "61", "0");
        // The file list is compared as a whole later, so files of an earlier row must go. A folder
        // that does not exist lists as empty, which suits the rows that expect no file.
        QDir(pastaBpaDaBase()).removeRecursively();
        const QString imagem = m_dir.file("drive-a.img");
        if (disquete) {
            QVERIFY(criarDisquete(imagem));
            qputenv("ZENTRA_DRIVE_A", imagem.toLocal8Bit());
        }
        // Set before the click, because click() returns when the run is over and its questions
        // have been answered.
        m_msgs.respostas = respostas;

        TFrm_Principal principal(*m_dm);
        principal.show();
        auto f = janelaBpa();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // what the window's status bar shows while the run works, and the pointer then
        QStringList andamento;
        QList<Qt::CursorShape> cursores;
        QLabel* painel = f->StatusBar1->panel(0);
        // The run takes place inside click(), so the test can't look at the bar in between.
        // Watching the paint events catches each text as it is drawn. Text and pointer are added
        // together, so the same index in both lists is the same moment.
        auto* observador = new FiltroDePintura(painel, [&] {
            andamento << painel->text();
            cursores << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        });
        Q_UNUSED(observador);
        if (disquete)
            f->DrvCbxBPA->setCurrentIndex(f->DrvCbxBPA->findData("A"));
        // The radio buttons carry the item number as their id in the group, 0 for the current
        // competence and 1 for a new one.
        f->RDG_BPAItens->button(item)->click();
        f->BtnGeraBPA->click();

        QCOMPARE(m_msgs.textos(), mensagens);
        QCOMPARE(f->Edt_Compet->text(), competencia);
        QCOMPARE(f->Edt_NumFats->text(), numfats);
        QCOMPARE(f->Edt_UltFat->text(), ultimo);
        QCOMPARE(principal.painelStatus(0)->text(), "Competência Atual:  " + competencia);
        QCOMPARE(QDir(pastaBpaDaBase()).entryList(QDir::Files, QDir::Name), arquivos);
        if (disquete)
            QCOMPARE(arquivoDoDisquete("PALABX.071", m_dir.path()),
                     test::conteudo(pastaBpaDaBase() + "/PALABX.071"));
        // A changed count marks a run that went through: "0" to "1", or "2" to "1" for a new
        // competence. The refused row stays at "2" and skips these checks.
        if (numfats != antes.left(1)) { // a run went through: under the hourglass, its texts in the bar
            if (!arquivos.isEmpty())
                QVERIFY2(andamento.contains("Aguarde. Gerando BPA..."), qPrintable(andamento.join(" | ")));
            // indexOf matches the pattern against the whole text, hence the ".*" at its end. Any
            // waiting text will do, since the row without files need not show the one about
            // generating.
            const qsizetype i = andamento.indexOf(QRegularExpression("^Aguarde\\..*"));
            QVERIFY2(i >= 0, qPrintable(andamento.join(" | ")));
            QCOMPARE(cursores.at(i), Qt::WaitCursor);
            QCOMPARE(f->StatusBar1->panelText(0),
                     QString("Clique em 'Gerar BPA' para criar um BPA para a competência atual ou para uma nova."));
        }
        // Checked in the refused row too: whichever way the run ends, no override pointer may stay
        // behind.
        QVERIFY(!QApplication::overrideCursor());
    }

    // ------------------------------------------------------------ the menu

    void menuAbreAPaginaDoBpa_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("abas");
        QTest::addColumn<int>("ajuda");
        QTest::newRow("prestador principal") << "1" << QStringList{"&Gerar BPA"} << int(TFrm_Export::kAjudaGeraBpa);
        QTest::newRow("monitoramento externo") << "5" << QStringList{"Geração de BPA - Monitoramento Externo"}
                                               << int(TFrm_Export::kAjudaBpaMonitoramento);
    }
    void menuAbreAPaginaDoBpa()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, abas);
        QFETCH(int, ajuda);
        configurar("200307", "0", "0", "0", QVariant(), tipo);
        TFrm_Principal principal(*m_dm);
        principal.show();
        QStringList vistas;
        QString competencia;
        int contexto = 0;
        // Queued before the trigger, because the menu item opens the window modally and does not
        // return until it closes. The timer fires inside that inner event loop, reads what is
        // shown and closes the window so that the test can go on.
        QTimer::singleShot(0, this, [&] {
            if (auto* f = qobject_cast<TFrm_Export*>(QApplication::activeModalWidget())) {
                vistas = abasVisiveis(f->PageControl1);
                competencia = f->Edt_Compet->text();
                contexto = f->contextoAjuda();
                f->close();
            }
        });
        principal.item("GeraodoDiscodeBPA1")->trigger();
        // It also keeps the timer from firing after this function has ended, when the variables it
        // captures by reference are gone.
        QCoreApplication::processEvents(); // with no window opened, the look above runs here
        QCOMPARE(vistas, abas);
        QCOMPARE(contexto, ajuda);
        // The competence box belongs to the BPA page, so it says nothing about the monitoring
        // page.
        if (tipo == "1")
            QCOMPARE(competencia, QString("2003-07"));
        QCOMPARE(m_msgs.textos(), QStringList());
    }

    // The monitoring installation's page: this month offered, the month typed
    // billed, a month to come refused.
    void bpaDoMonitoramentoPelaPagina()
    {
        configurar("200307", "0", "0", "0", QVariant(), "5");
        db::Database& b = m_dm->DBS_Zentra();
        b.exec("DELETE FROM CadLab");
        b.exec("DELETE FROM Citcolo");
        b.exec("DELETE FROM CadPac");
        test::laboratorio(b, "9000001", "MONITORAMENTO", "MONIT", "55666777000188", "SES", "E", {{"C_US_ATCME", "12"}});
        test::laboratorio(b, "2077485", "LABORATORIO X", "LABX", "11222333000181", "SMS", "M", {});
        // The monitoring laboratory is entered in the configuration as well; the exam below
        // belongs to the other laboratory.
        b.exec("UPDATE CFGCAM SET C_CFG_UPSME = '9000001'");
        // Released in June, so it falls in the month typed below and not in the July that the page
        // offers first.
        test::exame(b, "3", "2077485", "00000000000001", QDate(2003, 6, 10), "61", "1");
        QDir(pastaBpaDaBase()).removeRecursively();
        TFrm_Export f(*m_dm);
        QVERIFY(f.mostrarSomentePagina(TFrm_Export::PaginaBpaMonitoramento, TFrm_Export::kAjudaBpaMonitoramento));
        f.show();
        QCOMPARE(f.CbxBPAME->currentText(), QString("07/2003"));
        QCOMPARE(f.CbxBPAME->itemText(1), QString("06/2003"));
        // One month after the fixed date, so it is refused with a message. The window stays open
        // for a second try.
        f.CbxBPAME->setEditText("08/2003");
        f.BtnGeraBPAME->click();
        QCOMPARE(m_msgs.textos(), QStringList{"Competência deve ser igual ao inferior à data atual (15/07/2003)"});
        f.CbxBPAME->setEditText("06/2003");
        f.BtnGeraBPAME->click();
        QCOMPARE(m_msgs.textos().last(), QString("BPA gerado."));
        // The name carries the MONIT given to the laboratory above and the month typed, 06.
        QVERIFY(QFile::exists(pastaBpaDaBase() + "/PAMONIT.06"));
        // Citcolo holds a single exam, so the scalar is that exam's. It still reads 0 after the
        // run, unlike what a billed exam would show if this page numbered it.
        QCOMPARE(b.scalar("SELECT C_NUMFT FROM Citcolo").toString(), QString("0"));
        f.close();
    }

    // ------------------------------------------------------------ "&Copiar BPA"

    void copiaParaODisquete_data()
    {
        QTest::addColumn<qint64>("livre");        // free bytes of the diskette; -1 fresh; -2 no diskette
        QTest::addColumn<QList<bool>>("respostas"); // to "Não há diskette no drive !"
        QTest::addColumn<bool>("inserirNaPergunta"); // the diskette goes in when asked
        QTest::addColumn<QString>("ultima");         // the last message
        QTest::addColumn<int>("tipoUltima");
        QTest::addColumn<bool>("copiado");
        const QString sucesso = "Cópia do arq. BPA (PALABX.071) efetuada com sucesso\rpara o diskette!";
        const int info = int(Notifier::Kind::Informacao);
        QTest::newRow("disquete vazio") << qint64(-1) << QList<bool>{} << false << sucesso << info << true;
        // 1536 is the first whole-sector size above the limit of 1440, and the 1,525-byte file
        // fills exactly its three sectors.
        QTest::newRow("espaço livre de 1440 bytes basta")
            << qint64(1536) << QList<bool>{} << false << sucesso << info << true;
        // One sector less, 1024 bytes, is under the limit, so the copy is refused before it
        // starts.
        QTest::newRow("espaço livre abaixo de 1440 bytes")
            << qint64(1024) << QList<bool>{} << false << "Diskette não está vazio !" << int(Notifier::Kind::Alerta)
            << false;
        // 2048 passes the limit, but the tripled file has 4575 bytes and needs nine sectors, 4608
        // bytes. The copy itself fails. The text is left empty because the test checks the file
        // name in the message instead.
        QTest::newRow("arquivo maior que o espaço livre: erro, não sucesso")
            << qint64(2048) << QList<bool>{} << false << "" << int(Notifier::Kind::Erro) << false;
        QTest::newRow("sem disquete, não continua")
            << qint64(-2) << QList<bool>{false} << false << "Não há diskette no drive !\rDeseja continuar ?"
            << int(Notifier::Kind::Pergunta) << false;
        QTest::newRow("sem disquete, insere e continua")
            << qint64(-2) << QList<bool>{true} << true << sucesso << info << true;
    }
    void copiaParaODisquete()
    {
        QFETCH(qint64, livre);
        QFETCH(QList<bool>, respostas);
        QFETCH(bool, inserirNaPergunta);
        QFETCH(QString, ultima);
        QFETCH(int, tipoUltima);
        QFETCH(bool, copiado);
        const QString imagem = m_dir.file("drive-a.img");
        // The rows share one image name, so the image of the previous row is removed; the rows
        // with no diskette would otherwise find one.
        QFile::remove(imagem);
        if (livre != -2)
            QVERIFY(criarDisquete(imagem, livre));
        // Set even when no image was created: a path to a file that does not exist is the empty
        // drive.
        qputenv("ZENTRA_DRIVE_A", imagem.toLocal8Bit());
        // The path is captured by value, because the callback lives in a member that outlasts this
        // function.
        if (inserirNaPergunta)
            m_msgs.aoPerguntar = [imagem](const QString&) { criarDisquete(imagem); };
        m_msgs.respostas = respostas;

        // 1,525 bytes: three sectors of the diskette; three times that needs nine
        const QByteArray bpa = QByteArray("*S053200107000003000002") + QByteArray(1500, '1') + "\r\n";
        QDir().mkpath(pastaBpaDaBase());
        m_escolhido = pastaBpaDaBase() + "/PALABX.071";
        QVERIFY(gravar(m_escolhido, livre == 2048 ? bpa.repeated(3) : bpa));

        auto f = janelaBpa();
        f->show();
        f->Sbtn_CopiaArqBPA->click();

        QCOMPARE(m_pedidoArquivo, (QStringList{"Escolha arquivo BPA para cópia em diskette",
                                               pastaBpa(m_dm->home()), "Arquivos BPA (PA*.*)"}));
        // Guards the first() and last() calls below, which need a list that isn't empty.
        QVERIFY(m_msgs.entries.size() >= 2);
        QCOMPARE(m_msgs.entries.first().texto, QString("Insira um diskette em branco para a gravação do BPA !"));
        QCOMPARE(int(m_msgs.entries.first().kind), int(Notifier::Kind::Informacao));
        if (tipoUltima == int(Notifier::Kind::Erro)) // the failure, naming the file, in place of the success
            QVERIFY2(m_msgs.entries.last().texto.contains("PALABX.071"), qPrintable(m_msgs.entries.last().texto));
        else
            QCOMPARE(m_msgs.entries.last().texto, ultima);
        QCOMPARE(int(m_msgs.entries.last().kind), tipoUltima);
        // The request to insert a diskette and the outcome make two. Refusing to go on also gives
        // two, as the question is then the last message; inserting the diskette gives three:
        // request, question, success.
        QCOMPARE(m_msgs.entries.size(), 2 + (inserirNaPergunta ? 1 : 0));
        // When the copy fails the diskette is still read, and the result must be empty, so a
        // cut-off piece of the file left there would be noticed.
        if (QFile::exists(imagem))
            QCOMPARE(arquivoDoDisquete("PALABX.071", m_dir.path()),
                     copiado ? (livre == 2048 ? bpa.repeated(3) : bpa) : QByteArray());
        else
            QVERIFY(!copiado);
    }

    void copiaSubstituiOArquivoDeMesmoNome()
    {
        const QString imagem = m_dir.file("drive-a.img");
        QVERIFY(criarDisquete(imagem));
        qputenv("ZENTRA_DRIVE_A", imagem.toLocal8Bit());
        const QString antigo = m_dir.file("antigo");
        QVERIFY(gravar(antigo, "BPA DE OUTRO MES\r\n"));
        QVERIFY(runMtools("mcopy", {antigo, "::PALABX.071"}));
        QDir().mkpath(pastaBpaDaBase());
        const QString novo = pastaBpaDaBase() + "/PALABX.071";
        QVERIFY(gravar(novo, "*S053 NOVO\r\n"));

        // Called directly, without the window, since the choice of file plays no part here.
        QVERIFY(copiarBpaParaDisquete(novo));
        // The new content is shorter than the old, 12 bytes against 18, so any remainder of the
        // old file would show.
        QCOMPARE(arquivoDoDisquete("PALABX.071", m_dir.path()), QByteArray("*S053 NOVO\r\n"));
        // The same two messages as a plain copy, which means no question about replacing the file.
        QCOMPARE(m_msgs.entries.size(), 2);
    }

    void cancelarAEscolhaNaoFazNada()
    {
        // The drive is empty on purpose: if a cancelled choice went on to copy, messages would
        // appear.
        qputenv("ZENTRA_DRIVE_A", m_dir.file("nenhum.img").toLocal8Bit());
        auto f = janelaBpa();
        f->Sbtn_CopiaArqBPA->click();
        f->Sbtn_ImprimeRecibo->click();
        // Both clicks ask for a file and the second request replaces the first, so the one for the
        // report is seen here.
        QCOMPARE(m_pedidoArquivo.value(0), QString("Escolha o recibo para impressão"));
        QCOMPARE(m_msgs.textos(), QStringList());
        QVERIFY(f->recibosAbertos().isEmpty());
    }

    // ------------------------------------------------------------ "&Imprimir Recibo"

    void reciboAbreNaJanelaDeTexto()
    {
        QDir().mkpath(pastaBpaDaBase());
        m_escolhido = pastaBpaDaBase() + "/RELABX.071";
        const QString texto = "0601 - RELATÓRIO DE CONTROLE DE REMESSA\n\nORGÃO RESPONSÁVEL PELA INFORMAÇÃO\n\n"
                              "SECRETARIA DE SAÚDE DESTINO DOS B.P.A.(s)\n";
        // The file is written in Latin-1 with CRLF line ends, while the window is expected to show
        // the accents correctly and plain line feeds.
        QByteArray bytes = texto.toLatin1();
        bytes.replace("\n", "\r\n");
        QVERIFY(gravar(m_escolhido, bytes));

        QWidget principal;
        // Created on the heap and deleted on closing, with a parent, unlike the window of
        // janelaBpa, so that the report's life can be checked against a transfer window that goes
        // away.
        auto* f = new TFrm_Export(*m_dm, &principal);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->mostrarSomentePagina(TFrm_Export::PaginaGeraBpa, TFrm_Export::kAjudaGeraBpa);
        f->escolherArquivo = [this](const QString& titulo, const QString& pasta, const QString& filtro) {
            m_pedidoArquivo = QStringList{titulo, pasta, filtro};
            return m_escolhido;
        };
        f->show();
        f->Sbtn_ImprimeRecibo->click();

        QCOMPARE(m_pedidoArquivo, (QStringList{"Escolha o recibo para impressão", pastaBpa(m_dm->home()),
                                               "Recibos de BPA (RE*.*)"}));
        QCOMPARE(f->recibosAbertos().size(), 1);
        // A QPointer turns null when the window is destroyed, which makes both its survival and
        // its end testable.
        QPointer<TextWindow> janela = f->recibosAbertos().first();
        QVERIFY(janela->isVisible());
        QVERIFY(!janela->isModal());
        QCOMPARE(janela->windowTitle(), QString("RELABX.071"));
        QCOMPARE(janela->texto(), texto);
        QCOMPARE(janela->Btn_Imprimir->text(), QString("&Imprimir"));
        QCOMPARE(m_msgs.textos(), QStringList());

        // the report stays open after the transfer window closes
        f->close();
        QVERIFY(janela);
        QVERIFY(janela->isVisible());
        janela->close();
        // Deletion on closing is just posted as an event, so it is carried out here; before that
        // the pointer would still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!janela);
    }

    void reciboIlegivel()
    {
        // The file was never written, so the name can be chosen but not opened.
        m_escolhido = m_dir.file("BPA/RENAOHA.071");
        auto f = janelaBpa();
        f->Sbtn_ImprimeRecibo->click();
        QCOMPARE(m_msgs.entries.size(), 1);
        QCOMPARE(int(m_msgs.entries.first().kind), int(Notifier::Kind::Erro));
        QVERIFY(m_msgs.entries.first().texto.contains("RENAOHA.071"));
        QVERIFY(f->recibosAbertos().isEmpty());
    }
};

// The test class is declared in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TstExport)
#include "tst_export.moc"
