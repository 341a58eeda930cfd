#pragma once
#include <QCheckBox>

namespace zentra {

namespace db {
class Dataset;
}
class FieldLink;
class InputBlocker;

// A check box bound to one field of a dataset: ticked stores "3", not ticked
// "0" (the result and follow-up tables' convention; other values can be set).
// It shows ticked exactly when the field holds the ticked value. Any change of
// its state, by the user or by a helper such as Exclusivo_Check, writes the
// field while the dataset is in edit or insert state; otherwise the box cannot
// be changed by the user.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& texto, QWidget* parent = nullptr);

    void setDataSource(db::Dataset* dataset, const QString& field);
    db::Dataset* dataset() const;
    QString dataField() const;
    FieldLink* link() const { return m_link; }

    void setValues(const QString& marcado, const QString& desmarcado);
    QString checkedValue() const { return m_marcado; }
    QString uncheckedValue() const { return m_desmarcado; }
    // The value the box stands for now.
    QString value() const { return isChecked() ? m_marcado : m_desmarcado; }

    bool isReadOnly() const;

private:
    void mostrar();
    void aoMudar(bool marcado);

    FieldLink* m_link;
    InputBlocker* m_bloqueio;
    QString m_marcado = QStringLiteral("3");
    QString m_desmarcado = QStringLiteral("0");
    bool m_carregando = false;
};

} // namespace zentra
