#pragma once

// Reads and writes the target's variables, lists its call stack and collects the variables of a
// frame, on the debug session's blocking query while the target stands at a stop. Each call
// follows the debugger's bind pattern: the parameter list cleared, the binds declared by name,
// type and direction, the block executed, the outs read and the list cleared again.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class OraQuery;

namespace debugger {

// One row of the call stack: its text and its frame's index in the backtrace, as text.
struct CallStackRow
{
    QString text;
    QString frameNo;

    bool operator==(const CallStackRow &other) const = default;
};

// GET_VALUE's answer: its result code (-1 when the call failed) and the value.
struct ValueRead
{
    int ret = -1;
    QString value;
};

// SET_VALUE's answer: whether a block was sent, its result code and the warning to show (empty
// when none).
struct ValueWrite
{
    bool sent = false;
    int ret = -1;
    QString warning;
};

class DebugValues
{
public:
    explicit DebugValues(OraQuery *query) : m_query(query) {}

    // The raw GET_VALUE of a name in a frame. A host variable (":X") is never sent: ret -1.
    // The block catches server errors itself; a failure of the call (a lost session) also
    // gives -1, so reading never raises.
    ValueRead read(int frame, const QString &name);

    // The watch list's value column for the name in the frame: the value, "Null", a message
    // text, "ホスト変数は参照できません。" for a host variable, or `previous` for a result without
    // a text of its own.
    QString valueText(int frame, const QString &name, const QString &previous = {});

    // The hint of a name selected in the source, always read in the frame of the stop:
    // "<name> = <value>" or "<name> = Null"; nothing for an empty or host name or another result.
    std::optional<QString> hintText(const QString &name);

    // Writes a typed value (mended: sent as a literal, see assignmentText) into the variable of
    // the frame. Nothing is sent for an empty variable; a host variable gets its warning without
    // a call. A server error raised by the block is thrown (OraDbException).
    ValueWrite write(int frame, const QString &variable, const QString &value);

    // The call stack of the stop; nothing when the call failed (the list then keeps its rows).
    std::optional<QList<CallStackRow>> backtrace();

    // The frame's source as DBGSOURCE, lines firstLine to lastLine each ended by CR LF; with
    // firstLine < 0 the block that reads from line 1 is sent. Raises the server's error.
    QString frameSource(int frame, int lastLine, int firstLine = -1);

    // The names that the automatic rows of frame `frame` should hold at a stop on line
    // `currentLine`: the frame's declarations from its heading to the stop whose value the server
    // can read (result 0 or 32), in statement order, without empty and host names. Nothing when
    // the source could not be read: the rows then stay as they are.
    std::optional<QStringList> collectFrameVariables(int frame, int currentLine);

private:
    OraQuery *m_query;
};

} // namespace debugger
