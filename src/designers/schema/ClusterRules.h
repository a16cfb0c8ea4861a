#pragma once

// The cluster designer's rules, free of windows and of the database: the definition read
// from the form, the CREATE CLUSTER and ALTER CLUSTER texts built from it, the key grid's
// type rules and the save step's input checks.

#include <QList>
#include <QString>

namespace ClusterRules {

// The nine types the key grid offers.
const QList<QString> &keyTypes();

// One key column as the grid holds it.
struct ClusterKey
{
    QString name; // as shown: may be enclosed in double quotes
    QString dataType;
    QString size;
    QString scale;
    bool operator==(const ClusterKey &other) const = default;
};

// The unit of the size edit.
enum SizeUnit
{
    Bytes = 0,
    KiloBytes = 1,
    MegaBytes = 2
};

struct ClusterDefinition
{
    QString schema;
    QString name;       // as typed: may be enclosed in double quotes
    QString tablespace; // empty: "<デフォルト>"
    QString size;       // as typed; empty: no SIZE clause
    int sizeUnit = Bytes;
    bool hash = false;
    bool hashExpression = false; // the expression rather than the default function
    QString expression;
    QString hashKeys;
    QList<ClusterKey> keys; // the rows above the grid's blank one
    bool operator==(const ClusterDefinition &other) const = default;
};

// A key column as the DDL writes it: the name as an identifier, a blank, the type with
// its size part.
QString keyText(const ClusterKey &key);
// The statement of create, create-like and reference mode (lines joined by CR LF, no
// terminating semicolon).
QString createStatement(const ClusterDefinition &definition);
// The edit mode's statement: the size alone.
QString alterStatement(const ClusterDefinition &definition);

// Which of size and scale a type lets the user edit.
bool sizeEditable(const QString &dataType);
bool scaleEditable(const QString &dataType);
// Size and scale after the type of a row changed from oldType to newType.
void applyTypeDefaults(ClusterKey &key, const QString &oldType);
// Size and scale of a key read from the dictionary. A national type and a key of
// character semantics show their length in characters.
void sizeFromDictionary(ClusterKey &key, const QString &dataLength, const QString &precision,
                        const QString &scale, const QString &charLength, const QString &charUsed);

// The control a refused check puts the focus on.
enum class Field
{
    None,
    Name,
    Grid,
    HashKeys,
    Expression
};

struct CheckResult
{
    QString message; // empty: passed
    Field field = Field::None;
    bool ok() const { return message.isEmpty(); }
};

// The input checks of the save in their order (name, key, hash); the privilege and the
// existence test need the database.
CheckResult checkInput(const ClusterDefinition &definition);

} // namespace ClusterRules
