#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// The file of each SQL tab. Save writes the current tab's own file, so the text
// of one tab never lands in the file that another tab opened. A tab is known by
// its object; its entry goes when the object is destroyed.
class SqlTabFiles : public QObject
{
    Q_OBJECT
public:
    explicit SqlTabFiles(QObject *parent = nullptr);

    // The file the tab was last opened from or saved as; empty when none.
    QString fileOf(const QObject *tab) const;
    void setFile(QObject *tab, const QString &path);
    void forget(const QObject *tab);

    // What Save does for the tab: the path to overwrite, or none when the tab has
    // no file (or its file has gone) and Save must ask for a name as Save As does.
    std::optional<QString> overwriteTarget(const QObject *tab) const;

private:
    QHash<const QObject *, QString> m_files;
};

// SQL script files: written in the ANSI code page (CP932) with CR LF between lines; read as
// UTF-8 or CP932 (ScriptEncoding), and refused when valid in neither.
namespace SqlScriptFile {

// The text as the editor holds it, with LF line ends; none, with a Japanese error naming the
// line and byte, when the file is valid in neither code page.
std::optional<QString> read(const QString &path, QString *error = nullptr);
// Writes the editor's lines joined with CR LF, through a temporary file.
bool write(const QString &path, const QString &text, QString *error = nullptr);

} // namespace SqlScriptFile
