#include "dictionary/DependencyStatements.h"

namespace dict {

QString userReferences(const QString &)
{
    return {};
}

DictStatement objectReferences(const QString &, const QString &, const QString &)
{
    return {};
}

DictStatement indexReferences(const QString &, const QString &)
{
    return {};
}

DictStatement synonymReferences(const QString &, const QString &)
{
    return {};
}

QString tablespaceDataFiles(const QString &)
{
    return {};
}

QString profileUserDependents(const QString &)
{
    return {};
}

QString userDependents(const QString &, bool)
{
    return {};
}

DictStatement objectDependents(const QString &, const QString &, const QString &, int)
{
    return {};
}

DictStatement linkSynonyms(const QString &)
{
    return {};
}

DictStatement constraintNamed(const QString &, const QString &)
{
    return {};
}

DictStatement typeCode(const QString &, const QString &)
{
    return {};
}

DictStatement collectionKind(const QString &, const QString &)
{
    return {};
}

} // namespace dict
