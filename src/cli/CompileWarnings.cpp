#include "cli/CompileWarnings.h"

#include "engine/Engine.h"
#include "sqltext/CompileWarning.h"

namespace cli {

QString compileWarningReport(engine::Session &session, const QString &statement)
{
    const QString schema = session.currentSchema();
    const sqltext::CompileTarget target = sqltext::compileTargetOf(statement, schema);
    QString out = target.warning + u'\n';
    for (const sqltext::CompiledUnit &unit : target.units) {
        std::unique_ptr<engine::Statement> q =
            session.prepare(QStringLiteral("SELECT line, position, text FROM all_errors WHERE owner = :1 AND "
                                           "name = :2 AND type = :3 ORDER BY sequence"));
        q->bind(0, unit.owner);
        q->bind(1, unit.name);
        q->bind(2, unit.type);
        q->execute();
        QList<sqltext::CompileErrorRow> rows;
        while (q->next())
            rows.append(sqltext::CompileErrorRow{q->displayText(0), q->displayText(1), q->displayText(2)});
        q->close();
        out += sqltext::compileErrorListing(unit, rows, schema);
    }
    return out;
}

} // namespace cli
