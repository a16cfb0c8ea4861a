#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The glyph of each main-window command, from the table that the build compiles into
// the resources together with the icons it names (app/CommandGlyphs.txt).
namespace CommandGlyphs {

struct Entry
{
    QString command; // "dxExecute"
    QString icon;    // "media-playback-start-symbolic"
};

// The table's lines in order; comments and blank lines are left out, and so is a
// line that is not a command and an icon name.
QList<Entry> parse(const QString &text);
// The table compiled into the program.
const QList<Entry> &table();
// The resource path of an icon of the table: ":/glyphs/<icon>.png".
QString resourcePath(const QString &icon);
// How much of a glyph a disabled command shows.
inline constexpr double kDisabledOpacity = 0.3;
// The command's glyph, faint when the command is disabled; a null icon when the table
// gives it none.
QIcon icon(const QString &command);

} // namespace CommandGlyphs
