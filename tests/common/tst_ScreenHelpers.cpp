/*
 * Checks the screen helpers for radio groups and check boxes against real Qt widgets, comparing
 * focus, selection, enabled state and field writes. Each test builds its own fixture, puts it in a
 * known state, calls one helper and reads the widgets back. In the radio tests the group's store
 * callback appends to a list, so an empty list proves that nothing was written and "0" is the
 * value written for no choice. QtTest runs a slot once for each row that the slot of the same name
 * ending in _data supplies.
 */
#include "widgets/DBRadioGroup.h"
#include "widgets/ScreenHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace zentra;

namespace {

// A window with an edit and a data-aware radio group of three options whose
// field writes are recorded.
struct TelaRadio {
    // Parent of both controls, so it deletes them; the two pointers below do not own anything.
    QWidget janela;
    QLineEdit* edit;
    DBRadioGroup* grupo;
    // Values passed to the store callback, oldest first. Tests compare the whole list, so an extra
    // write fails them as surely as a missing one.
    QStringList gravados;

    // The option values are 1, 2 and 4 while the indexes are 0, 1 and 2, so a test that mixed up
    // value and index would fail at the third option.
    TelaRadio()
    {
        auto* lay = new QVBoxLayout(&janela);
        edit = new QLineEdit(&janela);
        grupo = new DBRadioGroup(QStringLiteral("Inspeção do colo"), &janela);
        grupo->addOption(QStringLiteral("Normal"), QStringLiteral("1"));
        grupo->addOption(QStringLiteral("Ausente"), QStringLiteral("2"));
        grupo->addOption(QStringLiteral("Alterado"), QStringLiteral("4"));
        grupo->setStore([this](const QString& v) { gravados << v; });
        lay->addWidget(edit);
        lay->addWidget(grupo);
        janela.show();
        // Gives the focus a known start. focusWidget() on the window reports the last child given
        // the focus even when the window is not active, so the focus tests do not depend on the
        // window manager.
        edit->setFocus();
    }
};

// A group box with a label first (not a check box) and four check boxes; the
// states are written one character per box ("1" checked / enabled).
struct GrupoCheck {
    QGroupBox grupo;
    // In layout order, so position i here is the index the helpers receive. The group box owns the
    // boxes.
    QList<QCheckBox*> caixas;

    GrupoCheck()
    {
        auto* lay = new QVBoxLayout(&grupo);
        // Makes the first child widget something other than a check box: a helper that counted
        // children of any type would be off by one.
        lay->addWidget(new QLabel(QStringLiteral("Motivo"), &grupo));
        for (int i = 0; i < 4; ++i) {
            caixas << new QCheckBox(QStringLiteral("Opção %1").arg(i), &grupo);
            lay->addWidget(caixas.last());
        }
    }
    // Sets the states directly, without clicks. Both strings need a character for each of the four
    // boxes, since they are indexed without a length check. A box can be both checked and
    // disabled: "0010" with "0000" gives that for the third.
    void define(const QString& marcadas, const QString& habilitadas)
    {
        for (int i = 0; i < caixas.size(); ++i) {
            caixas[i]->setChecked(marcadas[i] == QLatin1Char('1'));
            caixas[i]->setEnabled(habilitadas[i] == QLatin1Char('1'));
        }
    }
    // Inverse of define for the checked state: with the second box alone checked it returns
    // "0100".
    QString marcadas() const
    {
        QString s;
        for (auto* c : caixas)
            s += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    QString habilitadas() const
    {
        QString s;
        for (auto* c : caixas)
            s += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

} // namespace

class TstScreenHelpers : public QObject {
    Q_OBJECT

private slots:
    void radioGroupValor();
    void radioGroupClique();

    void focaRadioSemEscolha();
    void focaRadioComEscolha();
    void focaRadioSemTeclado_data();
    void focaRadioSemTeclado();
    void focaRadioSimples();

    void alternaRadio();
    void alternaRadioIgnora_data();
    void alternaRadioIgnora();
    void alternaRadioPeloMouse();

    void exclusivoCheck_data();
    void exclusivoCheck();
    void algumCheck_data();
    void algumCheck();
};

void TstScreenHelpers::radioGroupValor()
{
    TelaRadio t;
    // Created after the fixture, so signals sent while the window was being built are not counted.
    QSignalSpy mudou(t.grupo, &DBRadioGroup::valueChanged);
    QCOMPARE(t.grupo->value(), QStringLiteral("0"));

    // Loading the field chooses the option but does not write the field back.
    t.grupo->setValue(QStringLiteral("4"));
    QCOMPARE(t.grupo->currentIndex(), 2);
    QCOMPARE(t.grupo->value(), QStringLiteral("4"));
    QCOMPARE(t.gravados, QStringList());

    // A value that matches no option drops the earlier choice instead of keeping it, and the group
    // then reads "0", not "9".
    t.grupo->setValue(QStringLiteral("9")); // no such option
    QCOMPARE(t.grupo->currentIndex(), -1);
    QCOMPARE(t.grupo->value(), QStringLiteral("0"));

    t.grupo->setValue(QStringLiteral("2"));
    // Unlike setValue, clear is a change to the field: it is the source of the single "0" in the
    // store below.
    t.grupo->clear();
    QCOMPARE(t.grupo->currentIndex(), -1);
    QCOMPARE(t.grupo->value(), QStringLiteral("0"));
    QCOMPARE(t.gravados, QStringList{QStringLiteral("0")});
    // Looks at the buttons themselves, because a currentIndex of -1 alone would not show that one
    // was still drawn as checked.
    for (auto* b : t.grupo->findChildren<QRadioButton*>())
        QVERIFY(!b->isChecked());

    // The signal follows loads as well as clear: "4", then "0" for the unknown 9, then "2", then
    // "0". A listener therefore hears about loads that the store never sees.
    QList<QString> valores;
    for (const auto& args : mudou)
        valores << args.at(0).toString();
    QCOMPARE(valores, (QList<QString>{"4", "0", "2", "0"}));
}

void TstScreenHelpers::radioGroupClique()
{
    TelaRadio t;
    // The click needs a window that is really on screen with its layout done, as its position is
    // taken from the button's height.
    QVERIFY(QTest::qWaitForWindowExposed(&t.janela));
    QSignalSpy mudou(t.grupo, &DBRadioGroup::valueChanged);
    QRadioButton* b = t.grupo->option(1);
    // On the indicator: the centre of a wide button may lie past its text.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    QCOMPARE(t.grupo->value(), QStringLiteral("2"));
    // A click is a user change, so unlike setValue it reaches the store, and exactly once.
    QCOMPARE(t.gravados, QStringList{QStringLiteral("2")});
    QCOMPARE(mudou.size(), 1);
    QCOMPARE(mudou.at(0).at(0).toString(), QStringLiteral("2"));
}

void TstScreenHelpers::focaRadioSemEscolha()
{
    TelaRadio t;
    // Entering by keyboard with nothing chosen puts the focus on the first option without checking
    // it, and records "0" in the field.
    Foca_Radio(t.grupo, Qt::TabFocusReason);
    QCOMPARE(t.janela.focusWidget(), t.grupo->option(0));
    QCOMPARE(t.grupo->currentIndex(), -1);
    QCOMPARE(t.grupo->value(), QStringLiteral("0"));
    QCOMPARE(t.gravados, QStringList{QStringLiteral("0")});
}

void TstScreenHelpers::focaRadioComEscolha()
{
    TelaRadio t;
    t.grupo->setValue(QStringLiteral("4"));
    // With a choice made, the focus goes to the chosen option (index 2 for value 4) rather than
    // the first, and the field is not written again.
    Foca_Radio(t.grupo, Qt::BacktabFocusReason);
    QCOMPARE(t.janela.focusWidget(), t.grupo->option(2));
    QCOMPARE(t.grupo->value(), QStringLiteral("4"));
    QCOMPARE(t.gravados, QStringList());
}

void TstScreenHelpers::focaRadioSemTeclado_data()
{
    // The reason travels as an int and is cast back to Qt::FocusReason in the test.
    QTest::addColumn<int>("motivo");
    QTest::newRow("mouse") << int(Qt::MouseFocusReason);
    QTest::newRow("outro") << int(Qt::OtherFocusReason);
    QTest::newRow("janela ativada") << int(Qt::ActiveWindowFocusReason);
}

void TstScreenHelpers::focaRadioSemTeclado()
{
    QFETCH(int, motivo);
    TelaRadio t;
    // For these reasons the helper must leave everything alone: the focus stays on the edit and
    // even the "0" that keyboard entry writes is absent.
    Foca_Radio(t.grupo, Qt::FocusReason(motivo));
    QCOMPARE(t.janela.focusWidget(), t.edit);
    QCOMPARE(t.gravados, QStringList());
}

void TstScreenHelpers::focaRadioSimples()
{
    // Uses a plain QGroupBox, so there is no store to check, just the focus and the checked state.
    QWidget janela;
    auto* lay = new QVBoxLayout(&janela);
    auto* edit = new QLineEdit(&janela);
    auto* grupo = new QGroupBox(&janela);
    auto* glay = new QVBoxLayout(grupo);
    QList<QRadioButton*> b;
    for (const char* t : {"Oculta", "Primeira visível", "Outra"}) {
        b << new QRadioButton(QString::fromUtf8(t), grupo);
        glay->addWidget(b.last());
    }
    // An explicit hide() survives the later show() of the window, which leaves b[1] as the first
    // button that can take the focus.
    b[0]->hide();
    lay->addWidget(edit);
    lay->addWidget(grupo);
    janela.show();
    edit->setFocus();

    // The mouse case comes first, while the edit still has the focus, so that an unchanged focus
    // means something.
    Foca_Radio_Simples(grupo, Qt::MouseFocusReason);
    QCOMPARE(janela.focusWidget(), edit);

    Foca_Radio_Simples(grupo, Qt::TabFocusReason);
    QCOMPARE(janela.focusWidget(), b[1]);
    for (auto* r : b)
        QVERIFY(!r->isChecked());

    // Moves the focus out of the group again, so that finding it on b[2] is the work of the next
    // call.
    edit->setFocus();
    b[2]->setChecked(true);
    Foca_Radio_Simples(grupo, Qt::TabFocusReason);
    QCOMPARE(janela.focusWidget(), b[2]);
    QVERIFY(b[2]->isChecked());
}

void TstScreenHelpers::alternaRadio()
{
    TelaRadio t;
    t.grupo->setValue(QStringLiteral("4"));
    // Any option of the group clears it, not only the chosen one.
    Alterna_Radio(t.grupo->option(1));
    // The choice was index 2 and the call named index 1. The whole group is cleared, one "0" is
    // written and the focus ends on the first option.
    QCOMPARE(t.grupo->currentIndex(), -1);
    QCOMPARE(t.grupo->value(), QStringLiteral("0"));
    QCOMPARE(t.gravados, QStringList{QStringLiteral("0")});
    QCOMPARE(t.janela.focusWidget(), t.grupo->option(0));
}

void TstScreenHelpers::alternaRadioIgnora_data()
{
    // Rows name the target because the widgets do not exist yet when the rows are built.
    QTest::addColumn<QString>("alvo");
    QTest::newRow("nada sob o mouse") << "nulo";
    QTest::newRow("a moldura do grupo") << "grupo";
    QTest::newRow("outro controle") << "edit";
    QTest::newRow("radio de grupo simples") << "simples";
}

void TstScreenHelpers::alternaRadioIgnora()
{
    QFETCH(QString, alvo);
    TelaRadio t;
    // A checked button outside any DBRadioGroup; it must stay checked even when it is the target
    // itself.
    auto* simples = new QGroupBox(&t.janela);
    auto* r = new QRadioButton(QStringLiteral("Sim"), simples);
    r->setChecked(true);
    t.grupo->setValue(QStringLiteral("2"));

    // The row "nulo" matches no branch below, so the helper receives a null pointer and must do
    // nothing.
    QWidget* w = nullptr;
    if (alvo == "grupo")
        w = t.grupo;
    else if (alvo == "edit")
        w = t.edit;
    else if (alvo == "simples")
        w = r;
    Alterna_Radio(w);

    QCOMPARE(t.grupo->value(), QStringLiteral("2"));
    QVERIFY(r->isChecked());
    QCOMPARE(t.gravados, QStringList());
    QCOMPARE(t.janela.focusWidget(), t.edit);
}

void TstScreenHelpers::alternaRadioPeloMouse()
{
    TelaRadio t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.janela));
    t.grupo->setValue(QStringLiteral("1"));
    QRadioButton* alvo = t.grupo->option(2);
    // The pointer is put on the third option while the first is chosen, so the clearing must come
    // from the group under the pointer. setPos takes screen coordinates, hence mapToGlobal.
    QCursor::setPos(alvo->mapToGlobal(alvo->rect().center()));
    // Some platforms refuse to move the pointer, and another window may cover the button; the test
    // is then skipped instead of failing.
    if (QApplication::widgetAt(QCursor::pos()) != alvo)
        QSKIP("a plataforma não posiciona o cursor");
    Alterna_Radio();
    QCOMPARE(t.grupo->value(), QStringLiteral("0"));
    QCOMPARE(t.gravados, QStringList{QStringLiteral("0")});
}

void TstScreenHelpers::exclusivoCheck_data()
{
    QTest::addColumn<QString>("marcadasAntes");
    QTest::addColumn<QString>("habilitadasAntes");
    QTest::addColumn<int>("clicada");
    // An index of 99 lies past the four boxes, which means that no box is exempt.
    QTest::addColumn<int>("isenta");
    QTest::addColumn<QString>("marcadas");
    QTest::addColumn<QString>("habilitadas");
    // marcadasAntes already shows the clicked box in its new state.
    QTest::newRow("sem isenta marca desliga todas") << "1101" << "1111" << 1 << 99 << "0100" << "0100";
    // Box 3 was just checked: box 0 loses its mark and boxes 0 to 2 are disabled, leaving "0001"
    // for both states.
    QTest::newRow("sem isenta marca a ultima") << "1001" << "1111" << 3 << 99 << "0001" << "0001";
    QTest::newRow("sem isenta desmarca religa todas") << "0000" << "0100" << 1 << 99 << "0000" << "1111";
    QTest::newRow("isenta marcada fica marcada") << "1001" << "1111" << 0 << 3 << "1001" << "1001";
    // The exempt box is spared both ways: box 3 stays unchecked but enabled, while boxes 1 and 2
    // are unchecked and disabled.
    QTest::newRow("isenta desmarcada tambem fica ligada") << "1110" << "1111" << 0 << 3 << "1000" << "1001";
    // The checked exempt box still holds the others off, so unchecking box 1 re-enables nothing.
    // In the next row no mark is left and all four come back.
    QTest::newRow("desmarca com isenta marcada nao muda") << "0001" << "0011" << 1 << 3 << "0001" << "0011";
    QTest::newRow("desmarca com isenta desmarcada religa") << "0000" << "0101" << 1 << 3 << "0000" << "1111";
    QTest::newRow("a isenta clicada marcada") << "0101" << "1111" << 3 << 3 << "0001" << "0001";
    QTest::newRow("indice sem caixa nada muda") << "1100" << "1111" << 7 << 99 << "1100" << "1111";
}

void TstScreenHelpers::exclusivoCheck()
{
    QFETCH(QString, marcadasAntes);
    QFETCH(QString, habilitadasAntes);
    QFETCH(int, clicada);
    QFETCH(int, isenta);
    QFETCH(QString, marcadas);
    QFETCH(QString, habilitadas);
    GrupoCheck g;
    g.define(marcadasAntes, habilitadasAntes);
    // Called by hand after define, in the place where a click handler would call it.
    Exclusivo_Check(&g.grupo, clicada, isenta);
    QCOMPARE(g.marcadas(), marcadas);
    QCOMPARE(g.habilitadas(), habilitadas);
}

void TstScreenHelpers::algumCheck_data()
{
    QTest::addColumn<QString>("marcadas");
    QTest::addColumn<QString>("habilitadas");
    QTest::addColumn<bool>("algum");
    QTest::newRow("nenhuma") << "0000" << "1111" << false;
    QTest::newRow("a primeira") << "1000" << "1111" << true;
    QTest::newRow("a ultima") << "0001" << "1111" << true;
    // A disabled box still counts when it is checked.
    QTest::newRow("marcada e desabilitada") << "0010" << "0000" << true;
}

void TstScreenHelpers::algumCheck()
{
    QFETCH(QString, marcadas);
    QFETCH(QString, habilitadas);
    QFETCH(bool, algum);
    GrupoCheck g;
    g.define(marcadas, habilitadas);
    QCOMPARE(Algum_Check(&g.grupo), algum);
}

// Creates the QApplication that widgets need. The .moc include follows because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(TstScreenHelpers)
#include "tst_ScreenHelpers.moc"
