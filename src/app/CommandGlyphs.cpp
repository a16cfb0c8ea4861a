#include "app/CommandGlyphs.h"

#include "platform/Desktop.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

namespace CommandGlyphs {

QList<Entry> parse(const QString &text)
{
    QList<Entry> entries;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(blanks, Qt::SkipEmptyParts);
        if (fields.size() != 2)
            continue;
        entries.append(Entry{fields.at(0), fields.at(1)});
    }
    return entries;
}

const QList<Entry> &table()
{
    static const QList<Entry> entries = [] {
        QFile file(QStringLiteral(":/glyphs/glyphs.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return QList<Entry>();
        return parse(QString::fromUtf8(file.readAll()));
    }();
    return entries;
}

QString resourcePath(const QString &icon)
{
    return QStringLiteral(":/glyphs/") + icon + QStringLiteral(".png");
}

QIcon icon(const QString &command)
{
    static const QHash<QString, QString> byCommand = [] {
        QHash<QString, QString> map;
        for (const Entry &e : table())
            map.insert(e.command, e.icon);
        return map;
    }();
    const auto it = byCommand.constFind(command);
    if (it == byCommand.constEnd())
        return QIcon();
    const QString path = resourcePath(*it);
    if (!QFile::exists(path))
        return QIcon();
    // Decoded when first drawn: the toolbars of the hidden windows never are at start. The glyphs
    // are compiled in and each decodes (the tests read every one), so the icon is known present.
    return Desktop::deferredIcon(
        [path] {
            const QPixmap glyph(path);
            if (glyph.isNull())
                return QIcon();
            // The glyphs are grey already: the style's own greyed form of them keeps most of
            // their ink, so a disabled button looked like an enabled one. A disabled command
            // shows its glyph faint instead.
            QImage faint(glyph.size(), QImage::Format_ARGB32_Premultiplied);
            faint.setDevicePixelRatio(glyph.devicePixelRatio());
            faint.fill(Qt::transparent);
            {
                QPainter painter(&faint);
                painter.setOpacity(kDisabledOpacity);
                painter.drawPixmap(0, 0, glyph);
            }
            QIcon result;
            result.addPixmap(glyph, QIcon::Normal);
            result.addPixmap(QPixmap::fromImage(faint), QIcon::Disabled);
            return result;
        },
        true);
}

} // namespace CommandGlyphs
