#pragma once

// What the query builder reads of the active worksheet: its login user and the data
// dictionary through its DictQuery. The builder has no worksheet of its own and asks
// for the active one at every read; while none is open it reads nothing.

#include "dictionary/DictStatements.h"

#include <QString>
#include <QStringList>

#include <functional>

class OraQuery;

namespace qb {

class WorksheetAccess
{
public:
    virtual ~WorksheetAccess() = default;
    // The worksheet's LoginUser: the own schema.
    virtual QString loginUser() const = 0;
    // The first field of every row of the statement, in query order: the DBA_ form
    // first, the ALL_ form when that raises; an error of the ALL_ form is thrown
    // (OraDbException).
    virtual QStringList firstColumn(const dict::DictStatement &statement) = 0;
};

// The active worksheet, or nullptr while none is open.
using WorksheetProvider = std::function<WorksheetAccess *()>;

// The access over one worksheet's dictionary query (the window points it at the
// active worksheet's DictQuery before handing it out). The query is closed after
// every read.
class DictQueryAccess : public WorksheetAccess
{
public:
    DictQueryAccess() = default;
    DictQueryAccess(OraQuery *query, const QString &loginUser) : m_query(query), m_loginUser(loginUser) {}
    void setQuery(OraQuery *query, const QString &loginUser)
    {
        m_query = query;
        m_loginUser = loginUser;
    }
    QString loginUser() const override { return m_loginUser; }
    QStringList firstColumn(const dict::DictStatement &statement) override;

private:
    OraQuery *m_query = nullptr;
    QString m_loginUser;
};

// The DATA_TYPE of a column (dict::columnDataType), empty when the dictionary has no
// such column.
QString columnDataType(WorksheetAccess &worksheet, const QString &schema, const QString &table,
                       const QString &column);

} // namespace qb
