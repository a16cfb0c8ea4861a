#pragma once

// The status bar of a result tab: four panels. Panel 0 the state message, panel 1
// the fetched row count, panel 2 the edit mark, panel 3 the elapsed time or the
// grid position.

#include <QWidget>

class QLabel;

class ResultStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit ResultStatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    int panelWidth(int panel) const;
    void setPanelWidth(int panel, int width);
    // 31 %, 48 %, 7 % and 14 % of barWidth, truncated.
    void fitPanelWidths(int barWidth);

    QSize sizeHint() const override;
    // No width of its own: the panels share whatever width the bar is given.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placePanels();
    int barHeight() const;

    QLabel *m_panels[4] = {};
    int m_widths[4] = {};
};
