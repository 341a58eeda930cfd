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
    for (int w : widths) {
        auto* l = new QLabel(this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (w > 0)
            l->setFixedWidth(w);
        addWidget(l, w > 0 ? 0 : 1);
        l->setText(textos.value(int(m_paineis.size())));
        m_paineis << l;
    }
}

void StatusPanels::setPanelText(int i, const QString& text)
{
    if (QLabel* l = m_paineis.value(i))
        l->setText(text);
}

QString StatusPanels::panelText(int i) const
{
    const QLabel* l = m_paineis.value(i);
    return l ? l->text() : QString();
}

} // namespace zentra
