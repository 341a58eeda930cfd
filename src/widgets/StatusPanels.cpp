/*
 * Builds a status bar from a row of sunken labels that mirror a list of widths, recreating the
 * labels when the widths change and carrying each text over by its index.
 */
#include "widgets/StatusPanels.h"

#include <QLabel>

namespace zentra {

StatusPanels::StatusPanels(QWidget* parent) : StatusPanels(QList<int>{0}, parent) {}

StatusPanels::StatusPanels(const QList<int>& widths, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setPanels(widths);
}

void StatusPanels::setPanels(const QList<int>& widths)
{
    QStringList textos;
    for (QLabel* l : m_paineis)
        textos << l->text();
    for (QLabel* l : m_paineis) {
        removeWidget(l);
        delete l;
    }
    m_paineis.clear();
    m_larguras = widths;
    for (int w : widths) {
        auto* l = new QLabel(this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (w > 0)
            l->setFixedWidth(w);
        addWidget(l, w > 0 ? 0 : 1);
        m_paineis << l;
        // The label has to be in the list already, since setPanelText() finds it by index; a panel
        // beyond the old count gets an empty text.
        setPanelText(int(m_paineis.size()) - 1, textos.value(int(m_paineis.size()) - 1));
    }
}

void StatusPanels::setPanelText(int i, const QString& text)
{
    QLabel* l = m_paineis.value(i);
    if (!l)
        return;
    l->setText(text);
    // a panel of fixed width grows rather than cut its text
    const int w = m_larguras.value(i);
    // With w 100, a text needing 140 sets 140, and a later one needing 60 sets 100 again.
    if (w > 0)
        l->setFixedWidth(qMax(w, l->sizeHint().width()));
}

QString StatusPanels::panelText(int i) const
{
    const QLabel* l = m_paineis.value(i);
    return l ? l->text() : QString();
}

} // namespace zentra
