#pragma once

// SQLite text as the engine writes it, cut into tokens: quoted strings and names whole, words,
// numbers and ?N parameters whole, and every other character on its own.

#include <QString>

#include <vector>

namespace engine {

struct SqlToken
{
    qsizetype offset;
    qsizetype length;
};

std::vector<SqlToken> sqliteTokens(const QString &sql);

} // namespace engine
