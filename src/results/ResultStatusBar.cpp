#include "results/ResultStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>

// The panels are placed by hand, not by a layout: a layout would make the sum of
// their widths the bar's minimum width, and a bar that refits its panels to its
// own width on every resize could then never be made narrower again.
ResultStatusBar::ResultStatusBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel") + QString::number(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        m_panels[i] = panel;
        m_widths[i] = 50;
    }
    placePanels();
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
    placePanels();
}

void ResultStatusBar::fitPanelWidths(int barWidth)
{
    static constexpr int kPercent[4] = {31, 48, 7, 14};
    for (int i = 0; i < 4; ++i)
        m_widths[i] = qMax(0, int(qint64(barWidth) * kPercent[i] / 100));
    placePanels();
}

QSize ResultStatusBar::sizeHint() const
{
    int width = 0;
    for (int w : m_widths)
        width += w;
    return {width, barHeight()};
}

QSize ResultStatusBar::minimumSizeHint() const
{
    return {0, barHeight()};
}

void ResultStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPanelWidths(event->size().width());
}

void ResultStatusBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        placePanels();
    }
}

int ResultStatusBar::barHeight() const
{
    // One line of text in the sunken frame, whether or not the panels hold text yet.
    const QLabel *panel = m_panels[0];
    return panel->fontMetrics().height() + 2 * panel->frameWidth() + 2;
}

void ResultStatusBar::placePanels()
{
    const int height = barHeight();
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        m_panels[i]->setGeometry(left, 0, m_widths[i], height);
        left += m_widths[i];
    }
}
