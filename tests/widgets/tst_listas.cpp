// Lists of states and municipalities as a clerk reads them: in Portuguese
// order (accents and case aside) and found by typing without accents, in the
// data-aware lookup list and in the set-up panel's lists.
#include "common/Notifier.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/ListaPortugues.h"

#include <QAbstractItemView>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

using namespace zentra;

namespace {

// Reads the entries by position, so one comparison with an expected list checks order, spelling
// and count together.
QStringList textos(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Types any text, accented letters included.
void digita(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        // Qt's letter keys carry the code of the capital letter, so "a" goes out as Qt::Key_A. A
        // letter such as "Á" (code 193) has no ASCII key and goes out as Key_unknown; the widget
        // then has only the event's text to search by.
        const auto k = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, w, k, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, k, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TstListas : public QObject {
    Q_OBJECT
    test::TempFolder m_dir;
    // Opened once and shared by the tests, so a filter that one of them sets on Tbl_municipio
    // stays on for the next until it is switched off. It is declared after m_dir and so goes away
    // before the folder its files are in.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;

private slots:
    void initTestCase()
    {
        m_escopo = std::make_unique<NotifierScope>(&m_msgs);
        QString erro;
        m_dm = abrirBase(DataHome(m_dir.path()), &erro);
        // A null result means the base did not open, with the reason in erro. Failing here keeps
        // Qt Test from running the tests that would use m_dm.
        QVERIFY2(m_dm, qPrintable(erro));
    }
    void cleanupTestCase()
    {
        // A failed check returns from its test at once, before the line that lifts the filter, so
        // the filter is lifted here too.
        m_dm->Tbl_municipio->setFiltered(false);
        m_dm.reset();
    }

    void ordemPortugues_data()
    {
        QTest::addColumn<QStringList>("entrada");
        QTest::addColumn<QStringList>("ordem");
        // Without accents the two spellings are equal. The accented one goes in first and must
        // come out second, so keeping the order of entry is not enough for a tie.
        QTest::newRow("acento ao lado da letra") << QStringList{"Zacarias", "Ávila", "Avila", "Bahia"}
                                                 << QStringList{"Avila", "Ávila", "Bahia", "Zacarias"};
        // "Pará" is the start of the other two and leads. Then "í" counts as "i" and goes before
        // "n"; by character code (237 against 110) Paraíba would come last.
        QTest::newRow("Pará, Paraíba, Paraná") << QStringList{"Paraná", "Paraíba", "Pará"}
                                               << QStringList{"Pará", "Paraíba", "Paraná"};
        // Compared as ibate, icara, itu. By character code "ITU" would come first, since capitals
        // precede small letters.
        QTest::newRow("caixa não pesa") << QStringList{"ITU", "Ibaté", "içara"} << QStringList{"Ibaté", "içara", "ITU"};
        QTest::newRow("nome curto antes do mais longo")
            << QStringList{"São Paulo de Olivença", "Santos", "São Paulo"}
            << QStringList{"Santos", "São Paulo", "São Paulo de Olivença"};
    }
    void ordemPortugues()
    {
        QFETCH(QStringList, entrada);
        QFETCH(QStringList, ordem);
        ListaPortugues l;
        QList<QPair<QString, QString>> itens;
        for (const QString& t : entrada)
            itens.append({t, t});
        l.setItens(itens);
        QCOMPARE(textos(&l), ordem);
        // A plain combo box selects its first entry when filled; here filling must leave nothing
        // chosen.
        QCOMPARE(l.currentIndex(), -1);
    }

    // The municipalities of São Paulo in a lookup list: Portuguese order, and
    // typing "sao paulo" (no accent, lower case) chooses São Paulo.
    void listaDeMunicipios()
    {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* c = new DBLookupCombo;
        lay->addWidget(c);
        // The filter comes before setListSource so that the list is filled with the rows of state
        // 35 alone.
        m_dm->Filtra_Municipios("35");
        c->setListSource(m_dm->Tbl_municipio, "C_IBGE", "C_NOME");
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QStringList t = textos(c);
        QCOMPARE(t.size(), 645);
        // Comparing neighbours is enough to prove the whole order, and equal neighbours pass. The
        // zentra:: qualifier is needed because the test slot of the same name hides the function
        // inside this class.
        for (int i = 1; i < t.size(); ++i)
            QVERIFY2(!zentra::ordemPortugues(t[i], t[i - 1]), qPrintable(t[i - 1] + " / " + t[i]));
        QVERIFY(t.indexOf("Álvares Florence") < t.indexOf("Americana"));
        QCOMPARE(t.last(), QString("Zacarias"));

        c->setFocus();
        digita(c, "sao paulo");
        QCOMPARE(c->keyValue(), QString("3550308"));
        QCOMPARE(c->displayText(), QString("São Paulo"));
        // a new search after a pause is not needed: what matches nothing starts over
        digita(c, "ALVARES M");
        // Up to "ALVARES " the text also fits Álvares Florence, which comes earlier; the "M" moves
        // the choice on.
        QCOMPARE(c->displayText(), QString("Álvares Machado"));
        m_dm->Tbl_municipio->setFiltered(false);
    }

    // The set-up panel's state list: typed without accents, in any case.
    void listaDeEstadosDigitada_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("escolhido");
        QTest::newRow("sao p") << "sao p" << "São Paulo";
        QTest::newRow("PARAI") << "PARAI" << "Paraíba";
        // Paraíba and Paraná begin this way too; the shortest name wins because it stands first in
        // the list.
        QTest::newRow("para") << "para" << "Pará";
        QTest::newRow("ceara") << "ceara" << "Ceará";
    }
    void listaDeEstadosDigitada()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, escolhido);
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* l = new ListaPortugues;
        lay->addWidget(l);
        QList<QPair<QString, QString>> itens;
        QSqlQuery q = m_dm->DBS_Zentra().select("SELECT C_UFDesc, C_CUF FROM Estado");
        // Each pair is the text shown, then its key. The query asks for no order, so sorting is
        // left to setItens.
        while (q.next())
            itens.append({q.value(0).toString(), q.value(1).toString()});
        l->setItens(itens);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy escolha(l, &QComboBox::activated);
        l->setFocus();
        digita(l, digitado);
        QCOMPARE(l->currentText(), escolhido);
        // QComboBox emits activated for a choice by the user, not for one made by code, so typing
        // must count as choosing. One search may emit it several times, hence the lower bound.
        QVERIFY(escolha.size() >= 1);
    }

    // With the list open, typing moves the highlighted entry the same way and
    // Enter chooses it ("sao paulo" once chose "Sabino").
    void listaAbertaDigitada()
    {
        QWidget w;
        auto* lay = new QVBoxLayout(&w);
        auto* c = new DBLookupCombo;
        auto* l = new ListaPortugues;
        lay->addWidget(c);
        lay->addWidget(l);
        m_dm->Filtra_Municipios("35");
        c->setListSource(m_dm->Tbl_municipio, "C_IBGE", "C_NOME");
        // Out of order on purpose, with neighbours that share "sa" and "s" with São Paulo: a
        // search that kept only the last letter typed would land elsewhere.
        l->setItens({{"Santa Catarina", "42"}, {"São Paulo", "35"}, {"Sergipe", "28"}, {"Sabará", "x"}});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QList<QComboBox*> listas{c, l};
        for (QComboBox* lista : listas) {
            lista->setFocus();
            lista->showPopup();
            QTRY_VERIFY(lista->view()->isVisible());
            // While the list is open the keys go to its view, not to the combo box, so the search
            // has to work there as well.
            digita(lista->view(), "sao paulo");
            QCOMPARE(lista->view()->currentIndex().data().toString(), QString("São Paulo"));
            QTest::keyClick(lista->view(), Qt::Key_Return);
            QTRY_VERIFY(!lista->view()->isVisible());
            QCOMPARE(lista->currentText(), QString("São Paulo"));
        }
        // The choice made in the open list must reach the key too, not just the text shown.
        QCOMPARE(c->keyValue(), QString("3550308"));
        m_dm->Tbl_municipio->setFiltered(false);
    }
};

// QTEST_MAIN supplies the QApplication these widgets need. The moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstListas)
#include "tst_listas.moc"
