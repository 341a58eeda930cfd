/*
 * Carries values between a control and one named field of a dataset, and holds back input while a
 * control must not change. Several dataset signals are reduced to one, changed, on which the
 * control reads the field again; its own edits go in through write. m_gravando is raised during a
 * write, so the signals that write sets off do not come back to the control. InputBlocker is an
 * independent event filter that asks its predicate when input arrives, so it needs no notice when
 * the condition changes.
 */
#include "widgets/FieldLink.h"

#include <QKeyEvent>
#include <QWidget>

namespace zentra {

FieldLink::FieldLink(QObject* parent) : QObject(parent) {}

void FieldLink::bind(db::Dataset* dataset, const QString& field)
{
    // Without this, a link bound a second time would still answer to the former dataset.
    for (auto* c : {&m_c1, &m_c2, &m_c3, &m_c4})
        disconnect(*c);
    // Dataset and name are kept together or not at all: if either is missing, both end up empty.
    m_dataset = field.isEmpty() ? nullptr : dataset;
    m_field = dataset ? field : QString();
    if (m_dataset) {
        m_c1 = connect(m_dataset, &db::Dataset::recordChanged, this, &FieldLink::avisa);
        m_c2 = connect(m_dataset, &db::Dataset::stateChanged, this, &FieldLink::avisa);
        m_c3 = connect(m_dataset, &db::Dataset::fieldChanged, this, &FieldLink::aoMudarCampo);
        // Qt clears the QPointer before destroyed is emitted, so listeners of changed already find
        // the link unbound.
        m_c4 = connect(m_dataset, &QObject::destroyed, this, &FieldLink::avisa);
    }
    emit changed();
}

bool FieldLink::available() const
{
    return m_dataset && m_dataset->active() && m_dataset->fieldIndex(m_field) >= 0;
}

bool FieldLink::editable() const { return available() && m_dataset->editing(); }

std::optional<db::Field> FieldLink::field() const
{
    if (!available())
        return std::nullopt;
    return m_dataset->field(m_dataset->fieldIndex(m_field));
}

QString FieldLink::asString() const
{
    const auto f = field();
    return f ? f->asString() : QString();
}

QDate FieldLink::asDate() const
{
    const auto f = field();
    return f ? f->asDate() : QDate();
}

bool FieldLink::write(const QVariant& value)
{
    auto f = field();
    if (!f || !m_dataset->editing())
        return false;
    m_gravando = true;
    bool ok = true;
    try {
        f->setValue(value);
    } catch (const db::DbError&) {
        ok = false;
    }
    m_gravando = false;
    return ok;
}

bool FieldLink::writeString(const QString& text) { return write(text); }

// An invalid date is passed on as an empty QVariant, not as a date.
bool FieldLink::writeDate(const QDate& date) { return write(date.isValid() ? QVariant(date) : QVariant()); }

void FieldLink::aoMudarCampo(int index)
{
    // Changes to the dataset's other fields are ignored; the index is looked up anew because it
    // may move when the columns change.
    if (m_gravando || !m_dataset || index != m_dataset->fieldIndex(m_field))
        return;
    emit changed();
}

void FieldLink::avisa()
{
    if (!m_gravando)
        emit changed();
}

// ---------------------------------------------------------------- InputBlocker

InputBlocker::InputBlocker(std::function<bool()> blocked, QObject* parent)
    : QObject(parent), m_blocked(std::move(blocked))
{
}

void InputBlocker::watch(QWidget* w)
{
    if (w)
        w->installEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return m_blocked();
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // These keys pass without the predicate being asked; the others, arrows and Space among
        // them, are swallowed while it holds.
        const bool passa = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter
            || k == Qt::Key_Escape || (k >= Qt::Key_F1 && k <= Qt::Key_F35);
        return !passa && m_blocked();
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace zentra
