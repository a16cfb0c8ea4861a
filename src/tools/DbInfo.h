#pragma once

// The database information window: the server's version lines, its initialization
// parameters and the sessions connected to it, read once through a session of the
// window's own while the window is created, and copied as text on Ctrl+C.

#include <QDialog>

class OraQuery;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class TfmSQLChild;

class TfmDbInfo : public QDialog
{
    Q_OBJECT
public:
    // Reads the three pages through a session cloned from the worksheet's and closes
    // that session again. When it cannot be opened the message is shown, nothing is
    // read and opened() is false: the window is then not to be shown.
    explicit TfmDbInfo(TfmSQLChild *worksheet, QWidget *parent = nullptr);
    ~TfmDbInfo() override;

    // The main-window command: the window for the worksheet, captioned with the
    // session's user and server (never its password), shown modally.
    static void showFor(TfmSQLChild *worksheet);
    // "データベース情報 - user@host:port:SID".
    static QString captionFor(TfmSQLChild *worksheet);

    bool opened() const { return m_opened; }
    // Whether a page is still offered (a page whose read failed is hidden).
    bool pageShown(QWidget *page) const;

    // All three pages on the clipboard, whichever is active.
    void CopyPageText();
    // The text CopyPageText puts on the clipboard.
    QString pageText() const;
    void btnCloseClick();

    // Columns of the lists.
    enum ServerInfoColumn
    {
        dxName1,
        dxValue1
    };
    enum IniParameterColumn
    {
        dxName,
        dxValue,
        dxDefault,
        dxModifiable,
        dxRemarks
    };
    enum SessionInfoColumn
    {
        dxName2,
        dxValue2,
        dxSID
    };

    QTabWidget *pgcSessionInfo = nullptr;
    QWidget *tabSeverInfo = nullptr;
    QWidget *tabIniParameter = nullptr;
    QWidget *tabSessionInfo = nullptr;
    QTreeWidget *dxServerInfo = nullptr;
    QTreeWidget *dxIniParameter = nullptr;
    QTreeWidget *dxSessionInfo = nullptr;
    QStatusBar *sbSession = nullptr;
    QLabel *sbSessionPanel = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void buildControls();
    void FormCreate(TfmSQLChild *worksheet);
    void readVersions(OraQuery &query);
    void readParameters(OraQuery &query);
    void readSessions(OraQuery &query);
    void finishSessionPage(const QString &worksheetSid);
    void hidePage(QWidget *page);

    bool m_opened = false;
};

// The window while it is shown by its command; nullptr otherwise.
extern TfmDbInfo *fmDbInfo;
