#pragma once

#include <QString>
#include <QStringList>

// The XML-like form of the program's small data files (favourites, history, saved
// display conditions, saved queries): CP932 text with CR LF line ends, a fixed
// header line, every element on a line of its own, indented by TABs, and values
// written as they stand (no escaping). Files are written and read line by line,
// never through an XML parser, so that files of the older program read alike.
namespace PseudoXml {

// Line 1 of every file, whatever the code page.
QString header();

// Builds a file: the header, then elements, each indented by its nesting depth
// below the root (the root's own tags are not indented).
class Writer
{
public:
    explicit Writer(const QString &rootTag);

    // A record's start tag on a line of its own; records nest.
    void begin(const QString &tag);
    void end(const QString &tag);
    // A field on one line. A value holding line breaks runs over several lines: its
    // further lines stand as they are and the end tag follows its last character.
    void field(const QString &tag, const QString &value);

    // The whole file, root end tag included.
    QString finish();

private:
    QString m_root;
    QString m_text;
    int m_depth = 1;
};

// Single lines of the form at a nesting depth (TABs), each ended by CR LF, for
// writers that put a file together from pieces. A field's value may hold line breaks.
QString startLine(const QString &tag, int depth);
QString endLine(const QString &tag, int depth);
QString fieldLines(const QString &tag, const QString &value, int depth);

// The file's lines, without their line ends (CR LF, LF or CR LF mixed).
QStringList splitLines(const QString &text);

// A field on one line: TABs anywhere are dropped, then the start tag and the end
// tag are cut off by their lengths. The tag names are not compared; a line too
// short gives an empty value.
QString singleLineValue(QString line, const QString &tag);

// A field whose value may run over several lines, starting at lines[*index]. Its
// first line loses its TABs; later lines keep theirs. The value ends at the line
// holding the end tag or at the end of the file; *index is left on its last line.
// Line breaks inside the value come back as "\n".
QString multiLineValue(const QStringList &lines, qsizetype *index, const QString &tag);

} // namespace PseudoXml
