#pragma once

// The syntax colouring shared by the SQL editors. The main window owns two
// definitions: SQLParser for the worksheet's editors and SQLParserDef for the
// designers' editors. Styles by index: 0 tnone, 1 tstring, 2 tcomment, 3 tident,
// 4 tinteger, 5 tfloat, 6 tresword.

#include <Qsci/qscilexercustom.h>

#include <QStringList>

class SqlLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    enum Style
    {
        tnone,
        tstring,
        tcomment,
        tident,
        tinteger,
        tfloat,
        tresword
    };

    explicit SqlLexer(QObject *parent = nullptr);

    const char *language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    // The lexer-wide defaults stay callable beside the per-style overrides.
    using QsciLexerCustom::defaultColor;
    using QsciLexerCustom::defaultFont;

    // The rules text of the definition; after the line "// reswords" one rule per
    // reserved word, up to the next empty line.
    static const QString &rulesText();
    // The reserved words of the rules text, upper case.
    static const QStringList &reservedWords();

    // Style colours from Settings.FColor1..7 (defaults where a value is empty).
    void applyColorsFromSettings();
    // "[fsItalic]", "[fsBold]", "[fsItalic,fsBold]" or anything else (regular),
    // set on every style.
    void applyFontStyle(const QString &style);

    // "//" starts a comment to the end of the line as "--" does (the trigger designer's
    // condition editor).
    void setSlashLineComments(bool on) { m_slashComments = on; }

private:
    bool m_slashComments = false;
};

// The main window's two definitions, created on first use and living for the run.
SqlLexer *SQLParser();
SqlLexer *SQLParserDef();
// A lexer of one editor styled as model now (colours, fonts, papers): a lexer styles
// one editor, and this one dies with its parent.
SqlLexer *copyOfLexer(const SqlLexer *model, QObject *parent);
// copyOfLexer of SQLParserDef.
SqlLexer *copyOfSQLParserDef(QObject *parent);
