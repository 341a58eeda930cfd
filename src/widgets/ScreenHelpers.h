#pragma once
#include <Qt>

class QGroupBox;
class QWidget;

namespace zentra {

class DBRadioGroup;

// Called when a data-aware radio group receives focus, with the focus event's
// reason. Only when focus came by the keyboard (Enter moves focus like Tab, so
// Tab and Backtab): the chosen option takes the focus; with none chosen the
// first option takes it, the group stays with no option chosen and "0" is
// stored in its field. A screen runs it on entering the group with
//   connect(g, &DBRadioGroup::entered, g, [g](Qt::FocusReason r) { Foca_Radio(g, r); });
void Foca_Radio(DBRadioGroup* grupo, Qt::FocusReason motivo);

// The same for a plain radio group (a group box of radio buttons) without a
// field: the chosen option, or the first visible option when none is chosen,
// takes the focus, and no option becomes chosen.
void Foca_Radio_Simples(QGroupBox* grupo, Qt::FocusReason motivo);

// The "Limpar" command of the screens' pop-up menu: the data-aware radio group
// whose option lies under the mouse pointer is cleared (no option chosen, "0"
// stored) and its first option takes the focus. Nothing happens when the
// widget under the pointer is not an option of a data-aware radio group.
void Alterna_Radio();
// The same for a given widget (the one under the pointer; on a TelaCadastro,
// widgetSobPopup(), the one under it when the pop-up menu opened).
void Alterna_Radio(QWidget* sobMouse);

// Makes the check box at `clicado` (index among the group's check boxes, in
// their order) exclusive: once checked, every other box but the exempt one is
// unchecked and disabled; once unchecked, they are enabled again, unless the
// exempt box is checked, in which case nothing changes. `isento` 99 (or any
// index with no box) means no exempt box.
void Exclusivo_Check(QGroupBox* grupo, int clicado, int isento);

// True when at least one check box of the group is checked.
bool Algum_Check(QGroupBox* grupo);

} // namespace zentra
