#pragma once
#include "data/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zentra {

// The tie between one control and one field of a dataset: the control shows
// the current record's value whenever the record, the dataset's state or the
// field itself changes, and writes the field when the user changes it. The
// field is writable only while the dataset is in edit or insert state.
//
// A dataset that is closed, or that lacks the field, leaves the control empty
// and read-only; the field is looked up by name each time, so a query whose
// columns change when it is opened again still finds it.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr);

    // Binds to `field` of `dataset`; a null dataset or an empty name unbinds.
    void bind(db::Dataset* dataset, const QString& field);
    db::Dataset* dataset() const { return m_dataset; }
    QString fieldName() const { return m_field; }

    // Bound to a dataset (open or not) by a field name.
    bool bound() const { return m_dataset && !m_field.isEmpty(); }
    // The dataset is open and holds the field.
    bool available() const;
    // The field can be written now (available, and the dataset is editing).
    bool editable() const;

    // The field of the current record, when available.
    std::optional<db::Field> field() const;
    QString asString() const; // "" when unavailable or NULL
    QDate asDate() const;     // invalid when unavailable or NULL

    // Writes the field; false (and nothing written) when it is not editable or
    // the engine refuses the value. The control's own write does not make it
    // show the value again.
    bool write(const QVariant& value);
    bool writeString(const QString& text);
    bool writeDate(const QDate& date);

signals:
    // Show the field again: another record, another state, another value, or
    // another binding.
    void changed();

private:
    void aoMudarCampo(int index);
    void avisa();

    QPointer<db::Dataset> m_dataset;
    QString m_field;
    QMetaObject::Connection m_c1, m_c2, m_c3, m_c4;
    bool m_gravando = false;
};

// Keeps the user from changing a control that has no read-only mode of its own
// (radio buttons, check boxes, lists) while a condition holds: mouse presses,
// the wheel and the keys that change a value are swallowed, while Tab, Enter
// and Esc go on as usual, so the focus still moves through the control.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    explicit InputBlocker(std::function<bool()> blocked, QObject* parent = nullptr);
    // Watches `w` (and nothing else: call it for each widget to guard).
    void watch(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_blocked;
};

} // namespace zentra
