#pragma once

// The large script that the splitter's test counts and its benchmark times: units of a
// commented INSERT with a semicolon and a q-quote in its literals, an UPDATE after a block
// comment and a procedure ended by "/", three statements each, until the text passes
// minSize characters.

#include <QString>

namespace testscript {

struct LargeScript
{
    QString text;
    int units = 0; // 3 statements each
};

inline LargeScript largeScript(qsizetype minSize = 1100 * 1000)
{
    const QString unit =
        QStringLiteral("-- row %1\n"
                       "INSERT INTO t (id, name, note) VALUES (%1, 'name;%1', q'[it's; %1]');\n"
                       "/* block comment; */ UPDATE t SET note = 'x''y' WHERE id = %1;\n"
                       "CREATE OR REPLACE PROCEDURE p%1 IS\nBEGIN\n  NULL; -- ;\nEND;\n/\n");
    LargeScript script;
    while (script.text.size() < minSize)
        script.text += unit.arg(script.units++);
    return script;
}

} // namespace testscript
