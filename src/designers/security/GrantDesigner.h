#pragma once

// What the user and role designers share as windows: the four grant tabs (roles,
// system privileges, object privileges through the object-privilege browser, and
// consumer-group switches), each an available list and a granted grid with the arrow
// buttons between them, the moves from one to the other with their guards and
// duplicate boxes, the check cells and the directory test of object grants. A
// designer derives from it, says what its grids hold beyond the name (the columns, a
// new row's values, its removal records) and adds the tabs to its pages in its order.

#include "designers/security/GrantRules.h"
#include "designers/security/GrantWidgets.h"
#include "objcmd/Designer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>
#include <utility>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TObjectPrivilegeBrowser;

class TfmGrantDesigner : public TfmDesigner
{
    Q_OBJECT
public:
    ~TfmGrantDesigner() override;

    // ---- the grant tabs' controls ----
    QWidget *tabRole = nullptr;
    QWidget *tabSystem = nullptr;
    QWidget *tabObject = nullptr;
    QTreeWidget *dxRoleList = nullptr;
    QPushButton *btnDownRole = nullptr;
    QPushButton *btnUpRole = nullptr;
    QTreeWidget *dxGrantRole = nullptr;
    QTreeWidget *dxPrivilegeList = nullptr;
    QPushButton *btnDownPrivs = nullptr;
    QPushButton *btnUpPrivs = nullptr;
    QTreeWidget *dxSysPrivs = nullptr;
    QTreeWidget *dxObject = nullptr;
    QTreeWidget *dxObjPrivilege = nullptr;
    QPushButton *btnDownObjPrivs = nullptr;
    QPushButton *btnUpObjPrivs = nullptr;
    QTreeWidget *dxObjPrivs = nullptr;
    QTreeWidget *dxConsumerList = nullptr;
    QPushButton *btnDownConsumer = nullptr;
    QPushButton *btnUpConsumer = nullptr;
    QTreeWidget *dxConsumerPrivs = nullptr;

    TObjectPrivilegeBrowser *browser = nullptr;
    // The owner and name of the object focused in the browser.
    QString PrivilegeOwner;
    QString PrivilegeObject;

    // ---- handlers ----
    void btnDownRoleClick();
    void btnUpRoleClick();
    void btnDownPrivsClick();
    void btnUpPrivsClick();
    void btnDownObjPrivsClick();
    void btnUpObjPrivsClick();
    void btnDownConsumerClick();
    void btnUpConsumerClick();
    void GetPrivilegeObject();
    // A check cell of a grant grid changed.
    void dxGrantRoleEdited();

protected:
    // A granted grid's columns: the headers, those from shown on hidden.
    struct GridColumns
    {
        QStringList headers;
        int shown = 0;
    };
    // What a move does to a grid of the designer beyond putting the name in or
    // taking the row out.
    struct GrantMoves
    {
        // The duplicate box's heading and the separator between its names.
        QString heading;
        QString separator;
        // Fills the other columns of a row just moved in.
        std::function<void(QTreeWidgetItem *row)> newRow;
        // Takes back the removal record of the name moved in again, its values at load
        // into the row.
        std::function<void(const QString &name, QTreeWidgetItem *row)> restore;
        // Keeps the removal record of a row moved out.
        std::function<void(QTreeWidgetItem *row)> remember;
    };
    // The moves of a grid whose rows a name keys. A loaded row moved out leaves its removal
    // record in removed (Removed holds Name, DefPrivs and the members kept names): the name
    // from nameColumn, the loaded mark from loadedColumn, each kept member from its column.
    // Moved in again, the name takes the record back: the mark and the kept values return
    // to their columns.
    template <class Removed>
    static GrantMoves namedMoves(const QString &heading, const QString &separator,
                                 std::function<void(QTreeWidgetItem *row)> newRow, QList<Removed> *removed,
                                 int nameColumn, int loadedColumn,
                                 const QList<std::pair<int, QString Removed::*>> &kept = {})
    {
        return {heading, separator, std::move(newRow),
                [=](const QString &name, QTreeWidgetItem *row) {
                    for (Removed &r : *removed)
                        if (r.Name == name) {
                            if (!r.DefPrivs.isEmpty()) {
                                row->setText(loadedColumn, GrantRules::kLoaded);
                                for (const auto &[column, member] : kept)
                                    row->setText(column, r.*member);
                            }
                            r = Removed{};
                        }
                },
                [=](QTreeWidgetItem *row) {
                    if (row->text(loadedColumn).isEmpty())
                        return;
                    Removed r;
                    r.Name = row->text(nameColumn);
                    r.DefPrivs = row->text(loadedColumn);
                    for (const auto &[column, member] : kept)
                        r.*member = row->text(column);
                    removed->append(r);
                }};
    }
    // The object grid's rows: the texts of a new one (privilege as the grid shows it,
    // owner, object and its type), the removal record taken back by privilege, owner
    // and object, and the one kept for a row moved out.
    struct ObjectMoves
    {
        std::function<QStringList(const QString &privilege, const QString &owner, const QString &object,
                                  const QString &type)>
            newRow;
        std::function<void(const QString &privilege, const QString &owner, const QString &object,
                           QTreeWidgetItem *row)>
            restore;
        std::function<void(QTreeWidgetItem *row)> remember;
    };

    TfmGrantDesigner(TfmSQLChild *worksheet, const DesignerFrame &frame, QWidget *owner);

    // Makes the four tabs with their grids and the object-privilege browser and wires
    // their buttons; the designer adds the tabs to its pages. The consumer tab is
    // returned, as the designers keep it under names of their own.
    QWidget *buildGrantTabs(const GridColumns &roles, const GridColumns &system, const GridColumns &objects,
                            const GridColumns &consumers);
    // The moves of the four grids, set by the designer before the first move.
    GrantMoves m_roleMoves;
    GrantMoves m_systemMoves;
    GrantMoves m_consumerMoves;
    ObjectMoves m_objectMoves;

    // A click on one of the columns of grid turns its "YES"/"NO" over.
    void toggleOnClick(QTreeWidget *grid, const QList<int> &columns);
    // A check the grid keeps as it is (the designer's own exceptions).
    virtual bool checkFixed(QTreeWidget *grid, int column, bool yes) const;

    // Marks the form changed (not while loading or half-loaded) and offers the save.
    void recordChange();
    // The moves of the selected names of list into grid and of the selected rows of
    // grid out, nothing in reference mode or half-loaded; names the grid holds already
    // are named in one box. The preview follows.
    void moveIn(QTreeWidget *list, QTreeWidget *grid, const GrantMoves &moves);
    void moveOut(QTreeWidget *grid, const std::function<void(QTreeWidgetItem *row)> &remember);
    // The directory test of an object grant, read once per object.
    bool isDirectory(const QString &owner, const QString &object, const QString &type) const;

private:
    void toggleCheck(QTreeWidget *grid, QTreeWidgetItem *row, int column);

    mutable grantwidgets::DirectoryTest m_directories;
};
