// Parses and translates arbitrary text against a catalog answered from memory: every table
// name resolves to a table of the columns the sample schemas use most, every sequence to a
// sequence. Nothing is executed. Any input must translate or answer an ORA- error.
#include "engine/sql/Parser.h"
#include "engine/translate/Translator.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

engine::ColumnInfo column(const char *name, engine::OraType type, const char *typeName, int length,
                          int precision = -1, int scale = -1)
{
    engine::ColumnInfo c;
    c.name = QLatin1StringView(name);
    c.type = type;
    c.typeName = QLatin1StringView(typeName);
    c.dataLength = length;
    c.charLength = type == engine::OraType::Char || type == engine::OraType::Varchar2 ? length : 0;
    c.precision = precision;
    c.scale = scale;
    return c;
}

class MemoryResolver : public engine::Resolver
{
public:
    MemoryResolver()
    {
        using engine::OraType;
        m_columns = {column("ID", OraType::Number, "NUMBER", 22, 10, 0),
                     column("PARENT", OraType::Number, "NUMBER", 22),
                     column("NAME", OraType::Varchar2, "VARCHAR2", 40),
                     column("CODE", OraType::Char, "CHAR", 4),
                     column("AMOUNT", OraType::Number, "NUMBER", 22, 12, 2),
                     column("CREATED", OraType::Date, "DATE", 7),
                     column("STAMP", OraType::Timestamp, "TIMESTAMP(6)", 11),
                     column("DATA", OraType::Raw, "RAW", 16),
                     column("EMPLOYEE_ID", OraType::Number, "NUMBER", 22, 6, 0),
                     column("DEPARTMENT_ID", OraType::Number, "NUMBER", 22, 4, 0),
                     column("MANAGER_ID", OraType::Number, "NUMBER", 22, 6, 0),
                     column("LAST_NAME", OraType::Varchar2, "VARCHAR2", 25),
                     column("SALARY", OraType::Number, "NUMBER", 22, 8, 2),
                     column("HIRE_DATE", OraType::Date, "DATE", 7),
                     column("JOB_ID", OraType::Varchar2, "VARCHAR2", 10)};
    }

    engine::Language language() const override { return engine::Language::English; }
    QString currentSchema() const override { return QStringLiteral("FUZZ"); }
    QString currentUser() const override { return QStringLiteral("FUZZ"); }
    engine::TableRef resolveTable(const QString &schema, const QString &name, engine::Privilege,
                                  int offset) override
    {
        if (name.isEmpty() || name.size() > 30)
            engine::throwOra(942, engine::Language::English, {}, offset);
        engine::TableRef t;
        t.owner = schema.isEmpty() ? currentSchema() : schema;
        t.name = name;
        t.kind = QStringLiteral("TABLE");
        t.objectId = 100 + name.size();
        t.storageName = name;
        t.columns = m_columns;
        t.columnDefaults = QStringList(m_columns.size(), QString());
        return t;
    }
    engine::SequenceRef resolveSequence(const QString &schema, const QString &name, int) override
    {
        return {schema.isEmpty() ? currentSchema() : schema, name, 7};
    }

private:
    QList<engine::ColumnInfo> m_columns;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryResolver resolver;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const engine::ast::StatementPtr statement = engine::parseStatement(sql);
        engine::translate(*statement, resolver);
    } catch (const engine::OraException &) {
    }
    return 0;
}
