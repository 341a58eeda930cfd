#pragma once
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

namespace zentra {

namespace db {
class Dataset;
}
class FieldLink;

// A date typed as "dd/mm/yyyy" through a mask, with a calendar that drops down
// from its button (or Alt+Down, F4). Bound to a date field it shows the
// current record's date and stores what is typed or picked: a valid date, or
// NULL for a blank, incomplete or impossible one. It is read-only unless the
// dataset is in edit or insert state. Unbound, date() and setDate() carry the
// date.
class DBDateEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kFormato = "dd/MM/yyyy";

    explicit DBDateEdit(QWidget* parent = nullptr);

    void setDataSource(db::Dataset* dataset, const QString& field);
    db::Dataset* dataset() const;
    QString dataField() const;
    FieldLink* link() const { return m_link; }

    // The date shown; invalid when the text is blank, incomplete or no date.
    QDate date() const;
    // Shows a date (an invalid one blanks the text); writes nothing.
    void setDate(const QDate& date);
    // The text shown, "" when nothing is typed.
    QString text() const;
    bool isBlank() const { return text().isEmpty(); }
    bool isReadOnly() const;

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* calendarButton() const { return m_botao; }
    QCalendarWidget* calendar() const { return m_calendario; }
    bool calendarVisible() const;
    void showCalendar();
    void hideCalendar();

signals:
    // The user typed or picked another date (invalid while incomplete).
    void dateChanged(const QDate& date);
    // The calendar closed after a date was picked in it.
    void calendarPicked(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrar();
    void aoEditar();
    void escolhe(const QDate& d);

    FieldLink* m_link;
    QLineEdit* m_edit;
    QToolButton* m_botao;
    QFrame* m_popup;
    QCalendarWidget* m_calendario;
};

} // namespace zentra
