#pragma once

#include <QString>
#include <QStringList>

// The words that force an identifier into double quotes: 19 delimiter characters,
// then 752 Oracle words, in a fixed order.
const QStringList &ReservedWords();

// Whether word is in ReservedWords, in any letter case.
bool isReservedWord(const QString &word);
