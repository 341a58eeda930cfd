#pragma once
#include "common/EditMask.h"

#include <QLineEdit>

namespace zentra {

namespace db {
class Dataset;
}
class FieldLink;

// A line edit bound to one field of a dataset (DBEdt_ controls).
//
// The edit shows the current record's value and writes the field as the user
// types; it is read-only unless the dataset is in edit or insert state. An
// edit mask in the system's notation ("99.999-999;0;_") shapes the typing and
// decides whether the literals are stored. The upper-case option turns the
// typed letters to upper case. At most the field's width can be typed, unless
// another limit is set. Without a binding it is a plain (masked) edit whose
// storedText() gives what would be stored.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(db::Dataset* dataset, const QString& field);
    db::Dataset* dataset() const;
    QString dataField() const;
    FieldLink* link() const { return m_link; }

    void setEditMask(const QString& notation);
    const EditMask& editMask() const { return m_mask; }

    void setUpperCase(bool on);
    bool upperCase() const { return m_upper; }

    // The most characters that can be typed without a mask; 0 (the default)
    // means the field's width.
    void setMaxChars(int n);
    int maxChars() const { return m_maxChars; }

    // The text as it is (or would be) stored: through the mask when there is
    // one, otherwise the text itself.
    QString storedText() const;
    // Shows a stored value (through the mask when there is one) without
    // writing the field.
    void showStored(const QString& stored);

private:
    void mostrar();
    void aoEditar();
    void aplicaLimite();
    void aplicaMascara();

    FieldLink* m_link;
    EditMask m_mask;
    bool m_upper = false;
    int m_maxChars = 0;
};

} // namespace zentra
