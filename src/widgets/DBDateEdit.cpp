/*
 * A masked date line with a drop-down calendar, bound to one dataset field. Field changes come in
 * through mostrar; typing goes out through aoEditar and a calendar choice through escolhe, and
 * both write the field if it is editable and then emit dateChanged. The event filter adds the
 * keyboard ways to open and close the calendar.
 */
#include "widgets/DBDateEdit.h"

#include "common/Clock.h"
#include "widgets/FieldLink.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

namespace zentra {

namespace {
const QString& formato()
{
    static const QString f = QString::fromLatin1(DBDateEdit::kFormato);
    return f;
}
} // namespace

DBDateEdit::DBDateEdit(QWidget* parent)
    : QWidget(parent),
      m_link(new FieldLink(this)),
      m_edit(new QLineEdit(this)),
      m_botao(new QToolButton(this)),
      m_popup(new QFrame(this, Qt::Popup)),
      m_calendario(new QCalendarWidget(m_popup))
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_edit);
    lay->addWidget(m_botao);

    m_edit->setInputMask(QStringLiteral("99/99/9999;_"));
    // room for the ten characters of a date and a little more
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    m_botao->setArrowType(Qt::DownArrow);
    // The button takes no focus, so clicking it does not pull the focus out of the edit.
    m_botao->setFocusPolicy(Qt::NoFocus);
    m_botao->setToolTip(QStringLiteral("Calendário"));
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    m_edit->installEventFilter(this);

    m_popup->setFrameShape(QFrame::Box);
    auto* pl = new QVBoxLayout(m_popup);
    pl->setContentsMargins(1, 1, 1, 1);
    pl->addWidget(m_calendario);
    m_calendario->setGridVisible(true);
    m_calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_calendario->setFirstDayOfWeek(Qt::Sunday);
    m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendario->installEventFilter(this);

    connect(m_link, &FieldLink::changed, this, &DBDateEdit::mostrar);
    connect(m_edit, &QLineEdit::textEdited, this, &DBDateEdit::aoEditar);
    connect(m_botao, &QToolButton::clicked, this, &DBDateEdit::showCalendar);
    // clicked reports the mouse and activated also the Enter key, so both lead to the same choice.
    connect(m_calendario, &QCalendarWidget::clicked, this, &DBDateEdit::escolhe);
    connect(m_calendario, &QCalendarWidget::activated, this, &DBDateEdit::escolhe);
}

void DBDateEdit::setDataSource(db::Dataset* dataset, const QString& field) { m_link->bind(dataset, field); }
db::Dataset* DBDateEdit::dataset() const { return m_link->dataset(); }
QString DBDateEdit::dataField() const { return m_link->fieldName(); }
bool DBDateEdit::isReadOnly() const { return m_link->bound() && !m_link->editable(); }

// With nothing typed the mask still leaves its separators, "//", so text without a digit is
// reported as empty.
QString DBDateEdit::text() const
{
    const QString t = m_edit->text();
    for (const QChar c : t)
        if (c.isDigit())
            return t;
    return QString();
}

// Text that does not parse, such as a half-typed date, gives an invalid QDate.
QDate DBDateEdit::date() const { return QDate::fromString(m_edit->text(), formato()); }

// An invalid date clears the edit. setText does not emit textEdited, so aoEditar does not run and
// showing a field never writes it back.
void DBDateEdit::setDate(const QDate& date) { m_edit->setText(date.isValid() ? date.toString(formato()) : QString()); }

void DBDateEdit::mostrar()
{
    if (!m_link->bound())
        return;
    setDate(m_link->asDate());
    const bool so = isReadOnly();
    m_edit->setReadOnly(so);
    m_botao->setEnabled(!so);
}

// Runs at each keystroke, so the link and the listeners of dateChanged also receive invalid dates
// while the user is still typing.
void DBDateEdit::aoEditar()
{
    const QDate d = date();
    if (m_link->editable())
        m_link->writeDate(d);
    emit dateChanged(d);
}

bool DBDateEdit::calendarVisible() const { return m_popup->isVisible(); }

void DBDateEdit::showCalendar()
{
    // isReadOnly is false for an unbound control, so the edit's own flag is tested as well.
    if (isReadOnly() || m_edit->isReadOnly())
        return;
    const QDate d = date();
    m_calendario->setSelectedDate(d.isValid() ? d : Clock::today());
    m_popup->adjustSize();
    QPoint p = mapToGlobal(QPoint(0, height()));
    // The popup opens below the control, or above it when it would pass the screen's bottom. With
    // the bottom at 1079, a control 24 high at y 1000 and a popup 200 high, 1024 + 200 is too low,
    // so it moves to 800. Horizontally the left edge wins if the popup is wider than the screen.
    if (const QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        if (p.y() + m_popup->height() > r.bottom())
            p.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        p.setX(qMax(r.left(), qMin(p.x(), r.right() - m_popup->width())));
    }
    m_popup->move(p);
    m_popup->show();
    m_calendario->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::hideCalendar()
{
    m_popup->hide();
    m_edit->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::escolhe(const QDate& d)
{
    hideCalendar();
    // The dataset may have left its editable state while the calendar was open; the popup still
    // closes, but the choice is dropped.
    if (isReadOnly())
        return;
    setDate(d);
    if (m_link->editable())
        m_link->writeDate(d);
    emit dateChanged(d);
    // Emitted for calendar choices only, after dateChanged, so listeners can tell a pick from
    // typing.
    emit calendarPicked(d);
}

bool DBDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == m_edit
            && (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier)))) {
            showCalendar();
            return true;
        }
        // Escape goes through hideCalendar so that the focus returns to the edit; returning true
        // stops the key from being handled further.
        if (watched == m_calendario && k->key() == Qt::Key_Escape) {
            hideCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zentra
