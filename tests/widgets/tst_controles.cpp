// The data-aware controls over a real data home: what each stores, what each
// shows, and when each can be changed.
#include "common/Clock.h"
#include "common/Notifier.h"
#include "services/Inicio.h"
#include "support/TestSupport.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBRadioGroup.h"
#include "widgets/FieldLink.h"
#include "widgets/ScreenHelpers.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace zentra;

namespace {

// A window to put the controls in, shown so that focus and clicks work.
struct Janela {
    // Must come before lay, whose initialiser takes its address: members are initialised in the
    // order in which they are declared.
    QWidget w;
    QVBoxLayout* lay = new QVBoxLayout(&w);
    // Adding the control to the layout makes it a child of w, so a control created with new is
    // deleted along with the Janela. The pointer comes back with its own type, ready for further
    // setup.
    template <class T>
    T* add(T* c)
    {
        lay->addWidget(c);
        return c;
    }
    // Waits until the window is active, because focus and the checks on
    // QApplication::focusWidget() depend on that.
    void mostra()
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
};

// A provider record pending insertion, key given.
void novoLab(db::Table* t, const QString& ups)
{
    // The record is left in insertion, which is what makes the bound controls writable. The caller
    // posts it, or cleanup() cancels it.
    t->append();
    t->fieldByName("C_US_UPS").setAsString(ups);
}

QString valor(db::Dataset* d, const char* campo) { return d->fieldByName(campo).asString(); }

// Types any text, accented letters included (keyClicks takes ASCII only).
void digita(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            // Qt's key codes for accented letters equal the Latin-1 code of the capital: ã
            // (U+00E3) is sent as key 0xC3. The text of the event keeps the letter as typed, so
            // upper-casing is left to the control.
            const auto k = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, w, k, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, k, QString(c), Qt::NoModifier);
        }
    }
}
bool nulo(db::Dataset* d, const char* campo) { return d->fieldByName(campo).isNull(); }

} // namespace

// One data home is opened for the whole class and its tables are shared, so init() and cleanup()
// restore what tests change in them. Most tests bind a control to a field, change one side and
// compare the other.
class TstControles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editMascara_data();
    void editMascara();
    void editMaiusculas();
    void editLimite_data();
    void editLimite();
    void editSegueRegistroEEstado();

    void radioMostraCodigo_data();
    void radioMostraCodigo();
    void radioGravaEscolha();
    void radioSomenteLeituraForaDeEdicao();
    void focaRadioVinculado();
    void alternaRadioVinculado();

    void checkGrava_data();
    void checkGrava();
    void checkMostra_data();
    void checkMostra();
    void exclusivoCheckGravaCampos();

    void lookupGravaChaveDoNomeEscolhido();
    void lookupSegueFiltroDaFonte();
    void lookupSemEntradaParaAChave();
    void lookupSoltoMoveAFonte();

    void dataDigitada_data();
    void dataDigitada();
    void dataMostraGravada();
    void dataPeloCalendario();

    void gridMostraConsulta();
    void gridSegueRegistro();
    void gridMoveRegistro();
    void gridConsultaEmJanelas();

private:
    test::TempFolder m_pasta;
    // Declared after m_pasta, so the base is closed before its folder is removed.
    std::unique_ptr<TDm_ZENTRA> m_dm;
    RecordingNotifier m_msgs;
    std::unique_ptr<NotifierScope> m_escopo;
};

// The notifier is in place before the base opens, so that messages from the opening are recorded
// too.
void TstControles::initTestCase()
{
    m_escopo = std::make_unique<NotifierScope>(&m_msgs);
    QString erro;
    m_dm = abrirBase(DataHome(m_pasta.path()), &erro);
    QVERIFY2(m_dm, qPrintable(erro));
}

// A pending record is cancelled before its table is emptied. The filter on the municipalities is
// lifted because some lookup tests set it and another counts the full list.
void TstControles::init()
{
    for (db::Table* t : {m_dm->Tbl_cadlab, m_dm->Tbl_cadpac, m_dm->TBL_citocolo}) {
        t->cancel();
        t->emptyTable();
    }
    m_dm->Tbl_municipio->setFiltered(false);
    m_msgs.entries.clear();
}

// Runs after every test and data row, also when a failed comparison has left the test early, so no
// half-made record reaches the next one.
void TstControles::cleanup()
{
    for (db::Table* t : {m_dm->Tbl_cadlab, m_dm->Tbl_cadpac, m_dm->TBL_citocolo})
        t->cancel();
}

// ---------------------------------------------------------------- DBEdit

void TstControles::editMascara_data()
{
    // The mask has three parts separated by semicolons: the pattern, then 1 to store the literals
    // or 0 to leave them out, then the character shown for a blank. Typing 01310100 stores
    // 01310100 with 0 and 01.310-100 with 1; both show the same.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("apagados"); // backspaces after typing
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("mostrado"); // after posting and reading back

    QTest::newRow("CNPJ so digitos") << "C_US_CGC" << "99.999.999/9999-99;0;_" << "12345678000190" << 0
                                     << "12345678000190" << "12.345.678/0001-90";
    QTest::newRow("CEP so digitos") << "C_US_CEP" << "99.999-999;0;_" << "01310100" << 0 << "01310100"
                                    << "01.310-100";
    QTest::newRow("CEP com literais") << "C_US_SOCIAL" << "99.999-999;1;_" << "01310100" << 0 << "01.310-100"
                                      << "01.310-100";
    // A dot or hyphen typed where the mask already has one is passed over, so the result is the
    // same as for the digits alone.
    QTest::newRow("literal digitado e pulado") << "C_US_CEP" << "99.999-999;0;_" << "01.310-100" << 0
                                               << "01310100" << "01.310-100";
    // Blanks are shown but not stored: 0131 appears as 01.31_-___ and is stored as 0131.
    QTest::newRow("incompleto so digitos") << "C_US_CEP" << "99.999-999;0;_" << "0131" << 0 << "0131"
                                           << "01.31_-___";
    // When literals are stored, those after the last digit typed are left out: the value is 01.31,
    // without the hyphen.
    QTest::newRow("incompleto com literais") << "C_US_SOCIAL" << "99.999-999;1;_" << "0131" << 0 << "01.31"
                                             << "01.31_-___";
    // The > turns letters to capitals as they are typed, so sp1234 is stored as SP1234.
    QTest::newRow("letras da mascara em maiusculas") << "C_US_SOCIAL" << ">LL-0000;0;_" << "sp1234" << 0
                                                     << "SP1234" << "SP-1234";
    // Four backspaces undo the four digits. The field has to become NULL, not a text of blanks or
    // literals, while the edit shows the empty mask.
    QTest::newRow("tudo apagado grava nulo") << "C_US_CEP" << "99.999-999;0;_" << "0131" << 4 << ""
                                             << "__.___-___";
}

// The field is compared twice: right after the keys, which proves that typing writes through
// without leaving the edit, and again after post and locate, which proves the value survives in
// the table.
void TstControles::editMascara()
{
    QFETCH(QString, campo);
    QFETCH(QString, mascara);
    QFETCH(QString, digitado);
    QFETCH(int, apagados);
    QFETCH(QString, gravado);
    QFETCH(QString, mostrado);

    db::Table* lab = m_dm->Tbl_cadlab;
    Janela j;
    auto* e = j.add(new DBEdit);
    e->setEditMask(mascara);
    e->setDataSource(lab, campo);
    j.mostra();

    // The edit is bound and shown before the record exists, so it has to become writable when the
    // table goes into insertion.
    novoLab(lab, "0012345");
    e->setFocus();
    QTest::keyClicks(e, digitado);
    for (int i = 0; i < apagados; ++i)
        QTest::keyClick(e, Qt::Key_Backspace);

    QCOMPARE(lab->fieldByName(campo).asString(), gravado);
    // In these rows an empty expected text stands for NULL.
    QCOMPARE(lab->fieldByName(campo).isNull(), gravado.isEmpty());
    lab->post();
    QVERIFY(lab->locate({"C_US_UPS"}, {"0012345"}));
    QCOMPARE(lab->fieldByName(campo).asString(), gravado);
    QCOMPARE(e->displayText(), mostrado);
}

// Two edits on the same record, only one of them marked upper case, so a rule that leaked into the
// other would show. Accented letters are included, which is why the text goes through digita().
void TstControles::editMaiusculas()
{
    db::Table* lab = m_dm->Tbl_cadlab;
    Janela j;
    auto* nome = j.add(new DBEdit);
    nome->setUpperCase(true);
    nome->setDataSource(lab, "C_US_NOME");
    auto* social = j.add(new DBEdit);
    social->setDataSource(lab, "C_US_SOCIAL");
    j.mostra();

    novoLab(lab, "0012345");
    digita(nome, QStringLiteral("laboratório são josé"));
    digita(social, QStringLiteral("Clínica são José"));
    QCOMPARE(nome->text(), QStringLiteral("LABORATÓRIO SÃO JOSÉ"));
    QCOMPARE(valor(lab, "C_US_NOME"), QStringLiteral("LABORATÓRIO SÃO JOSÉ"));
    // only the edits marked upper case change what is typed
    QCOMPARE(valor(lab, "C_US_SOCIAL"), QStringLiteral("Clínica são José"));

    // A value stored before is shown as it is: the rule is for typing.
    lab->fieldByName("C_US_NOME").setAsString("Antigo");
    QCOMPARE(nome->text(), QStringLiteral("Antigo"));
}

// A limit and the field's own width act separately: the limit stops the typing, the width cuts
// what is stored.
void TstControles::editLimite_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("limite"); // 0: the field's width
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("gravado");
    // With no limit set, the width of the field stops the typing after six characters.
    QTest::newRow("largura do campo") << "C_US_SIGLA" << 0 << "ABCDEFGH" << "ABCDEF" << "ABCDEF";
    // The limit of 15 lets the whole text into the edit, but the field takes only its first 11
    // characters, so what is shown and what is stored differ.
    QTest::newRow("limite maior que o campo") << "C_US_TELEFONE" << 15 << "(021)2345-67890" << "(021)2345-67890"
                                              << "(021)2345-6";
    QTest::newRow("limite menor que o campo") << "C_US_NOME" << 5 << "ABCDEFGH" << "ABCDE" << "ABCDE";
}

void TstControles::editLimite()
{
    QFETCH(QString, campo);
    QFETCH(int, limite);
    QFETCH(QString, digitado);
    QFETCH(QString, mostrado);
    QFETCH(QString, gravado);
    db::Table* lab = m_dm->Tbl_cadlab;
    Janela j;
    auto* e = j.add(new DBEdit);
    e->setMaxChars(limite);
    e->setDataSource(lab, campo);
    j.mostra();
    novoLab(lab, "0012345");
    QTest::keyClicks(e, digitado);
    QCOMPARE(e->text(), mostrado);
    QCOMPARE(lab->fieldByName(campo).asString(), gravado);
}

// Takes one edit through the states of its table: browsing, editing, cancelled, closed and opened
// again. At each one it checks both the text and whether the edit can be written.
void TstControles::editSegueRegistroEEstado()
{
    db::Table* lab = m_dm->Tbl_cadlab;
    for (const char* ups : {"0000001", "0000002"}) {
        novoLab(lab, ups);
        lab->fieldByName("C_US_NOME").setAsString(QStringLiteral("LAB %1").arg(ups));
        lab->post();
    }
    Janela j;
    auto* e = j.add(new DBEdit);
    e->setDataSource(lab, "C_US_NOME");
    j.mostra();

    lab->first();
    QCOMPARE(e->text(), QStringLiteral("LAB 0000001"));
    lab->next();
    QCOMPARE(e->text(), QStringLiteral("LAB 0000002"));

    // browsing: typing changes neither the edit nor the record
    QVERIFY(e->isReadOnly());
    QTest::keyClicks(e, "X");
    QCOMPARE(e->text(), QStringLiteral("LAB 0000002"));

    lab->edit();
    QVERIFY(!e->isReadOnly());
    // The old name is selected so that the typing replaces it instead of adding to it.
    e->selectAll();
    QTest::keyClicks(e, "OUTRO");
    QCOMPARE(valor(lab, "C_US_NOME"), QStringLiteral("OUTRO"));

    // a rule writing the field shows at once
    lab->fieldByName("C_US_NOME").setAsString("DA REGRA");
    QCOMPARE(e->text(), QStringLiteral("DA REGRA"));

    // Cancelling must bring back the stored name, dropping both the typed text and the value
    // written by code.
    lab->cancel();
    QVERIFY(e->isReadOnly());
    QCOMPARE(e->text(), QStringLiteral("LAB 0000002"));

    lab->close();
    QCOMPARE(e->text(), QString());
    QVERIFY(e->isReadOnly());
    lab->open();
    // Opening starts at the first record, so the edit shows the first name and not the one it
    // stood on before closing.
    QCOMPARE(e->text(), QStringLiteral("LAB 0000001"));
}

// ---------------------------------------------------------------- DBRadioGroup

namespace {
// The position of an option and its code differ by one: option 0 stores "1" and option 1 stores
// "2". Positions are what currentIndex() and option() use, codes are what the field holds.
DBRadioGroup* grupoTipo(Janela& j, db::Dataset* d)
{
    auto* g = j.add(new DBRadioGroup(QStringLiteral("Tipo de Prestador")));
    g->addOption(QStringLiteral("Público"), "1");
    g->addOption(QStringLiteral("Privado"), "2");
    g->setDataSource(d, "C_US_TIPOP");
    return g;
}
// Clicks near the left edge, on the round mark. In a layout the button can be wider than its
// label, and a click in the middle could then fall outside the part that reacts.
void clicaOpcao(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
} // namespace

// Whatever is not the code of an option, be it NULL, "0" or "7", leaves the group without a
// choice, which is index -1.
void TstControles::radioMostraCodigo_data()
{
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<int>("escolhida");
    QTest::newRow("nulo") << "" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("codigo desconhecido") << "7" << -1;
    QTest::newRow("publico") << "1" << 0;
    QTest::newRow("privado") << "2" << 1;
}

// With no option chosen, value() gives "0" whatever the field holds: a stored "7" shows as index
// -1 and value "0".
void TstControles::radioMostraCodigo()
{
    QFETCH(QString, gravado);
    QFETCH(int, escolhida);
    db::Table* lab = m_dm->Tbl_cadlab;
    novoLab(lab, "0000001");
    lab->fieldByName("C_US_TIPOP").setAsString(gravado);
    lab->post();
    // another record first, so that showing the stored one is a change
    novoLab(lab, "0000000");
    lab->fieldByName("C_US_TIPOP").setAsString("1");
    lab->post();

    Janela j;
    auto* g = grupoTipo(j, lab);
    // The group was bound while the table stood on the second record, whose choice is option 0.
    // Only now does it move to the one under test, so a group that failed to follow would keep
    // index 0.
    QVERIFY(lab->locate({"C_US_UPS"}, {"0000001"}));
    QCOMPARE(g->currentIndex(), escolhida);
    QCOMPARE(g->value(), escolhida < 0 ? QStringLiteral("0") : gravado);
}

// The callback given to setStore() works beside the bound field and does not replace it: both
// receive each click.
void TstControles::radioGravaEscolha()
{
    db::Table* lab = m_dm->Tbl_cadlab;
    Janela j;
    auto* g = grupoTipo(j, lab);
    QStringList chamadas;
    g->setStore([&](const QString& v) { chamadas << v; });
    j.mostra();

    novoLab(lab, "0000001");
    QCOMPARE(g->currentIndex(), -1);
    clicaOpcao(g->option(1));
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("2"));
    clicaOpcao(g->option(0));
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("1"));
    // the store callback still hears every choice
    QCOMPARE(chamadas, (QStringList{"2", "1"}));

    // Clearing writes "0" into the field; it does not go back to NULL.
    g->clear();
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("0"));
}

// While the table is browsing, the click, the keys and clear() are all tried, and none may change
// the group or the field or emit valueChanged.
void TstControles::radioSomenteLeituraForaDeEdicao()
{
    db::Table* lab = m_dm->Tbl_cadlab;
    novoLab(lab, "0000001");
    lab->fieldByName("C_US_TIPOP").setAsString("1");
    lab->post();
    Janela j;
    auto* g = grupoTipo(j, lab);
    j.mostra();
    QSignalSpy mudou(g, &DBRadioGroup::valueChanged);

    clicaOpcao(g->option(1));
    g->option(0)->setFocus();
    QTest::keyClick(g->option(0), Qt::Key_Down);
    QTest::keyClick(g->option(0), Qt::Key_Space);
    g->clear();
    QCOMPARE(g->value(), QStringLiteral("1"));
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("1"));
    QCOMPARE(mudou.size(), 0);

    // The same click as before now stores its code, so it was the state of the table that held it
    // back.
    lab->edit();
    clicaOpcao(g->option(1));
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("2"));
}

void TstControles::focaRadioVinculado()
{
    db::Table* lab = m_dm->Tbl_cadlab;
    Janela j;
    auto* antes = j.add(new DBEdit);
    antes->setDataSource(lab, "C_US_NOME");
    auto* g = grupoTipo(j, lab);
    // Foca_Radio() acts only through this signal, which hands it the reason for the focus.
    connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio(g, r); });
    j.mostra();

    novoLab(lab, "0000001");
    QVERIFY(nulo(lab, "C_US_TIPOP"));
    antes->setFocus();
    // A real Tab key from the edit before the group, so that the group is entered as it would be
    // from the keyboard.
    QTest::keyClick(antes, Qt::Key_Tab);
    // entering with no choice: first option focused, none chosen, "0" stored
    QCOMPARE(QApplication::focusWidget(), g->option(0));
    QCOMPARE(g->currentIndex(), -1);
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("0"));

    // entering with a choice focuses the chosen option and stores nothing
    lab->fieldByName("C_US_TIPOP").setAsString("2");
    // The focus is still inside the group, so it goes back to the edit first; otherwise there
    // would be no second entry.
    antes->setFocus();
    QTest::keyClick(antes, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), g->option(1));
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("2"));
}

// The option passed in is not the chosen one. The whole group is cleared all the same, "0" is
// stored, and the focus lands on the option that was passed.
void TstControles::alternaRadioVinculado()
{
    db::Table* lab = m_dm->Tbl_cadlab;
    novoLab(lab, "0000001");
    lab->fieldByName("C_US_TIPOP").setAsString("2");
    Janela j;
    auto* g = grupoTipo(j, lab);
    j.mostra();
    QCOMPARE(g->currentIndex(), 1);
    Alterna_Radio(g->option(0));
    QCOMPARE(g->currentIndex(), -1);
    QCOMPARE(valor(lab, "C_US_TIPOP"), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), g->option(0));
}

// ---------------------------------------------------------------- DBCheckBox

void TstControles::checkGrava_data()
{
    // Empty values tell checkGrava() to leave the control's defaults alone, which are "3" for
    // checked and "0" for unchecked. One click ends checked, two end unchecked.
    QTest::addColumn<QString>("marcado");
    QTest::addColumn<QString>("desmarcado");
    QTest::addColumn<int>("cliques");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("marcar grava 3") << "" << "" << 1 << "3";
    QTest::newRow("desmarcar grava 0") << "" << "" << 2 << "0";
    QTest::newRow("valores proprios marcado") << "S" << "N" << 1 << "S";
    QTest::newRow("valores proprios desmarcado") << "S" << "N" << 2 << "N";
}

void TstControles::checkGrava()
{
    QFETCH(QString, marcado);
    QFETCH(QString, desmarcado);
    QFETCH(int, cliques);
    QFETCH(QString, gravado);
    db::Table* cit = m_dm->TBL_citocolo;
    Janela j;
    auto* c = j.add(new DBCheckBox(QStringLiteral("Dentro dos limites da normalidade")));
    // Values of its own are set before the field is bound, so the box never reads the field with
    // the default pair.
    if (!marcado.isEmpty())
        c->setValues(marcado, desmarcado);
    c->setDataSource(cit, "C_RES_NORM");
    j.mostra();
    cit->append();
    for (int i = 0; i < cliques; ++i)
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    QCOMPARE(valor(cit, "C_RES_NORM"), gravado);
}

// Only "3" counts as checked. A "1" is not taken for yes and shows unchecked, like "0" and NULL.
void TstControles::checkMostra_data()
{
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<bool>("marcada");
    QTest::newRow("3 marcada") << "3" << true;
    QTest::newRow("0 desmarcada") << "0" << false;
    QTest::newRow("nulo desmarcada") << "" << false;
    QTest::newRow("1 desmarcada") << "1" << false;
}

// The control is never shown: following the field needs no window, only the binding.
void TstControles::checkMostra()
{
    QFETCH(QString, gravado);
    QFETCH(bool, marcada);
    db::Table* cit = m_dm->TBL_citocolo;
    DBCheckBox c;
    c.setDataSource(cit, "C_RES_NORM");
    cit->append();
    cit->fieldByName("C_RES_NORM").setAsString(marcada ? "0" : "3"); // the opposite first
    cit->fieldByName("C_RES_NORM").setAsString(gravado);
    QCOMPARE(c.isChecked(), marcada);
    // This matters for "1" and NULL, which show unchecked: writing the state back would turn them
    // into "0".
    QCOMPARE(valor(cit, "C_RES_NORM"), gravado); // showing wrote nothing back
}

// Checks the rule of exclusive boxes down to the fields: checking the third clears the other two
// in the record as well as on the screen.
void TstControles::exclusivoCheckGravaCampos()
{
    db::Table* cit = m_dm->TBL_citocolo;
    Janela j;
    auto* grupo = j.add(new QGroupBox(QStringLiteral("Microbiologia")));
    auto* gl = new QVBoxLayout(grupo);
    QList<DBCheckBox*> caixas;
    for (const char* f : {"C_MIC_LACT", "C_MIC_COCO", "C_MIC_BACI"}) {
        caixas << new DBCheckBox(QString::fromLatin1(f), grupo);
        caixas.last()->setDataSource(cit, QString::fromLatin1(f));
        gl->addWidget(caixas.last());
    }
    // Connected to clicked, which Qt emits for the user's action and not for setChecked(), so
    // boxes changed by code do not call the rule again.
    connect(caixas[2], &QCheckBox::clicked, grupo, [grupo] { Exclusivo_Check(grupo, 2, 99); });
    j.mostra();

    cit->append();
    // Both other fields start as "3", so that the "0" expected later is a real change.
    cit->fieldByName("C_MIC_LACT").setAsString("3");
    cit->fieldByName("C_MIC_COCO").setAsString("3");
    QTest::mouseClick(caixas[2], Qt::LeftButton, {}, QPoint(6, caixas[2]->height() / 2));
    QCOMPARE(valor(cit, "C_MIC_BACI"), QStringLiteral("3"));
    QCOMPARE(valor(cit, "C_MIC_LACT"), QStringLiteral("0"));
    QCOMPARE(valor(cit, "C_MIC_COCO"), QStringLiteral("0"));
    QVERIFY(!caixas[0]->isEnabled());
    // Still true, because the box that was clicked remains checked.
    QVERIFY(Algum_Check(grupo));
}

// ---------------------------------------------------------------- DBLookupCombo

void TstControles::lookupGravaChaveDoNomeEscolhido()
{
    // Two sources meet in this control: the municipalities supply the entries, with C_IBGE as key
    // and C_NOME as text, and the provider record receives the chosen key.
    db::Table* lab = m_dm->Tbl_cadlab;
    Janela j;
    auto* l = j.add(new DBLookupCombo);
    l->setListSource(m_dm->Tbl_municipio, "C_IBGE", "C_NOME");
    l->setDataSource(lab, "C_IBGE");
    j.mostra();

    novoLab(lab, "0000001");
    // Limits the list to state 33, so that the three letters typed next lead to Niterói, key
    // 3303302.
    m_dm->Filtra_Municipios("33");
    l->setFocus();
    QTest::keyClicks(l, "Nit");
    QCOMPARE(l->displayText(), QStringLiteral("Niterói"));
    QCOMPARE(valor(lab, "C_IBGE"), QStringLiteral("3303302"));

    // read-only while browsing: keys choose nothing
    lab->post();
    QVERIFY(lab->locate({"C_US_UPS"}, {"0000001"}));
    QCOMPARE(l->displayText(), QStringLiteral("Niterói"));
    QTest::keyClicks(l, "Nov");
    QCOMPARE(l->displayText(), QStringLiteral("Niterói"));
    QCOMPARE(valor(lab, "C_IBGE"), QStringLiteral("3303302"));
}

// The list is read from the table and must follow its filter: 5570 entries without one, 92 for
// state 33 and one for state 53.
void TstControles::lookupSegueFiltroDaFonte()
{
    db::Table* mun = m_dm->Tbl_municipio;
    DBLookupCombo l;
    l.setListSource(mun, "C_IBGE", "C_NOME");
    const int todos = l.count();
    QCOMPARE(todos, 5570);

    m_dm->Filtra_Municipios("33");
    // Asked for straight after the filter changes, with no event loop in between: keys() has to
    // give the new list, not the one read earlier.
    const QStringList chaves = l.keys();
    QCOMPARE(chaves.size(), 92);
    for (const QString& k : chaves)
        QVERIFY2(k.startsWith("33"), qPrintable(k));
    QCOMPARE(l.count(), 92);

    // the same after the event loop ran the deferred reading
    m_dm->Filtra_Municipios("53");
    // Runs the event loop until the count is right or the time is up, since count() is the first
    // thing asked after this filter.
    QTRY_COMPARE(l.count(), 1);
    QCOMPARE(l.itemText(0), QStringLiteral("Brasília"));

    mun->setFiltered(false);
    QCOMPARE(l.keys().size(), todos);
}

// A key without an entry is a matter of display only. With the list limited to state 35, the key
// 3303302 shows nothing, but the record keeps it.
void TstControles::lookupSemEntradaParaAChave()
{
    db::Table* lab = m_dm->Tbl_cadlab;
    DBLookupCombo l;
    l.setListSource(m_dm->Tbl_municipio, "C_IBGE", "C_NOME");
    l.setDataSource(lab, "C_IBGE");
    novoLab(lab, "0000001");
    lab->fieldByName("C_IBGE").setAsString("3303302");
    QCOMPARE(l.displayText(), QStringLiteral("Niterói"));

    // a key that the (filtered) list lacks shows nothing: the list is empty
    m_dm->Filtra_Municipios("35");
    QCOMPARE(l.displayText(), QString());
    QCOMPARE(l.keyValue(), QString());
    QCOMPARE(valor(lab, "C_IBGE"), QStringLiteral("3303302"));

    // The field is emptied before the filter goes, otherwise the key would find Niterói again in
    // the full list.
    lab->fieldByName("C_IBGE").setAsString("");
    m_dm->Tbl_municipio->setFiltered(false);
    QCOMPARE(l.displayText(), QString());
}

// This lookup has no data source of its own. With setMovesSource(true) a choice moves the list
// table to the chosen record, and other controls on that table follow.
void TstControles::lookupSoltoMoveAFonte()
{
    db::Table* est = m_dm->Tbl_Estado;
    Janela j;
    auto* l = j.add(new DBLookupCombo);
    l->setListSource(est, "C_CUF", "C_UF");
    l->setMovesSource(true);
    auto* nome = j.add(new DBEdit);
    nome->setDataSource(est, "C_UFDesc");
    j.mostra();
    QSignalSpy escolhida(l, &DBLookupCombo::keyChosen);

    // Choosing by code emits nothing: the spy is already listening, and the two signals counted
    // below are those of the two typed letters.
    l->setKeyValue("33");
    QCOMPARE(l->displayText(), QStringLiteral("RJ"));
    l->setFocus();
    QTest::keyClicks(l, "SP");
    QCOMPARE(l->keyValue(), QStringLiteral("35"));
    // each key typed chooses an entry ("S" the first state with S, then "SP")
    QCOMPARE(escolhida.size(), 2);
    QCOMPARE(escolhida.last().at(0).toString(), QStringLiteral("35"));
    // the source stands on the chosen record, so the edit over it shows it
    QCOMPARE(valor(est, "C_CUF"), QStringLiteral("35"));
    QCOMPARE(nome->text(), valor(est, "C_UFDesc"));
    QVERIFY(!nome->text().isEmpty());
}

// ---------------------------------------------------------------- DBDateEdit

void TstControles::dataDigitada_data()
{
    // Dates are typed day, month, year and stored as year-month-day, so 15032024 becomes
    // 2024-03-15. Text that makes no date, such as 31022024 or the unfinished 1503, stores NULL.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado"); // stored text; "" for NULL
    QTest::newRow("data completa") << "15032024" << "2024-03-15";
    QTest::newRow("com barras") << "01/12/1970" << "1970-12-01";
    QTest::newRow("incompleta") << "1503" << "";
    QTest::newRow("dia impossivel") << "31022024" << "";
    QTest::newRow("mes impossivel") << "01132024" << "";
    QTest::newRow("em branco") << "" << "";
}

void TstControles::dataDigitada()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    db::Table* pac = m_dm->Tbl_cadpac;
    Janela j;
    auto* d = j.add(new DBDateEdit);
    d->setDataSource(pac, "D_ID_DTNASC");
    j.mostra();
    pac->append();
    // The field starts with a valid date, so NULL at the end proves that bad input removes the old
    // value instead of leaving it in place.
    pac->fieldByName("D_ID_DTNASC").setAsDate(QDate(1999, 9, 9));
    d->lineEdit()->selectAll();
    // Empties the edit before typing. In the row with nothing to type, this deletion alone has to
    // make the field NULL.
    QTest::keyClick(d->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(d->lineEdit(), digitado);
    const db::Field f = pac->fieldByName("D_ID_DTNASC");
    QCOMPARE(f.isNull(), gravado.isEmpty());
    // Compares the raw value of the field, not the text the edit shows.
    QCOMPARE(f.value().toString(), gravado);
}

// While browsing, the date is shown but neither the text nor the calendar button can be used.
// After edit() a field cleared by code shows as blank, date() is invalid and the text can be
// written again.
void TstControles::dataMostraGravada()
{
    db::Table* pac = m_dm->Tbl_cadpac;
    pac->append();
    pac->fieldByName("C_UPS").setAsString("0000001");
    pac->fieldByName("C_EXAME").setAsString("1");
    pac->fieldByName("C_TIPO").setAsString("3");
    pac->fieldByName("D_ID_DTNASC").setAsDate(QDate(1980, 2, 29));
    pac->post();
    DBDateEdit d;
    d.setDataSource(pac, "D_ID_DTNASC");
    QCOMPARE(d.lineEdit()->text(), QStringLiteral("29/02/1980"));
    QCOMPARE(d.date(), QDate(1980, 2, 29));
    QVERIFY(d.lineEdit()->isReadOnly());
    QVERIFY(!d.calendarButton()->isEnabled());

    pac->edit();
    pac->fieldByName("D_ID_DTNASC").clear();
    QVERIFY(d.isBlank());
    QVERIFY(!d.date().isValid());
    QVERIFY(!d.lineEdit()->isReadOnly());
}

void TstControles::dataPeloCalendario()
{
    // Today has to be known, since a blank field opens the calendar on it: 15/03/2024.
    Clock::fixar(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    db::Table* pac = m_dm->Tbl_cadpac;
    Janela j;
    auto* d = j.add(new DBDateEdit);
    d->setDataSource(pac, "D_ID_DTNASC");
    j.mostra();
    pac->append();
    QSignalSpy escolhida(d, &DBDateEdit::calendarPicked);

    // blank: the calendar opens on today
    QTest::mouseClick(d->calendarButton(), Qt::LeftButton);
    QVERIFY(d->calendarVisible());
    QCOMPARE(d->calendar()->selectedDate(), QDate(2024, 3, 15));
    // The keys go to whatever took the focus when the calendar opened, as they would for a user.
    // The check for null also proves that something did.
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco);
    QTest::keyClick(foco, Qt::Key_Right);
    // Right moved the selection by one day and Return takes it, so 16/03/2024 reaches the text,
    // the field and the signal together.
    QTest::keyClick(foco, Qt::Key_Return);
    QVERIFY(!d->calendarVisible());
    QCOMPARE(d->lineEdit()->text(), QStringLiteral("16/03/2024"));
    QCOMPARE(pac->fieldByName("D_ID_DTNASC").value().toString(), QStringLiteral("2024-03-16"));
    QCOMPARE(escolhida.size(), 1);

    // F4 from the text opens it on the date typed; Esc closes it, keeping the date
    d->lineEdit()->setFocus();
    QTest::keyClick(d->lineEdit(), Qt::Key_F4);
    QVERIFY(d->calendarVisible());
    QCOMPARE(d->calendar()->selectedDate(), QDate(2024, 3, 16));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!d->calendarVisible());
    QCOMPARE(pac->fieldByName("D_ID_DTNASC").value().toString(), QStringLiteral("2024-03-16"));
    Clock::liberar();
}

// ---------------------------------------------------------------- DBGrid

namespace {
// The rows go in out of order by key, so a sorted result can only come from the query. BETA has no
// CNPJ, to show an empty value in a masked column.
void tresLabs(db::Table* lab)
{
    const char* dados[][3] = {{"0000003", "12345678000190", "GAMA"},
                              {"0000001", "11222333000181", "ALFA"},
                              {"0000002", "", "BETA"}};
    for (const auto& d : dados) {
        novoLab(lab, d[0]);
        lab->fieldByName("C_US_CGC").setAsString(d[1]);
        lab->fieldByName("C_US_NOME").setAsString(d[2]);
        lab->post();
    }
}

// The query is found by name in the data module and several tests use the same one, so it is
// closed before it gets a new statement. The caller receives it open on the first row.
db::Query* listaLabs(TDm_ZENTRA& dm)
{
    db::Query* q = dm.consulta("Qry_Pesq_cadlab");
    q->close();
    q->setSql("SELECT C_US_UPS, C_US_CGC, C_US_NOME FROM CadLab ORDER BY C_US_UPS");
    q->open();
    return q;
}

// The CNPJ column has a mask that affects only what is shown. The other columns show the stored
// text.
QList<GridColumn> colunasLabs()
{
    return {{"C_US_UPS", QStringLiteral("Código UPS"), 80, Qt::AlignRight | Qt::AlignVCenter, {}, {}},
            {"C_US_CGC", QStringLiteral("CNPJ"), 0, Qt::AlignLeft | Qt::AlignVCenter, "99.999.999/9999-99;0;_", {}},
            {"C_US_NOME", QStringLiteral("Nome"), 0, Qt::AlignLeft | Qt::AlignVCenter, {}, {}}};
}
} // namespace

void TstControles::gridMostraConsulta()
{
    tresLabs(m_dm->Tbl_cadlab);
    DBGrid g;
    g.setColumns(colunasLabs());
    db::Query* q = listaLabs(*m_dm);
    g.setDataset(q);
    // Cells are read from the model, so the grid need not be shown.
    QAbstractItemModel* m = g.model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código UPS"));
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cel;
        for (int c = 0; c < m->columnCount(); ++c)
            cel << m->index(r, c).data().toString();
        linhas << cel.join('|');
    }
    // The rows come ordered by code, the CNPJ is masked, and the missing one gives an empty cell,
    // not a mask full of blanks.
    QCOMPARE(linhas, (QStringList{"0000001|11.222.333/0001-81|ALFA", "0000002||BETA",
                                  "0000003|12.345.678/0001-90|GAMA"}));
    QCOMPARE(m->index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(g.columnWidth(0), 80);

    // run again with another statement: the grid reads the new rows
    q->close();
    // Closing the query empties the grid at once, without setDataset() being called again.
    QCOMPARE(m->rowCount(), 0);
    q->setSql("SELECT C_US_UPS, C_US_CGC, C_US_NOME FROM CadLab WHERE C_US_NOME = :n");
    // The value is set after the statement that names it and before the query opens.
    q->setParam("n", "BETA");
    q->open();
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("BETA"));
}

// One direction of the link, from the query to the grid: moving the record selects its row. Two
// steps lead to row 2, and locating BETA leads back to row 1.
void TstControles::gridSegueRegistro()
{
    tresLabs(m_dm->Tbl_cadlab);
    DBGrid g;
    g.setColumns(colunasLabs());
    db::Query* q = listaLabs(*m_dm);
    g.setDataset(q);
    QCOMPARE(g.currentIndex().row(), 0);
    q->next();
    q->next();
    QCOMPARE(g.currentIndex().row(), 2);
    QVERIFY(q->locate({"C_US_NOME"}, {"BETA"}));
    QCOMPARE(g.currentIndex().row(), 1);
    QVERIFY(g.selectionModel()->isRowSelected(1, {}));
}

// The other direction, from the grid to the query: a click or an arrow key moves the record, and
// each emits rowChosen with the row, counted from zero.
void TstControles::gridMoveRegistro()
{
    tresLabs(m_dm->Tbl_cadlab);
    Janela j;
    auto* g = j.add(new DBGrid);
    g->setColumns(colunasLabs());
    db::Query* q = listaLabs(*m_dm);
    g->setDataset(q);
    j.mostra();
    QSignalSpy escolhida(g, &DBGrid::rowChosen);

    const QRect r = g->visualRect(g->model()->index(2, 2));
    // Sent to the viewport, because that is the widget on which an item view draws its cells and
    // takes the mouse. The rectangle above is in the same coordinates.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(valor(q, "C_US_NOME"), QStringLiteral("GAMA"));
    QCOMPARE(escolhida.size(), 1);
    QCOMPARE(escolhida.at(0).at(0).toInt(), 2);

    g->setFocus();
    QTest::keyClick(g, Qt::Key_Up);
    QCOMPARE(valor(q, "C_US_NOME"), QStringLiteral("BETA"));
    QCOMPARE(escolhida.size(), 2);
    QCOMPARE(escolhida.at(1).at(0).toInt(), 1);
}

void TstControles::gridConsultaEmJanelas()
{
    // a query read in windows: the grid shows the rows read so far, asks for
    // more as it needs them, and follows the record when the cursor itself
    // reads on
    tresLabs(m_dm->Tbl_cadlab);
    // With three rows and windows of two, opening reads ALFA and BETA and leaves GAMA for later,
    // the smallest case with something still to fetch.
    DBGrid g;
    g.setColumns(colunasLabs());
    db::Query* q = m_dm->consulta("Qry_Pesq_cadlab");
    q->close();
    // Set while the query is closed, so that it counts from the next open().
    q->setFetchSize(2);
    q->setSql("SELECT C_US_UPS, C_US_CGC, C_US_NOME FROM CadLab ORDER BY C_US_UPS");
    q->open();
    g.setDataset(q);
    QAbstractItemModel* m = g.model();
    QCOMPARE(m->rowCount(), 2);
    QVERIFY(m->canFetchMore({}));
    q->next();
    q->next(); // the third row is read by the cursor
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->index(2, 2).data().toString(), QStringLiteral("GAMA"));
    QCOMPARE(g.currentIndex().row(), 2);
    // The cursor reached the last row by itself, so the grid has nothing left to ask for.
    QVERIFY(!m->canFetchMore({}));

    q->close();
    // Opening again starts over with two rows, so that this time the grid, not the cursor, asks
    // for the third.
    q->open();
    QCOMPARE(m->rowCount(), 2);
    m->fetchMore({});
    QCOMPARE(m->rowCount(), 3);
    QVERIFY(g.model()->index(1, 2).isValid());
    // Choosing a row that the grid fetched must move the query there, although the cursor had not
    // been on it since opening.
    g.setCurrentIndex(m->index(2, 0));
    QCOMPARE(valor(q, "C_US_NOME"), QStringLiteral("GAMA"));
    q->close();
    // The query is shared with listaLabs(), whose tests expect all three rows at once, so the
    // window size goes back to 0.
    q->setFetchSize(0);
}

QTEST_MAIN(TstControles)
#include "tst_controles.moc"
