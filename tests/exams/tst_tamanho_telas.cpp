// The requisition and the five result windows open at a size that fits a
// 1366x768 screen less a taskbar and a title bar, with every page caption
// whole and, on the requisition, at least 15 rows of the list in view.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "data/DataModule.h"
#include "exams/RegrasRequisicao.h"
#include "exams/TFrm_Citocolo.h"
#include "exams/TFrm_Citopatologico.h"
#include "exams/TFrm_Exm_requisicao.h"
#include "exams/TFrm_Mamografia.h"
#include "exams/TFrm_anatomopatologia.h"
#include "exams/TFrm_hiscolo.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBGrid.h"

#include <QHeaderView>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace zentra;
using zentra::test::insere;

namespace {

// The frame may be at most 1366 wide and 698 high: 768 less 40 for the taskbar leaves 728, and 30
// more go to the title bar, which problemas adds to the measured height.
const QSize kTela(1366, 768);
constexpr int kBarraTarefas = 40;
constexpr int kBarraTitulo = 30;
const QString kUps = QStringLiteral("1111111");
const QString kExame = QStringLiteral("00000000000077");

// What does not fit: the window's size, a caption cut or hidden.
QStringList problemas(QWidget* janela)
{
    QStringList r;
    const QSize s = janela->frameGeometry().size();
    if (s.width() > kTela.width() || s.height() + kBarraTitulo > kTela.height() - kBarraTarefas)
        r << QStringLiteral("janela %1x%2").arg(s.width()).arg(s.height());
    // findChildren goes down the whole tree, so tab widgets nested inside a page are checked too.
    for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
        QTabBar* barra = abas->tabBar();
        for (int i = 0; i < barra->count(); ++i) {
            // The & marks a shortcut letter and is not drawn as text. Left in, it would widen the
            // measured caption and report a cut that nobody sees.
            const QString texto = barra->tabText(i).remove(QLatin1Char('&'));
            const QRect aba = barra->tabRect(i);
            if (aba.width() < barra->fontMetrics().horizontalAdvance(texto))
                r << QStringLiteral("aba \"%1\" cortada").arg(texto);
            // A tab can keep its full width and still lie beyond the bar, or beyond the tab widget
            // that holds the bar. The right edge is mapped to the widget's coordinates before it
            // is compared with its width.
            if (!barra->rect().contains(aba) || barra->mapTo(abas, aba.topRight()).x() > abas->width())
                r << QStringLiteral("aba \"%1\" fora da vista").arg(texto);
        }
    }
    return r;
}

} // namespace

class TstTamanhoTelas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { Clock::liberar(); }

    void requisicao_data();
    void requisicao();
    void resultado_data();
    void resultado();

private:
    // Members are destroyed from the last to the first: the notifier scope goes before the
    // recorder it points to, and the data module before the temporary folder with its base.
    test::TempFolder m_pasta;
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

void TstTamanhoTelas::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
    db::Database& b = m_dm->DBS_Zentra();
    // The table is emptied first, so the row inserted next is the only one in it.
    b.exec("DELETE FROM CFGCAM");
    b.exec("INSERT INTO CFGCAM (C_CFG_MODU, C_CFC_INST, C_CFG_UF, C_CFG_COMP, C_CFG_BPA, C_CFG_EXP) "
           "VALUES ('0', '1', '33', '202406', '0', '0')");
    insere(b, "CadLab", {{"C_US_UPS", kUps}, {"C_US_TIPO", "0"}, {"C_US_CGC", "11222333000181"},
                         {"C_US_NOME", "LABORATÓRIO DE NOME BEM COMPRIDO PARA A LISTA"}});
    // one exam of each type: the result screens open on it
    for (int t = 0; t < 5; ++t) {
        const QString ct = QString::number(t);
        insere(b, "CadPac", {{"C_UPS", kUps}, {"C_EXAME", kExame}, {"C_TIPO", ct},
                             {"C_ID_NOME", "MARIA APARECIDA DOS SANTOS DE OLIVEIRA"}});
        insere(b, RegrasRequisicao::tipo(t).tabelaSql, {{"C_UPS", kUps}, {"C_EXAME", kExame}, {"C_TIPO", ct},
                                                        {"C_NUMFT", "0"}});
    }
    // The rows are already in the base when the tables are opened and the configuration is read.
    m_dm->openTables();
    m_dm->lerConfiguracao();
    // A fixed clock gives the screens the same date on every run. cleanupTestCase releases it.
    Clock::fixar(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
}

void TstTamanhoTelas::requisicao_data()
{
    QTest::addColumn<int>("tipoExame");
    for (int t = 0; t < 5; ++t)
        QTest::addRow("tipo %d", t) << t;
}

void TstTamanhoTelas::requisicao()
{
    QFETCH(int, tipoExame);
    TFrm_Exm_requisicao tela(*m_dm, tipoExame);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // Checks the premise set up in main: the screen must offer 1366x728, or the measurements below
    // would be taken on some other layout.
    QCOMPARE(tela.screen()->availableGeometry().size(), QSize(kTela.width(), kTela.height() - kBarraTarefas));
    // The problems are joined into one text and compared with an empty one, so a failure prints
    // the whole list at once.
    QCOMPARE(problemas(&tela).join("; "), QString());
    DBGrid* lista = tela.Dbgd_Laborat;
    const int linha = lista->verticalHeader()->defaultSectionSize();
    // The viewport leaves out the header and scroll bars. With rows of 20 px, for example, it must
    // be at least 300 px high.
    QVERIFY2(lista->viewport()->height() >= 15 * linha,
             qPrintable(QString("%1 px para linhas de %2 px").arg(lista->viewport()->height()).arg(linha)));
    tela.close();
}

void TstTamanhoTelas::resultado_data()
{
    // The numbers must match the cases of the switch in resultado, where 4 falls to the default.
    QTest::addColumn<int>("tipoExame");
    QTest::newRow("mamografia") << 0;
    QTest::newRow("citologia da mama") << 1;
    QTest::newRow("histologia da mama") << 2;
    QTest::newRow("citologia do colo") << 3;
    QTest::newRow("histologia do colo") << 4;
}

void TstTamanhoTelas::resultado()
{
    QFETCH(int, tipoExame);
    db::Table* tabela = RegrasRequisicao::tabelaResultado(*m_dm, tipoExame);
    const QVariantList chave{kUps, kExame, QString::number(tipoExame)};
    // Both tables must stand on the same exam, and the result row be in edit mode, before the
    // screen is built.
    QVERIFY(m_dm->Tbl_cadpac->findKey(chave));
    QVERIFY(tabela->findKey(chave));
    tabela->edit();
    std::unique_ptr<TelaResultadoComum> tela;
    switch (tipoExame) {
    case 0: tela = std::make_unique<TFrm_Mamografia>(*m_dm); break;
    case 1: tela = std::make_unique<TFrm_Citopatologico>(*m_dm); break;
    case 2: tela = std::make_unique<TFrm_anatomopatologia>(*m_dm); break;
    case 3: tela = std::make_unique<TFrm_Citocolo>(*m_dm); break;
    default: tela = std::make_unique<TFrm_hiscolo>(*m_dm); break;
    }
    tela->prepararExame();
    tela->show();
    QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
    QCOMPARE(problemas(tela.get()).join("; "), QString());
    // The screen is dismissed first, then the edit is cancelled, so the row is not left in edit
    // mode for the next exam type.
    tela->reject();
    tabela->cancel();
}

// The windows are laid out on a screen of 1366x768 less the taskbar: that is
// the area the window system gives them.
int main(int argc, char** argv)
{
    // Describes to Qt's offscreen platform a single screen of 1366x728, the taskbar already taken
    // off.
    const QString config = QDir::temp().filePath(QStringLiteral("zentra-tela-1366x768.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    f.write(QStringLiteral("{\"screens\": [{\"name\": \"tela\", \"x\": 0, \"y\": 0, \"width\": %1, "
                           "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(kTela.width())
                .arg(kTela.height() - kBarraTarefas)
                .toUtf8());
    // The file must be complete on disk before the platform plugin reads it.
    f.close();
    // Must come before QApplication, whose constructor loads the platform plugin. This is why main
    // is written out here instead of using QTEST_MAIN.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TstTamanhoTelas t;
    const int r = QTest::qExec(&t, argc, argv);
    QFile::remove(config);
    return r;
}
#include "tst_tamanho_telas.moc"
