#include "results/ResultStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

ResultStatusBar::ResultStatusBar(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panels take their whole share of the bar: a gap between them would push
    // the last ones over their neighbours.
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel") + QString::number(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        layout->addWidget(panel);
        m_panels[i] = panel;
        setPanelWidth(i, 50);
    }
    layout->addStretch(1);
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
    return panel >= 0 && panel < 4 ? m_widths[panel] : 0;
}

void ResultStatusBar::setPanelWidth(int panel, int width)
{
    if (panel < 0 || panel >= 4)
        return;
    m_widths[panel] = qMax(0, width);
    m_panels[panel]->setFixedWidth(m_widths[panel]);
}

void ResultStatusBar::fitPanelWidths(int barWidth)
{
    static constexpr int kPercent[4] = {31, 48, 7, 14};
    for (int i = 0; i < 4; ++i)
        setPanelWidth(i, int(qint64(barWidth) * kPercent[i] / 100));
}
