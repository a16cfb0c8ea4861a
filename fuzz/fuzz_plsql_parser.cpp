// libFuzzer target: any text through the PL/SQL parser, as a block and as each stored kind,
// must come back as a unit or a PLS- error, never a crash or a hang.

#include "engine/plsql/PlsqlParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const char *const kinds[] = {"BLOCK",   "TRIGGER",      "PROCEDURE", "FUNCTION",
                                        "PACKAGE", "PACKAGE BODY", "TYPE BODY"};
    const char *kind = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const engine::plsql::ParseResult r = engine::plsql::parseUnit(text, QString::fromLatin1(kind));
    if (!r.unit && !r.error)
        __builtin_trap(); // one of the two, always
    return 0;
}
