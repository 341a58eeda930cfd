// The main window driven as a user drives it: the menu gating of every
// installation type and module, the first-run panel, the status bar, the About
// box and the help window.
#include "widgets/Ajuda.h"
#include "app/Inicializacao.h"
#include "app/MenuPrincipal.h"
#include "app/TFrm_Principal.h"
#include "app/TFrm_sobre.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "registries/TFRM_UnidSaude.h"
#include "registries/TFrm_laboratorio.h"
#include "registries/TFrm_patologista.h"
#include "reports/TFrm_Relat.h"
#include "common/Clock.h"
#include "common/Notifier.h"
#include "registries/RegrasLaboratorio.h"
#include "widgets/DBEdit.h"
#include "widgets/DBRadioGroup.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace zentra;
using namespace zentra::app;

namespace {

// What each installation type hides, read off the gating table one column at a time.
QSet<QString> ocultosDoTipo(const QString& tipo)
{
    // Each list holds what the type hides by itself; the module's items and the export that is not
    // offered are added by the test. The types differ in small ways: "3" hides
    // MonitoramentoExterno3 and "4" does not, and "4" alone leaves Segmento1 in place.
    static const QHash<QString, QStringList> t{
        {"1", {"Segmento1", "Sinttico1", "Analtico1", "ImportaDados1", "N1", "GerarBaseDBF1", "ExportaodeMquinaAuxiliar1",
               "MonitoramentoExterno2"}},
        {"6", {"Segmento1", "N6", "CasosPositivos1", "Laudos1", "N14", "Sinttico1", "Analtico1", "RestaurarBase1", "GeraBPA1",
               "N10", "ImportaDados1", "ExportaDados1", "N7", "ImportaoExterna1", "N1", "GerarBaseDBF1", "N11",
               "ImportaodeMquinaAuxiliar1", "N15", "MonitoramentoExterno2"}},
        {"5", {"Tamirel3", "Histopatolgico1", "Segmento1", "DBRgpCCLIMATM1", "Sinttico1", "Analtico1", "ImportaDados1",
               "ExportaDados1", "ExportarDadosBaseNacional1", "N7", "ImportaoExterna1", "N1", "GerarBaseDBF1", "N11",
               "TransfernciaMquinaAuxiliar1", "N15"}},
        {"2", {"Cadastro1", "Segmento1", "N5", "ContagemdeRequisies1", "RequisiesAbertas1", "LminasSelecionadas1", "GeraBPA1",
               "N10", "N7", "ImportaoExterna1", "N11", "TransfernciaMquinaAuxiliar1"}},
        {"3", {"Cadastro1", "Segmento1", "N5", "ContagemdeRequisies1", "RequisiesAbertas1", "N14", "MonitoramentoExterno3",
               "LminasSelecionadas1", "GeraBPA1", "N10", "N7", "ImportaoExterna1", "N11", "TransfernciaMquinaAuxiliar1",
               "MonitoramentoExterno2"}},
        {"4", {"Cadastro1", "N5", "ContagemdeRequisies1", "RequisiesAbertas1", "N14", "LminasSelecionadas1", "GeraBPA1", "N10",
               "N7", "ImportaoExterna1", "N11", "TransfernciaMquinaAuxiliar1"}},
    };
    // An unknown type gives an empty list, and so an empty set, not an error.
    const QStringList l = t.value(tipo);
    return QSet<QString>(l.begin(), l.end());
}

// Reads the visible flag of each item in the menu tree, so it also works on a window that has not
// been shown, as restricoesPorTipoEModulo() uses it.
QSet<QString> ocultosNaJanela(TFrm_Principal& w)
{
    QSet<QString> s;
    for (const ItemMenu& i : arvoreMenu())
        if (!w.item(i.nome)->isVisible())
            s << i.nome;
    return s;
}

// Puts a configuration in place without going through the set-up panel. The defaults are state 35
// and municipality 3550308, São Paulo - SP in the status bar, and the competence 200307 is the
// month of the clock fixed in initTestCase().
void configurarDireto(TDm_ZENTRA& dm, const QString& tipo, const QString& modulo, const QString& uf = "35",
                      const QString& ibge = "3550308")
{
    dm.DBS_Zentra().exec("DELETE FROM CFGCAM");
    dm.DBS_Zentra().exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_IBGE, C_CFG_COMP, C_CFG_VER) "
                         "VALUES (:m, :t, :u, :i, '200307', '3.01')",
                         {{":m", modulo}, {":t", tipo}, {":u", uf}, {":i", ibge}});
    // The data module keeps the configuration in memory, in estado, so the new row counts after
    // this call. Windows are built after configurarDireto() for the same reason.
    dm.lerConfiguracao();
}

} // namespace

// The tests share one data module on one temporary home, while the messages and the configuration
// start afresh for each test and each data row in init(). What a test writes to other tables it
// has to remove itself, since init() empties CFGCAM alone.
class TstPrincipal : public QObject {
    Q_OBJECT
    test::TempFolder m_dir;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    // Collects the messages that would otherwise stop the test in a box. m_escopo holds its
    // address, so it is declared after it and is destroyed first.
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;

private slots:
    void initTestCase()
    {
        QString erro;
        m_dm = abrirBase(DataHome(m_dir.path()), &erro);
        QVERIFY2(m_dm, qPrintable(erro));
        // The stopped clock is what makes the date panel read 15/07/2003, the stored installation
        // date 2003-07-15 and the first competence 200307.
        Clock::fixar(QDateTime(QDate(2003, 7, 15), QTime(10, 0)));
    }
    void cleanupTestCase()
    {
        Clock::liberar();
        m_dm.reset();
    }
    void init()
    {
        // Assigning a new notifier empties the list of messages, so a test can compare the whole
        // list with what it expects.
        m_msgs = RecordingNotifier();
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        // With no row in CFGCAM the next window opens as on a first run, with the set-up panel. A
        // test that wants a configured program calls configurarDireto() after this.
        m_dm->DBS_Zentra().exec("DELETE FROM CFGCAM");
        m_dm->lerConfiguracao();
    }
    void cleanup() { m_escopo.reset(); }

    void restricoesPorTipoEModulo_data()
    {
        // Six types by three modules make eighteen rows, each starting again from an empty
        // configuration.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("modulo");
        for (const char* t : {"1", "6", "5", "2", "3", "4"})
            for (const char* m : {"0", "1", "2"})
                QTest::newRow(qPrintable(QStringLiteral("tipo %1 módulo %2").arg(t, m))) << QString(t) << QString(m);
    }
    void restricoesPorTipoEModulo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, modulo);
        configurarDireto(*m_dm, tipo, modulo);
        TFrm_Principal w(*m_dm);
        // Called directly, with the window not shown, so the check does not depend on the window
        // being activated.
        w.aplicarRestricoes();
        QSet<QString> esperado = ocultosDoTipo(tipo);
        esperado << "ExportarDadosBaseNacional1"; // never offered
        // Types 1, 5 and 6 are the providers and 2, 3 and 4 the coordinations. A module hides one
        // item more for a provider than for a coordination.
        const bool prestador = tipo == "1" || tipo == "5" || tipo == "6";
        // The set ignores repeats, so naming Tamirel2 again for a coordination adds nothing. Type
        // "1" with module "1" gives its own 8 items, the export and these 3, 12 in all. Module "0"
        // adds none.
        if (modulo == "1")
            esperado << "Tamirel2" << "Mama1" << (prestador ? "Tamirel3" : "Tamirel2");
        if (modulo == "2")
            esperado << "Tamirel1" << "Colodotero1" << "IndicadoresdeQualidade1" << (prestador ? "Vorelan1" : "Tamirel1");
        // Comparing whole sets fails both ways: on an item left visible that should be hidden and
        // on one hidden without reason.
        QCOMPARE(ocultosNaJanela(w), esperado);
        QCOMPARE(w.windowTitle(), legendaJanela(tipo));
        QVERIFY(!w.Pnl_Config()->isVisible());
        for (const QString& m : menusDoTopo())
            QVERIFY(w.item(m)->isEnabled() || esperado.contains(m)); // a hidden item also reads as disabled
    }

    void reativarNuncaMostraItemOculto()
    {
        // Type "1" with module "1" hides Tamirel3, while type "4" with module "0" has no rule that
        // hides it. After the switch below, a gating that showed items again would bring Tamirel3
        // back.
        configurarDireto(*m_dm, "1", "1");
        TFrm_Principal w(*m_dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSet<QString> antes = ocultosNaJanela(w);
        QVERIFY(antes.contains("Tamirel3"));
        // another modal window comes and goes: the gating runs again at activation
        m_dm->estado.Cfg_Inst = "4";
        // The change is made in memory alone, with no write to CFGCAM, so the window has to take
        // it from estado.
        m_dm->estado.Cfg_Modu = "0";
        QDialog d(&w);
        d.show();
        QApplication::setActiveWindow(&d);
        d.close();
        QApplication::setActiveWindow(&w);
        // Activation arrives through the event loop, so the check retries. The title of the new
        // type is the sign that the gating has run again, and the sets are read after it.
        QTRY_COMPARE(w.windowTitle(), QString("Coordenação Estadual"));
        const QSet<QString> depois = ocultosNaJanela(w);
        // Hiding adds up: what was hidden before stays hidden, and the items of type "4" join it.
        QVERIFY(depois.contains(antes));
        QVERIFY(depois.contains(ocultosDoTipo("4")));
    }

    void primeiraExecucaoComOsTresAvisos()
    {
        TFrm_Principal w(*m_dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.Pnl_Config()->isVisible());
        for (const QString& m : menusDoTopo())
            QVERIFY(!w.item(m)->isEnabled());
        // A provider type stays disabled until the provider option is checked, while a
        // coordination can be chosen at once.
        QVERIFY(!w.opcaoTipo("1")->isEnabled());
        QVERIFY(w.opcaoTipo("2")->isEnabled());

        // OK stops at the first choice missing, in the order type, state, municipality. Each click
        // here comes with one more choice made, so the three give one message each.
        w.botaoOK()->click();
        w.opcaoTipo("2")->click();
        w.botaoOK()->click();
        w.listaEstado()->setCurrentIndex(w.listaEstado()->findData("35"));
        w.botaoOK()->click();
        QCOMPARE(m_msgs.textos(), (QStringList{"Escolha um Tipo de instalação !", "Escolha uma Unidade da Federação !",
                                               "Escolha um Município !"}));
        for (const auto& e : m_msgs.entries)
            QCOMPARE(int(e.kind), int(Notifier::Kind::Alerta));
        QVERIFY(w.Pnl_Config()->isVisible());
        // The refused attempts must leave no half-filled row, since a row in CFGCAM would count as
        // a configuration at the next start.
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM CFGCAM").toInt(), 0);

        // the municipality list offers the chosen state's municipalities, by name
        QCOMPARE(w.listaMunicipio()->count(), 645);
        w.listaMunicipio()->setCurrentIndex(w.listaMunicipio()->findData("3550308"));
        w.botaoOK()->click();
        // Still three messages: the accepted set-up adds none of its own.
        QCOMPARE(m_msgs.entries.size(), 3);
        QVERIFY(!w.Pnl_Config()->isVisible());
        for (const QString& m : menusDoTopo())
            QVERIFY(w.item(m)->isEnabled() || ocultosDoTipo("2").contains(m));
        // The text starts with module 1, type 2, state 35, municipality 3550308 and competence
        // 200307, run together. In SQL a null joined to a text gives null, so one column left
        // unset would empty the whole result and fail the test.
        QCOMPARE(m_dm->DBS_Zentra()
                     .scalar("SELECT C_CFG_MODU||C_CFC_INST||C_CFG_UF||C_IBGE||C_CFG_COMP||D_CFG_DTINST||C_CFG_UFOLM||"
                             "C_CFG_UFOLC||C_CFG_NUMFAT||C_CFG_BPA||C_CFG_EXP||C_CFG_GESTAO||C_CFG_VER FROM CFGCAM")
                     .toString(),
                 QString("12353550308200307") + "2003-07-15" + "650600" + "0000" + "3.01");
        QCOMPARE(w.painelStatus(0)->text(), QString("Competência Atual:  2003-07"));
        QCOMPARE(w.painelStatus(1)->text(), QString("Localidade:  São Paulo - SP"));
        QCOMPARE(w.painelStatus(2)->text(), QString("Data:  15/07/2003"));
        QCOMPARE(w.windowTitle(), QString("Coordenação Municipal"));
        QVERIFY(!w.item("Cadastro1")->isVisible());
    }

    // The module chosen on the panel is stored, and the menu then offers that
    // module's screens, laudos and billing: the breast ones for "0" and "2".
    void moduloEscolhidoNoPainel_data()
    {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("oferecidos");
        QTest::addColumn<QStringList>("ocultos");
        // The empty module means that no option is clicked, which tests the panel's own default,
        // "1". The expected values below turn the empty text into "1".
        QTest::newRow("padrão Vorelan") << "" << QStringList{"Vorelan1", "Colodotero1"}
                                        << QStringList{"Tamirel3", "Mama1", "Tamirel2"};
        QTest::newRow("Zentra") << "0" << QStringList{"Tamirel3", "Mama1", "Tamirel2", "Vorelan1", "Colodotero1", "Mamografia1"}
                                << QStringList{};
        QTest::newRow("Tamirel") << "2" << QStringList{"Tamirel3", "Mama1", "Tamirel2", "Mamografia1"}
                                 << QStringList{"Vorelan1", "Colodotero1", "Tamirel1"};
    }
    void moduloEscolhidoNoPainel()
    {
        QFETCH(QString, modulo);
        QFETCH(QStringList, oferecidos);
        QFETCH(QStringList, ocultos);
        TFrm_Principal w(*m_dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.opcaoModulo("0")->isVisible());
        QCOMPARE(w.opcaoModulo("0")->text(), QString("Zentra"));
        QCOMPARE(w.opcaoModulo("1")->text(), QString("Vorelan"));
        QCOMPARE(w.opcaoModulo("2")->text(), QString("Tamirel"));
        QVERIFY(w.opcaoModulo("1")->isChecked());
        if (!modulo.isEmpty())
            w.opcaoModulo(modulo)->click();
        // Has to come before the type: the click on type "1" would do nothing while its option is
        // disabled.
        w.opcaoPrestador()->click();
        w.opcaoTipo("1")->click();
        w.listaEstado()->setCurrentIndex(w.listaEstado()->findData("35"));
        w.listaMunicipio()->setCurrentIndex(w.listaMunicipio()->findData("3550308"));
        w.botaoOK()->click();
        QCOMPARE(m_msgs.textos(), QStringList());
        // The choice is checked in the stored row and then in estado, because the menu of the
        // running program follows the memory and the next start follows the row.
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_CFG_MODU FROM CFGCAM").toString(), modulo.isEmpty() ? "1" : modulo);
        QCOMPARE(m_dm->estado.Cfg_Modu, modulo.isEmpty() ? "1" : modulo);
        for (const QString& i : oferecidos)
            QVERIFY2(w.item(i)->isVisible(), qPrintable(i));
        for (const QString& i : ocultos)
            QVERIFY2(!w.item(i)->isVisible(), qPrintable(i));
        // the breast requisition opens from the menu when the module offers it
        if (oferecidos.contains("Mamografia1")) {
            int aberto = -1;
            // Set before the trigger, which does not return while the requisition is open; the
            // call runs in the dialog's event loop and closes it.
            QTimer::singleShot(0, this, [&] {
                if (auto* r = qobject_cast<TFrm_Exm_requisicao*>(QApplication::activeModalWidget())) {
                    aberto = r->tipoExame();
                    r->close();
                }
            });
            w.item("Mamografia1")->trigger();
            QCOMPARE(aberto, 0);
        }
    }

    void regionalGuardaOMenorMunicipioDoEstado()
    {
        TFrm_Principal w(*m_dm);
        w.show();
        // a provider type needs the option first; a coordination unchecks it
        w.opcaoPrestador()->click();
        QVERIFY(w.opcaoTipo("1")->isEnabled());
        w.opcaoTipo("1")->click();
        QCOMPARE(w.tipoEscolhido(), QString("1"));
        // A state is chosen here so that its clearing by the next change of type can be seen.
        w.listaEstado()->setCurrentIndex(w.listaEstado()->findData("12"));
        w.opcaoTipo("3")->click();
        QVERIFY(!w.opcaoPrestador()->isChecked());
        QVERIFY(!w.opcaoTipo("1")->isEnabled());
        QCOMPARE(w.tipoEscolhido(), QString("3"));
        QCOMPARE(w.listaEstado()->currentIndex(), -1); // a new type clears the state
        QVERIFY(!w.listaMunicipio()->isVisible());
        QVERIFY(!w.rotuloMunicipio()->isVisible());
        // Chosen again because the change of type cleared it. The municipality is not asked for in
        // this type: OK stores one by itself, for state 12 the code 1200013, Acrelândia.
        w.listaEstado()->setCurrentIndex(w.listaEstado()->findData("12"));
        w.botaoOK()->click();
        QCOMPARE(m_msgs.textos(), QStringList());
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_IBGE FROM CFGCAM").toString(), QString("1200013"));
        QCOMPARE(w.painelStatus(1)->text(), QString("Localidade:  Acrelândia - AC"));
    }

    void cancelarEncerra()
    {
        TFrm_Principal w(*m_dm);
        w.show();
        w.botaoCancelar()->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM CFGCAM").toInt(), 0);
        QVERIFY(m_dm->Tbl_cadpac->active()); // the close sequence packs and reopens the six tables
        // The data module is shared with the tests that follow, and the close sequence has left
        // its tables open, so they are closed here before the next test.
        m_dm->CloseTables();
        m_dm->Reconstroi_Indices();
    }

    void barraDeStatusESobre_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("localidade");
        QTest::addColumn<QString>("textoTipo");
        QTest::newRow("municipal") << "2" << "Localidade:  São Paulo - SP" << "Tipo: Coordenação Municipal";
        // A state coordination shows the state alone, so the same configuration gives "SP" here
        // and "São Paulo - SP" in the other two rows.
        QTest::newRow("estadual") << "4" << "Localidade:  SP" << "Tipo: Coordenação Estadual";
        QTest::newRow("auxiliar") << "6" << "Localidade:  São Paulo - SP" << "Tipo: Máquina Auxiliar";
    }
    void barraDeStatusESobre()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, localidade);
        QFETCH(QString, textoTipo);
        configurarDireto(*m_dm, tipo, "1");
        TFrm_Principal w(*m_dm);
        w.show();
        QCOMPARE(w.painelStatus(1)->text(), localidade);
        // A label narrower than its size hint would cut its text. The three panels are measured
        // after show(), once the layout has given them their widths.
        for (int i = 0; i < 3; ++i)
            QVERIFY(w.painelStatus(i)->width() >= w.painelStatus(i)->sizeHint().width()); // nothing cut off
        TFrm_sobre sobre(*m_dm, &w);
        sobre.show();
        QCOMPARE(sobre.windowTitle(), QString("Informação do Sistema "));
        QCOMPARE(sobre.linhaVersao()->text(), QString("Versão 3.01"));
        QCOMPARE(sobre.linhaTipo()->text(), textoTipo);
        QCOMPARE(sobre.linhaUF()->text(), QString("UF: SP"));
        QCOMPARE(sobre.linhaMunicipio()->text(), QString("Municipio: São Paulo"));
        // The municipality line holds its text in every row, as the line above checks, but the
        // state coordination hides it. Visibility has a meaning here because the box was shown
        // first.
        QCOMPARE(sobre.linhaMunicipio()->isVisible(), tipo != "4");
    }

    // The set-up panel and the About box say where the data are: the home and
    // its database file.
    void localDosDadosNoPainelENoSobre()
    {
        TFrm_Principal w(*m_dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.Pnl_Config()->isVisible());
        const QString pasta = "Pasta de dados: " + m_dir.path();
        const QString base = "Base de dados: " + m_dir.path() + "/BD/zentra.db";
        QCOMPARE(w.rotuloPasta()->text(), pasta);
        QCOMPARE(w.rotuloBase()->text(), base);
        QVERIFY(w.rotuloPasta()->isVisible());
        // The path depends on where the temporary folder lies and can be long, so the label is
        // compared with the width its text asks for, not with a fixed number.
        QVERIFY(w.rotuloBase()->width() >= w.rotuloBase()->sizeHint().width()); // the whole path shows
        configurarDireto(*m_dm, "1", "1");
        TFrm_sobre sobre(*m_dm, &w);
        sobre.show();
        QCOMPARE(sobre.linhaPasta()->text(), pasta);
        QCOMPARE(sobre.linhaBase()->text(), base);
    }

    // A home on a server names the server and its database, never the
    // password, even one typed into the settings by hand.
    void servidorSemSenha_data()
    {
        QTest::addColumn<QString>("conexao");
        QTest::addColumn<QString>("texto");
        // The rows cover what may be left out. With a port the text ends in server:port, without
        // one in the server alone; with no dbname it says "banco padrão"; and hostaddr serves when
        // there is no host. The second row quotes a password with spaces, which a plain split at
        // blanks would break apart.
        QTest::newRow("completa") << "host=db.lab.br port=5433 dbname=zentra_lab user=lab password=segredo"
                                  << "banco zentra_lab em db.lab.br:5433";
        QTest::newRow("só o servidor") << "host=srv password='s e g'" << "banco padrão em srv";
        QTest::newRow("endereço") << "hostaddr=10.0.0.5 dbname=zentra" << "banco zentra em 10.0.0.5";
    }
    void servidorSemSenha()
    {
        QFETCH(QString, conexao);
        QFETCH(QString, texto);
        test::TempFolder pasta;
        {
            // The inner block ends the life of the settings object, which writes the file out
            // before the DataHome below is made from the same folder.
            QSettings s(DataHome(pasta.path()).arquivoConfiguracoes(), QSettings::IniFormat);
            s.setValue("BancoDeDados/Servidor", conexao);
        }
        const DataHome home(pasta.path());
        QCOMPARE(textoBaseDeDados(home), "Base de dados no servidor PostgreSQL: " + texto);
        QCOMPARE(textoPastaDeDados(home), "Pasta de dados: " + pasta.path());
        // Both passwords are looked for in each row, so the check needs no column of its own.
        QVERIFY(!textoBaseDeDados(home).contains("s e g") && !textoBaseDeDados(home).contains("segredo"));
    }

    void cadastrosAbremPeloMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("classe");
        // Qt gives the class name with its namespace, so the expected text carries it too.
        QTest::newRow("prestador") << "Laboratrio1" << "zentra::TFrm_laboratorio";
        QTest::newRow("profissional") << "patologista1" << "zentra::TFrm_patologista";
        QTest::newRow("unidade") << "UnidadedeSade1" << "zentra::TFRM_UnidSaude";
    }
    void cadastrosAbremPeloMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, classe);
        // A provider type is needed here: the coordinations, types 2, 3 and 4, hide the Cadastro1
        // menu.
        configurarDireto(*m_dm, "1", "1");
        TFrm_Principal w(*m_dm);
        w.show();
        QStringList abertas;
        // the screen is modal: look at it and close it from inside its loop
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal) {
                abertas << modal->metaObject()->className();
                modal->close();
            }
        });
        w.item(item)->trigger();
        // Comparing lists also catches the case where no modal screen opened, as the list is then
        // empty.
        QCOMPARE(abertas, QStringList{classe});
        QCOMPARE(m_msgs.textos(), QStringList());
    }

    // The monitoring items of the Relatórios menu open the report options
    // dialog on their page alone, with their help context.
    void monitoramentoAbreSuaPagina_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("aba");
        QTest::addColumn<int>("ajuda");
        // The rows pair each item with a type that offers it: Analtico1 and Sinttico1 are hidden
        // for types 1, 5 and 6, and LminasSelecionadas1 for 2, 3 and 4.
        QTest::newRow("analítico, coordenação municipal") << "2" << "Analtico1" << "Monitoramento Externo analitico" << 3824000;
        QTest::newRow("sintético, coordenação estadual") << "4" << "Sinttico1" << "Monitoramento externo sintético" << 3823000;
        QTest::newRow("lâminas, prestador principal") << "1" << "LminasSelecionadas1" << "Lâminas Selecionadas"
                                                      << int(TFrm_Relat::kAjudaPadrao);
    }
    void monitoramentoAbreSuaPagina()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, item);
        QFETCH(QString, aba);
        QFETCH(int, ajuda);
        configurarDireto(*m_dm, tipo, "1");
        TFrm_Principal w(*m_dm);
        w.show();
        QVERIFY(w.item(item)->isVisible());
        QStringList abas;
        int contexto = 0;
        QTimer::singleShot(0, this, [&] {
            auto* f = qobject_cast<TFrm_Relat*>(QApplication::activeModalWidget());
            if (!f)
                return;
            // Collects the title of each page still showing. The dialog keeps its other pages as
            // hidden tabs, so one title in the list means that the item's page stands alone.
            for (int i = 0; i < f->PgCtl_Frm_Relat->count(); ++i)
                if (f->PgCtl_Frm_Relat->isTabVisible(i))
                    abas << f->PgCtl_Frm_Relat->tabText(i);
            // Read while the dialog is still open, since the current help context belongs to the
            // window in use and the main window takes over after the close.
            contexto = Ajuda::contextoAtual();
            f->close();
        });
        w.item(item)->trigger();
        QCOMPARE(abas, QStringList{aba});
        QCOMPARE(contexto, ajuda);
        QCOMPARE(m_msgs.textos(), QStringList());
    }

    void examesAbremARequisicaoDoTipo_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("tipo");
        QTest::newRow("mamografia") << "Mamografia1" << 0;
        QTest::newRow("citopatológico de mama") << "Citopatolgico1" << 1;
        QTest::newRow("histopatológico de mama") << "Anatomopatolgico1" << 2;
        QTest::newRow("citopatológico do colo") << "Citopatolgico2" << 3;
        QTest::newRow("histopatológico do colo") << "Histopatolgico1" << 4;
    }
    void examesAbremARequisicaoDoTipo()
    {
        QFETCH(QString, item);
        QFETCH(int, tipo);
        // Module "0" hides no item of its own, so the breast and the cervical requisitions are
        // both in the menu. With "1" the breast items would be missing.
        configurarDireto(*m_dm, "1", "0");
        TFrm_Principal w(*m_dm);
        w.show();
        int aberto = -1;
        QTimer::singleShot(0, this, [&] {
            if (auto* r = qobject_cast<TFrm_Exm_requisicao*>(QApplication::activeModalWidget())) {
                aberto = r->tipoExame();
                r->close();
            }
        });
        w.item(item)->trigger();
        QCOMPARE(aberto, tipo);
        // The type is also kept outside the dialog, and it still holds after the dialog has
        // closed.
        QCOMPARE(Tipo_Exame(), tipo);
    }

    // The whole external-monitoring set-up from the panel: the registry opens
    // under the installation being set up (its UF, the codes of its state, the
    // one activity a cervical monitoring home uses), the provider typed there
    // is stored and becomes C_CFG_UPSME.
    void monitoramentoExternoCadastraOPrestadorNoCadastro()
    {
        TFrm_Principal w(*m_dm);
        w.show();
        w.opcaoPrestador()->click();
        w.opcaoTipo("5")->click();
        w.listaEstado()->setCurrentIndex(w.listaEstado()->findData("35"));
        w.listaMunicipio()->setCurrentIndex(w.listaMunicipio()->findData("3550308"));
        QString uf, habilitadas;
        QStringList avisosNoCadastro;
        bool gravou = false;
        // OK opens the registry as a modal screen in the middle of its own work, so the whole
        // visit to the registry is prepared here and runs in that screen's event loop. The
        // findings go into locals and are checked after OK returns, where a failed check can end
        // the test function.
        QTimer::singleShot(0, this, [&] {
            auto* lab = qobject_cast<TFrm_laboratorio*>(QApplication::activeModalWidget());
            if (!lab)
                return;
            // The message that announces the registry is already in the list, so the count taken
            // here lets mid() pick out those given inside the registry.
            const int antes = m_msgs.entries.size();
            uf = lab->Edt_UF_LAB->text();
            lab->novo();
            // One character for each activity, in order, so "0000001" says that the seventh alone
            // is enabled. It is read after novo(), because the field groups are disabled in browse
            // mode.
            for (auto* a : lab->atividades)
                habilitadas += a->isEnabled() ? '1' : '0';
            // Typing key by key passes through the fields' masks and validators, which setting the
            // text from code can go round.
            auto digita = [](QWidget* c, const QString& t) {
                c->setFocus();
                QTest::keyClicks(c, t);
            };
            digita(lab->DBEdt_codups, "12343"); // 0012343: right check digit in SP
            digita(lab->DBEdt_CGC, "11222333000181");
            digita(lab->DBEdt_nome, "monitora lab");
            digita(lab->DBEdt_sigla, "MONI");
            // This value goes straight into the record, which works here because novo() has put
            // the dataset in insert mode.
            m_dm->Tbl_cadlab->fieldByName("C_IBGE").setAsString("3550308");
            lab->DBRGP_tipo->option(0)->click(); // "Laboratório", the one kind offered
            lab->DBRGp_tipolaboratorio->option(0)->click();
            lab->DBRGP_Tipodest->option(1)->click();
            digita(lab->DBEdt_destino, "secretaria estadual");
            digita(lab->atividades[RegrasLaboratorio::AtCex]->lineEdit(), "81");
            lab->salvar();
            // A failed check or a database error leaves the screen in the mode it was in, so being
            // back in browse mode means that the record was posted.
            gravou = lab->modo() == TelaCadastro::Modo::Consulta;
            avisosNoCadastro = m_msgs.textos().mid(antes);
            lab->close();
        });
        w.botaoOK()->click();
        QCOMPARE(uf, QString("SP"));
        QCOMPARE(habilitadas, QString("0000001")); // only the cervical "Monitoramento Externo"
        // Joined into one text so that a failure prints the messages that were given.
        QCOMPARE(avisosNoCadastro.join(" / "), QString());
        QVERIFY(gravou);
        QCOMPARE(m_msgs.textos(), QStringList{"Informe  os dados do Prestador de Monitoramento Externo."});
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_US_UPS||C_US_UF||C_IBGE||C_US_ATCME FROM CadLab").toString(),
                 QString("0012343" "35" "3550308" "81"));
        // Type 5, then the provider code 0012343, then C_CFG_UFOLC 640. The code was typed as
        // 12343 and is stored with its leading zeros.
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT C_CFC_INST||C_CFG_UPSME||C_CFG_UFOLC FROM CFGCAM").toString(),
                 QString("50012343640"));
        QVERIFY(!w.Pnl_Config()->isVisible());
        QCOMPARE(w.painelStatus(1)->text(), QString("Localidade:  São Paulo - SP"));
        // init() does not empty CadLab, and monitoramentoSemPrestadorEncerra() needs a home with
        // no provider at all. The refresh makes the open dataset drop the deleted row.
        m_dm->DBS_Zentra().exec("DELETE FROM CadLab");
        m_dm->Tbl_cadlab->refresh();
    }

    void monitoramentoSemPrestadorEncerra()
    {
        TFrm_Principal w(*m_dm);
        w.show();
        w.opcaoPrestador()->click();
        w.opcaoTipo("5")->click();
        w.listaEstado()->setCurrentIndex(w.listaEstado()->findData("35"));
        w.listaMunicipio()->setCurrentIndex(w.listaMunicipio()->findData("3550308"));
        // Closes the registry as a user who gives up would, with nothing registered.
        QTimer::singleShot(0, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        w.botaoOK()->click();
        QVERIFY(!w.isVisible()); // no provider registered at all: the program ends
        QCOMPARE(m_dm->DBS_Zentra().scalar("SELECT count(*) FROM CFGCAM").toInt(), 0);
        // The window has closed with the program's end sequence, as in cancelarEncerra(), and the
        // shared data module is put back in the same way.
        m_dm->CloseTables();
        m_dm->Reconstroi_Indices();
    }

    // Help opened on the main window stays usable, and closes, while a modal
    // registry is open; F1 on the registry shows its page in the same window.
    void ajudaUsavelComCadastroAberto()
    {
        configurarDireto(*m_dm, "1", "1");
        TFrm_Principal w(*m_dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        // The guarded pointer turns null if the help window is deleted, so the code inside the
        // timer can test it at any point, even after "Fechar".
        QPointer<Ajuda> ajuda = Ajuda::janela();
        QVERIFY(ajuda);
        QVERIFY(QTest::qWaitForWindowExposed(ajuda));
        // a click as the window system gives it: a window blocked by a modal one never gets it
        auto clica = [&](const QString& texto) {
            for (auto* b : ajuda->findChildren<QPushButton*>())
                if (b->text() == texto) {
                    // The click goes to the native window, at the button's centre in window
                    // coordinates. Sent to the button itself it would arrive even with the window
                    // blocked, and the test would prove nothing.
                    QTest::mouseClick(ajuda->windowHandle(), Qt::LeftButton, {}, b->mapTo(ajuda, b->rect().center()));
                    return true;
                }
            // A button that is not found counts as a failed click, so the strings below stay empty
            // and the comparisons fail.
            return false;
        };
        QString classe, paginaNoCadastro, depoisDoIndice;
        bool fechou = false;
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            classe = modal->metaObject()->className();
            if (ajuda && clica("Índice"))
                depoisDoIndice = ajuda->paginaAtual();
            // Sent to the registry and not to the help window: the page must change to the
            // registry's own, from the index that the click before has opened.
            QTest::keyClick(modal, Qt::Key_F1);
            if (Ajuda::janela())
                paginaNoCadastro = Ajuda::janela()->paginaAtual();
            if (ajuda && clica("Fechar")) {
                QCoreApplication::processEvents();
                // Closed may mean deleted or just hidden, and both are accepted. The events are
                // processed first so that the click can take effect.
                fechou = !ajuda || !ajuda->isVisible();
            }
            modal->close();
        });
        w.item("Laboratrio1")->trigger();
        QCOMPARE(classe, QString("zentra::TFrm_laboratorio"));
        QCOMPARE(depoisDoIndice, QString("indice.html"));
        QCOMPARE(paginaNoCadastro, QString("prestador.html"));
        QVERIFY(fechou);
        // opened again from the main window once the registry is gone
        QTest::keyClick(&w, Qt::Key_F1);
        QVERIFY(Ajuda::janela());
        QCOMPARE(Ajuda::janela()->paginaAtual(), QString("principal.html"));
        Ajuda::janela()->close();
    }

    // The index names every registry and links every page of the help.
    void indiceLigaTodasAsPaginas()
    {
        Ajuda::abrirIndice(nullptr);
        QVERIFY(Ajuda::janela());
        const QString html = Ajuda::janela()->navegador()->toHtml();
        QSet<QString> ligadas;
        // The capture stops at a quote or a "#", so a link to a section, such as prestador.html#x,
        // counts as prestador.html, and a link within the page, which starts with "#", is not
        // matched at all.
        static const QRegularExpression href("href=\"([^\"#]+)");
        for (auto it = href.globalMatch(html); it.hasNext();)
            ligadas << it.next().captured(1);
        QSet<QString> paginas;
        // The pages come from the program's resources, so a new page that the index does not link
        // fails the test. The index is left out because it need not link itself.
        for (const QString& p : QDir(":/ajuda").entryList({"*.html"}))
            if (p != "indice.html")
                paginas << p;
        // These three checks keep the comparison below from passing on two empty sets, as it would
        // if the resources were not built in.
        QVERIFY(paginas.contains("prestador.html"));
        QVERIFY(paginas.contains("profissional.html"));
        QVERIFY(paginas.contains("unidade.html"));
        // Equality works both ways: a page without a link fails, and so does a link to a page that
        // does not exist. The style sheet is taken off as it is not a page.
        QCOMPARE(ligadas - QSet<QString>{"estilo.css"}, paginas);
        Ajuda::janela()->close();
    }

    // The program sets its name but no display name, which some platforms
    // append to every title ("Erro — ZENTRA"): a title is the box's own.
    void tituloSemNomeDeExibicao()
    {
        aplicarTituloEFormatos();
        QCOMPARE(QCoreApplication::applicationName(), QString("ZENTRA"));
        // an unset display name follows the name
        QCoreApplication::setApplicationName("OUTRO");
        // Qt returns the application name while no display name has been set. Had one been set, it
        // would not follow the change to "OUTRO".
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("OUTRO"));
        // The name belongs to the whole process, so it is put back for the tests that follow.
        QCoreApplication::setApplicationName("ZENTRA");
    }

    void ajudaNoContextoConteudoEIndice()
    {
        configurarDireto(*m_dm, "1", "0");
        TFrm_Principal w(*m_dm);
        w.show();
        QTest::keyClick(&w, Qt::Key_F1);
        QVERIFY(Ajuda::janela());
        QCOMPARE(Ajuda::janela()->paginaAtual(), QString("principal.html"));
        QVERIFY(Ajuda::janela()->navegador()->toPlainText().contains("Barra de status"));
        w.item("ndice1")->trigger();
        QCOMPARE(Ajuda::janela()->paginaAtual(), QString("indice.html"));
        w.item("Contedo1")->trigger();
        QCOMPARE(Ajuda::janela()->paginaAtual(), QString("conteudo.html"));
        // Contexts turn into pages by number: 1000000 gives the registry page, and 987654 gives
        // the contents page, the same one that Contedo1 opens.
        QCOMPARE(Ajuda::paginaDoContexto(1000000), QString("cadastro.html"));
        QCOMPARE(Ajuda::paginaDoContexto(987654), QString("conteudo.html"));
        // The help window is a single one reached through a static call, so it is closed here and
        // not left over from this test.
        Ajuda::janela()->close();
    }
};

// Makes the QApplication that the windows need and runs the private slots in their order of
// declaration. The include after it brings in the meta-object code, needed because the class is
// declared in a source file.
QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
