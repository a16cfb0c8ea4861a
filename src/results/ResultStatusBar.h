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

private:
    QLabel *m_panels[4] = {};
    int m_widths[4] = {};
};
