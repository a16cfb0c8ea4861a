#pragma once

// The dependency viewer: for one subject (a schema object, a profile or a user) what
// it refers to ("参照オブジェクト") and what refers to it ("依存オブジェクト"), as two
// trees loaded from the data dictionary a level at a time, when the user opens a
// node. Ctrl+C copies both trees' first entries as a report.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <memory>

class OraQuery;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfmSQLChild;

class TfmDependency : public QDialog
{
    Q_OBJECT
public:
    // Reads DependencySubjectKind and the worksheet's selection and builds the
    // referenced tree's first level. A failed read is reported through the
    // worksheet's error handler; the window is made all the same.
    TfmDependency(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmDependency() override;

    // The window factory's maker and the main window's seventeen dependency commands.
    static void registerWindow();

    // The node record of both trees (dxObjName1 ... in dxDependency, dxObjName2 ... in
    // dxDependence); only the display text is shown.
    enum NodeColumn
    {
        dxObjName1,
        dxSchema1,
        dxName1,
        dxType1,
        dxRemarks1
    };
    enum DependentColumn
    {
        dxObjName2,
        dxSchema2,
        dxName2,
        dxType2,
        dxRemarks2
    };

    QTabWidget *pgcDependency = nullptr;
    QWidget *tabDependency = nullptr;
    QWidget *tabDependence = nullptr;
    QTreeWidget *dxDependency = nullptr;
    QTreeWidget *dxDependence = nullptr;
    QPushButton *btnClose = nullptr;
    // The 22 state images.
    QList<QIcon> ImageList1;

    bool ReferencedLoading = false;
    bool DependentsLoading = false;

    // Fills the dependent tree unless it has a node already.
    void BuildDependentTree();
    // The report of both trees on the clipboard (the dependent tree built first).
    void CopyReport();
    // The state image a node shows; -1 for none.
    int dxDependencyGetStateIndex(const QTreeWidgetItem *node) const;
    int dxDependenceGetStateIndex(const QTreeWidgetItem *node) const;

    // How the per-row look-ups of one load read the dictionary.
    enum class Lookups
    {
        WithFallback, // DBA_, then ALL_ when that raises
        DbaOnly
    };
    // Adds one result row under parent: its kind's folder (made and put in its place when
    // missing) and, unless the name is empty, the object node in it; returns the folder.
    // A TYPE row takes the type's own kind; an INDEX row is marked when it backs a
    // constraint.
    QTreeWidgetItem *AddDependencyRow(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &owner,
                                      const QString &name, const QString &kind,
                                      Lookups lookups = Lookups::WithFallback);
    // VARRAY, NESTED TABLE or OBJECT TYPE for a type (NESTED TABLE when neither types
    // view knows it).
    QString ResolveTypeKind(const QString &owner, const QString &name,
                            Lookups lookups = Lookups::WithFallback);

    void pgcDependencyChange();
    void dxDependencyExpanding(QTreeWidgetItem *node);
    void dxDependenceExpanding(QTreeWidgetItem *node);
    void btnCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Subject
    {
        QString text;
        QString owner;
        QString name;
        QString kind;
        int image = -1;
    };
    class LoadScope;

    void buildControls();
    QTreeWidget *makeTree(QWidget *page, const QString &name);
    void FormCreate();
    Subject readSubject() const;
    QTreeWidgetItem *addSubjectNode(QTreeWidget *tree, const Subject &subject);

    bool backsConstraint(const QString &owner, const QString &name, Lookups lookups);
    // Opens the auxiliary query on a look-up, falling back as lookups says.
    void openLookup(const QString &dba, const QString &all, Lookups lookups);
    // Appends the user folder "ユーザー" with one user node under parent.
    QTreeWidgetItem *appendUserFolder(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text,
                                      const QString &owner, const QString &name);
    // Opens the dependency read of an expanded node on DictQuery; false when the node
    // has no read.
    bool openReferencedRead(const QString &kind, const QString &owner, const QString &name, bool firstLevel);
    bool openDependentRead(const QString &kind, const QString &owner, const QString &name, bool firstLevel);
    // Adds DictQuery's rows under parent; the number of rows.
    int addQueryRows(QTreeWidget *tree, QTreeWidgetItem *parent, bool referenced, Lookups lookups,
                     bool expandFolders);

    int stateIndex(const QTreeWidgetItem *node) const;
    void refreshImage(QTreeWidget *tree, QTreeWidgetItem *node);
    void reportError(const std::exception &error);

    // The worksheet that opened the window: its session, dictionary query and error
    // handler serve every load.
    QPointer<TfmSQLChild> m_worksheet;
    int m_subjectKind = 0;
    // The look-up query of the running load; none between loads.
    std::unique_ptr<OraQuery> m_lookup;
};
