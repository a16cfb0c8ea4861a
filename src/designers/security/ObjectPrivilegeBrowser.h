#pragma once

// The object-privilege browser of the user and role designers: the tree dxObject of
// the schemas with their objects by kind, the columns of tables and views and the
// workspaces, loaded as it is opened, and beside it the list
// dxObjPrivilege of the privileges the focused node offers. The host names the two
// widgets, reads through its own query and shows the errors; the browser keeps
// PrivilegeOwner and PrivilegeObject of the focused node.

#include "objcmd/DictReader.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class TObjectPrivilegeBrowser : public QObject
{
    Q_OBJECT
public:
    // Runs one read whole; an error reaches the caller.
    using Reader = std::function<objcmd::DictRows(const QString &sql)>;
    // Shows an error of a read made on the user's expanding or focusing.
    using ErrorSink = std::function<void(const std::exception &error)>;

    // The columns of dxObject.
    enum Column
    {
        dxObjectName,
        dxObjectType // hidden
    };

    TObjectPrivilegeBrowser(QTreeWidget *dxObject, QTreeWidget *dxObjPrivilege, Reader read, ErrorSink report,
                            QObject *parent = nullptr);

    QTreeWidget *const dxObject;
    QTreeWidget *const dxObjPrivilege;

    // The owner and object (or workspace) of the focused node.
    QString PrivilegeOwner;
    QString PrivilegeObject;

    // The two roots, a schema node per name (in the order given) and the workspaces
    // (one read, whose error reaches the caller).
    void fillRoots(const QStringList &schemas);
    // Loads the children of a node not loaded yet and focuses it.
    void dxObjectExpanding(QTreeWidgetItem *node);
    // Follows the focus: PrivilegeOwner, PrivilegeObject and the privilege list.
    void dxObjectChangeNode();
    void GetPrivilegeObject();
    int dxObjectGetStateIndex(const QTreeWidgetItem *node) const;

    static int level(const QTreeWidgetItem *node);
    QTreeWidgetItem *focusedNode() const;
    // The focused privilege of dxObjPrivilege; empty when none.
    QString focusedPrivilege() const;
    // The node at the path of names from a root ("スキーマ", "SCOTT", "テーブル", "EMP").
    QTreeWidgetItem *nodeAt(const QStringList &path) const;

    // Tests only: asked before each read of the browser with its text; a non-empty
    // answer makes that read fail with it as the server's message.
    using ReadHook = std::function<QString(const QString &sql)>;
    static void setReadHook(ReadHook hook);

signals:
    // A double click on the privilege list (the user designer adds the grant).
    void privilegeActivated();

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &name, const QString &kind,
                             bool unloaded);
    objcmd::DictRows read(const QString &sql);
    void loadSchema(QTreeWidgetItem *node);
    void loadFolder(QTreeWidgetItem *node);
    void loadColumns(QTreeWidgetItem *node);
    void showImage(QTreeWidgetItem *node);

    Reader m_read;
    ErrorSink m_report;
    bool m_filling = false;
};
