#pragma once

// A designer's save as data: the statements its pure builder returns, run one at a
// time by the frame. After each statement that ran the designer folds its effect
// into its loaded copy (stepDone), so that the next build returns only what has not
// run yet: a save that failed half-way is completed, never repeated.

#include <QList>
#include <QString>

struct DesignerStep
{
    QString sql;
    // The statement creates the object the designer stands for; once it ran, the
    // designer builds as for an existing object and its existence check passes it.
    bool createsObject = false;
    bool operator==(const DesignerStep &other) const = default;
};

using DesignerSteps = QList<DesignerStep>;

// The statements joined as a preview shows them: each followed by a CRLF and an
// empty line between them.
QString previewOfSteps(const DesignerSteps &steps);
