#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

namespace zentra {

// A status bar made of fixed panels, each a text (the screens' status bars:
// the mode text, an empty panel, the key help). A width of 0 lets the panel
// take the room left; a panel of fixed width grows to show a longer text whole.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanels(QWidget* parent = nullptr);
    explicit StatusPanels(const QList<int>& widths, QWidget* parent = nullptr);

    // Panels of these widths; the texts of the panels that remain are kept.
    void setPanels(const QList<int>& widths);
    int panelCount() const { return int(m_paineis.size()); }
    QLabel* panel(int i) const { return m_paineis.value(i); }

    void setPanelText(int i, const QString& text);
    QString panelText(int i) const;

    // The mode text, in the first panel.
    void setMode(const QString& text) { setPanelText(0, text); }
    QString mode() const { return panelText(0); }

private:
    QList<QLabel*> m_paineis;
    QList<int> m_larguras;
};

} // namespace zentra
