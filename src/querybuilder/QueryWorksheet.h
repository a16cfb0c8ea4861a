#pragma once

#include <QString>
#include <QStringList>

// What the query builder needs of the active worksheet beyond its connection
// (editor/ConnectionContext.h gives the dictionary query, the login user and the SQL
// tabs' editor): the schema roots of its object tree and the statement it hands
// over. The worksheet implements it; the builder finds it through the main window's
// active MDI child each time and keeps no reference, so it outlives every worksheet.
class QueryWorksheet
{
public:
    virtual ~QueryWorksheet() = default;

    // The names of the object tree's top-level nodes in tree order, "PUBLIC" included.
    virtual QStringList objectTreeRootNames() const = 0;
    // Keeps sql in PendingSQL; the worksheet runs it in a new result tab of its
    // current SQL tab once it is active again.
    virtual void handOverQuery(const QString &sql) = 0;
};

// The active worksheet as the builder sees it; nullptr while none is open (or the
// active one is closing).
QueryWorksheet *activeQueryWorksheet();
