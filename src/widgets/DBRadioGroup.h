#pragma once
#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace zentra {

namespace db {
class Dataset;
}
class FieldLink;
class InputBlocker;

// A radio group bound to one coded field: each option carries the code stored
// in the field. No option chosen means "0".
//
// Loading the field's value is setValue(); the field is written through the
// store callback when the user chooses an option and when the group is cleared.
// valueChanged is emitted whenever the value changes, however it changed.
//
// Bound to a dataset field (setDataSource), the group shows the current
// record's code (none chosen for "0", an empty field or an unknown code) and
// writes the field itself, besides calling the store callback; it cannot be
// changed unless the dataset is in edit or insert state.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    using Store = std::function<void(const QString&)>;

    explicit DBRadioGroup(QWidget* parent = nullptr);
    explicit DBRadioGroup(const QString& titulo, QWidget* parent = nullptr);

    // Adds an option at the end; options fill the columns row by row.
    QRadioButton* addOption(const QString& texto, const QString& codigo);
    int count() const { return m_botoes.size(); }
    QRadioButton* option(int i) const { return m_botoes.value(i); }
    QString code(int i) const { return m_codigos.value(i); }
    int indexOf(const QWidget* botao) const;

    void setColumns(int colunas);
    int columns() const { return m_colunas; }

    // Index of the chosen option, -1 when none.
    int currentIndex() const;
    // Code of the chosen option, "0" when none.
    QString value() const;
    // Chooses the option with this code; "0", an empty text or an unknown code
    // leaves no option chosen. Does not write the field.
    void setValue(const QString& codigo);
    // No option chosen, and "0" written to the field.
    void clear();

    void setStore(Store store) { m_store = std::move(store); }

    void setDataSource(db::Dataset* dataset, const QString& field);
    db::Dataset* dataset() const;
    QString dataField() const;
    FieldLink* link() const { return m_link; }
    // Bound, and the field cannot be written now.
    bool isReadOnly() const;

signals:
    void valueChanged(const QString& valor);
    // The focus came into the group from outside it (for Foca_Radio).
    void entered(Qt::FocusReason motivo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrar();
    void escolheNenhum();
    void grava(const QString& valor);
    void reposiciona();
    void aoClicar(int id);
    void avisaMudanca();

    QButtonGroup* m_grupo;
    QGridLayout* m_layout;
    QList<QRadioButton*> m_botoes;
    QStringList m_codigos;
    int m_colunas = 1;
    QString m_valor = QStringLiteral("0"); // last value announced
    Store m_store;
    FieldLink* m_link;
    InputBlocker* m_bloqueio;
    bool m_focoDentro = false;
};

} // namespace zentra
