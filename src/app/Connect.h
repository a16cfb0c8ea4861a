#pragma once

#include "app/ConnectionList.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The connection dialog: the list of named connections and the fields of the one to
// open. A new instance serves each connection; it saves the list and deletes itself
// when it closes.
class TfmConnect : public QDialog
{
    Q_OBJECT
public:
    explicit TfmConnect(QWidget *parent = nullptr);
    ~TfmConnect() override;

    // Creates the worksheet for the dialog's fields and returns it once it has
    // connected, or nullptr when the connection failed (the worksheet has then
    // reported the error and closed itself). The worksheet reads the fields below
    // while it starts. Set by the worksheet; unset, Connect says no worksheet can open.
    using WorksheetOpener = std::function<QWidget *(TfmConnect &dialog)>;
    static void setWorksheetOpener(WorksheetOpener opener);

    // The secret store behind saved passwords (the desktop's, unless replaced).
    static void setPasswordStore(std::shared_ptr<PasswordStore> store);
    static std::shared_ptr<PasswordStore> passwordStore();

    // What the worksheet reads while it starts.
    QString connectionName() const;
    QString userName() const;
    QString password() const;
    QString host() const;
    QString port() const;
    QString sid() const;
    int connectMode() const; // 0 NORMAL, 1 SYSDBA, 2 SYSOPER
    bool readOnly() const;

    // The list as it stands, in its order.
    const QList<ConnectionEntry> &entries() const { return m_entries; }
    int selectedIndex() const;

    // True once a worksheet has connected through this dialog.
    bool worksheetConnected() const { return m_connected; }

    // Handlers (also pressed programmatically: Connect at start-up with AutoConnect).
    void btnConnectClick();
    void btnAddClick();
    void btnUpdateClick();
    void btnDelClick();
    void btnUpJoinClick(int tag); // 0 up, 1 down
    void btnCancelClick();
    void SaveConnectionList();
    // The hint the list shows for the entry at index.
    QString entryHint(int index) const;

    // Controls, by their published names.
    QTreeWidget *dxOracle = nullptr;
    QToolButton *btnUpJoin = nullptr;
    QToolButton *btnDownJoin = nullptr;
    QLineEdit *dxOraName = nullptr;
    QLineEdit *dxOraUser = nullptr;
    QLineEdit *dxOraPass = nullptr;
    QLineEdit *dxOraHost = nullptr;
    QComboBox *cmbOraPort = nullptr;
    QLineEdit *dxOraSID = nullptr;
    QComboBox *cmbConnectMode = nullptr;
    QCheckBox *cbEditMode = nullptr;
    QLineEdit *dxOraRemarks = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnUpdate = nullptr;
    QPushButton *btnConnect = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Every way out (Connect, Cancel, Esc, the close box) saves the list.
    void done(int result) override;

private:
    void buildControls();
    void FormCreate();
    void FormClose();
    void fillFieldsFrom(const ConnectionEntry &entry);
    ConnectionEntry entryFromFields(bool withReadOnly) const;
    void rebuildList(int selected);
    void selectEntry(int index);
    void dxOracleChangeNode();
    void cbEditModeClick();
    bool fieldsDifferFrom(const ConnectionEntry &entry) const;
    bool existsOtherThan(const QString &name, const QString &user, int exceptIndex) const;
    bool saveList();

    QList<ConnectionEntry> m_entries;
    std::unique_ptr<ConnectionListFile> m_file;
    bool m_filling = false;
    bool m_connected = false;
    bool m_closed = false;
};

extern TfmConnect *fmConnect;

// File > Connect and the start-up without AutoConnect: a new dialog into fmConnect,
// shown modally. Returns true when a worksheet connected.
bool openConnectionDialog(QWidget *parent);
