#include "browser/RefObjects.h"

#include <array>

QList<RefObjR> RefObjList;

std::optional<QString> refObjKindType(int kind)
{
    static const std::array<const char *, 11> types = {"TABLE",        "INDEX",     "SEQUENCE", "VIEW",
                                                       "FUNCTION",     "PROCEDURE", "TRIGGER",  "PACKAGE",
                                                       "PACKAGE BODY", "SYNONYM",   "TYPE"};
    if (kind < 0 || kind >= int(types.size()))
        return std::nullopt;
    return QString::fromLatin1(types[size_t(kind)]);
}
