#pragma once

// The profile designer's sixteen limit boxes and its statement: the boxes with their
// labels, units, resources and suggested values; the texts DBA_PROFILES loads into
// them; and CREATE PROFILE with every limit, or ALTER PROFILE with the limits whose
// box no longer shows its loaded text.

#include <QList>
#include <QString>
#include <QStringList>

namespace ProfileRules {

inline constexpr int kLimitCount = 16;
// The verify function's box, whose first item is "NULL".
inline constexpr int kDifficultyBox = 13;
// PRIVATE_SGA, given in KB.
inline constexpr int kPrivateSgaBox = 7;

struct LimitBox
{
    QString name;     // the control
    QString label;    // the label before it
    QString unit;     // the unit label after it
    QString resource; // RESOURCE_NAME
    QStringList items;
};

// The sixteen boxes in the form's order (the general page's nine, then the password
// page's seven).
const QList<LimitBox> &limitBoxes();
// The box of a RESOURCE_NAME; -1 for a resource the form does not show.
int boxOfResource(const QString &resource);
// The text a box shows for a LIMIT of DBA_PROFILES.
QString loadedText(int box, const QString &limit, bool isNull);

struct ProfileDefinition
{
    bool editForm = false;
    QString name;       // the name edit's text, quotes and all
    QStringList texts;  // the sixteen boxes
    QStringList loaded; // their texts at the end of loading
};

QString profileName(const QString &typed);
// The value a box's text gives in the statement.
QString limitValue(int box, const QString &text);
// CREATE PROFILE with every clause, or in the edit form ALTER PROFILE with the changed
// ones; empty when no box changed.
QString buildStatement(const ProfileDefinition &d);

} // namespace ProfileRules
