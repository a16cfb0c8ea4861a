#include "tools/DependencyKinds.h"

namespace dependency {

QString folderCaption(const QString &kind)
{
    return kind;
}

int folderOrder(const QString &)
{
    return 0;
}

int nodeImage(const QString &, bool)
{
    return -1;
}

ReferencedRead referencedRead(const QString &, bool)
{
    return ReferencedRead::None;
}

DependentRead dependentRead(const QString &, bool)
{
    return DependentRead::None;
}

int dependentParts(const QString &, bool)
{
    return 0;
}

QString dependencyReport(const QString &, const QList<ReportEntry> &, const QList<ReportEntry> &)
{
    return {};
}

} // namespace dependency
