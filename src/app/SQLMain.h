#pragma once

#include <QMainWindow>

class QMdiArea;

// The main window: the MDI frame that holds one worksheet per connection.
class TfmSQLMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmSQLMain(QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return m_mdiArea; }

    // Brings the window forward when a second start of the program asks for it.
    void bringToFront();

private:
    QMdiArea *m_mdiArea = nullptr;
};

extern TfmSQLMain *fmSQLMain;
