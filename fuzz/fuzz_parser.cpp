// Feeds arbitrary text to the engine's SQL parser. Any input must either parse or answer an
// ORA- error; a crash, a sanitizer report or another exception is a fault.
#include "engine/sql/Parser.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        engine::parseStatement(sql);
    } catch (const engine::OraException &) {
    }
    return 0;
}
