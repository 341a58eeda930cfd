#pragma once
#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace zentra {

// A radio group bound to one coded field: each option carries the code stored
// in the field. No option chosen means "0".
//
// Loading the field's value is setValue(); the field is written through the
// store callback when the user chooses an option and when the group is cleared.
// valueChanged is emitted whenever the value changes, however it changed.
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

signals:
    void valueChanged(const QString& valor);

private:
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
};

} // namespace zentra
