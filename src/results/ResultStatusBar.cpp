#include "results/ResultStatusBar.h"

#include <QLabel>

ResultStatusBar::ResultStatusBar(QWidget *parent) : QWidget(parent)
{
    for (auto &panel : m_panels)
        panel = new QLabel(this);
}

QString ResultStatusBar::panelText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void ResultStatusBar::setPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setText(text);
}

int ResultStatusBar::panelWidth(int panel) const
{
    return panel >= 0 && panel < 4 ? m_panels[panel]->width() : 0;
}

void ResultStatusBar::setPanelWidth(int panel, int width)
{
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setFixedWidth(width);
}

void ResultStatusBar::fitPanelWidths(int barWidth)
{
    Q_UNUSED(barWidth);
}
