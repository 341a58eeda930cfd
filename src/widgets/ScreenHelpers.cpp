/*
 * Moves focus and choices among radio buttons and check boxes for a screen's event handlers. The
 * Foca functions act only on focus that came by Tab or Backtab, and the focus they set carries a
 * different reason, so they do not answer themselves. The check box functions treat the boxes
 * inside a group as one list, addressed by position.
 */
#include "widgets/ScreenHelpers.h"

#include "widgets/DBRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QRadioButton>

namespace zentra {

namespace {

bool veioDoTeclado(Qt::FocusReason motivo)
{
    return motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason;
}

// Focus set by a helper is not itself a keyboard move, so a handler that calls
// these helpers from a focus event does not run them again.
constexpr Qt::FocusReason kMotivoProprio = Qt::OtherFocusReason;

} // namespace

void Foca_Radio(DBRadioGroup* grupo, Qt::FocusReason motivo)
{
    if (!grupo || grupo->count() == 0 || !veioDoTeclado(motivo))
        return;
    const int i = grupo->currentIndex();
    if (i >= 0) {
        grupo->option(i)->setFocus(kMotivoProprio);
        return;
    }
    grupo->option(0)->setFocus(kMotivoProprio);
    // Entering a group with no choice also writes "0" to the field, unless the group is read-only,
    // when clear does nothing.
    grupo->clear();
}

void Foca_Radio_Simples(QGroupBox* grupo, Qt::FocusReason motivo)
{
    if (!grupo || !veioDoTeclado(motivo))
        return;
    const QList<QRadioButton*> botoes = grupo->findChildren<QRadioButton*>();
    QRadioButton* primeiro = nullptr;
    for (QRadioButton* b : botoes) {
        if (b->isChecked()) {
            b->setFocus(kMotivoProprio);
            return;
        }
        // isHidden tells whether the button itself was hidden, so one that merely sits in a parent
        // not yet shown still qualifies.
        if (!primeiro && !b->isHidden())
            primeiro = b;
    }
    // Focusing a radio button does not choose it: the group stays with none.
    if (primeiro)
        primeiro->setFocus(kMotivoProprio);
}

void Alterna_Radio() { Alterna_Radio(QApplication::widgetAt(QCursor::pos())); }

void Alterna_Radio(QWidget* sobMouse)
{
    auto* botao = qobject_cast<QRadioButton*>(sobMouse);
    if (!botao)
        return;
    auto* grupo = qobject_cast<DBRadioGroup*>(botao->parentWidget());
    // Passing this test proves the group has at least one option, so option(0) below is not null.
    if (!grupo || grupo->indexOf(botao) < 0)
        return;
    grupo->clear();
    grupo->option(0)->setFocus(kMotivoProprio);
}

namespace {
// A null group gives an empty list, which the callers' range check and loop handle without a test
// of their own.
QList<QCheckBox*> caixas(QGroupBox* grupo) { return grupo ? grupo->findChildren<QCheckBox*>() : QList<QCheckBox*>(); }
} // namespace

void Exclusivo_Check(QGroupBox* grupo, int clicado, int isento)
{
    const QList<QCheckBox*> cx = caixas(grupo);
    if (clicado < 0 || clicado >= cx.size())
        return;
    QCheckBox* isenta = (isento >= 0 && isento < cx.size()) ? cx[isento] : nullptr;
    const bool marcou = cx[clicado]->isChecked();
    // While the exempt box stays ticked, unticking another one leaves the rest as they are.
    if (!marcou && isenta && isenta->isChecked())
        return;
    // With four boxes, clicado 1 and isento 3, ticking box 1 unticks and disables 0 and 2;
    // unticking it enables them again, provided box 3 is not ticked.
    for (int i = 0; i < cx.size(); ++i) {
        if (i == clicado || cx[i] == isenta)
            continue;
        if (marcou)
            cx[i]->setChecked(false);
        cx[i]->setEnabled(!marcou);
    }
}

bool Algum_Check(QGroupBox* grupo)
{
    for (QCheckBox* c : caixas(grupo)) {
        if (c->isChecked())
            return true;
    }
    return false;
}

} // namespace zentra
