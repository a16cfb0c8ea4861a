#pragma once

// The synonym designer's rules, free of windows and of the database: the object types it
// offers, the definition read from the form, the statement and the input checks.

#include <QList>
#include <QString>

namespace SynonymRules {

// An item of the object-type list and what it stands for in the dictionary.
struct ObjectType
{
    QString item;       // as the list shows it
    QString objectType; // OBJECT_TYPE
    int typeNumber;     // TYPE# of SYS.OBJ$
};
// The seven types in list order.
const QList<ObjectType> &objectTypes();
// The list index of an OBJECT_TYPE; 0 for any other value.
int typeIndex(const QString &objectType);
// The index of the synonym type, whose owners include PUBLIC.
constexpr int kSynonymTypeIndex = 3;

struct SynonymDefinition
{
    QString schema; // the owner of the synonym, or "PUBLIC"
    QString name;   // as typed: may be enclosed in double quotes
    bool remote = false;
    // Local target: the texts of the owner and object lists (as the dictionary stores them).
    QString localSchema;
    QString localObject;
    // Remote target: the link and the texts of the two edits (may be enclosed in quotes).
    QString dbLink;
    QString remoteSchema;
    QString remoteObject;
    bool operator==(const SynonymDefinition &other) const = default;
};

// The two lines of the statement, each ended by CR LF.
QString createStatement(const SynonymDefinition &definition);

// The input checks of the save after the privilege, in their order; the existence test
// needs the database. The field names the control to focus ("name" or empty).
struct CheckResult
{
    QString message;
    bool focusName = false;
    bool ok() const { return message.isEmpty(); }
};
CheckResult checkInput(const SynonymDefinition &definition);

} // namespace SynonymRules
