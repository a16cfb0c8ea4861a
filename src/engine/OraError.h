#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace engine {

// The language of a session's messages (NLS_LANGUAGE).
enum class Language
{
    English,
    Japanese
};

// An Oracle-style error: the code (942 for ORA-00942), the full message text
// ("ORA-00942: table or view does not exist") and, when the error belongs to a
// place in the statement text, the character offset of that place (else -1).
struct OraError
{
    int code = 0;
    QString message;
    int offset = -1;

    bool isError() const { return code != 0; }
};

class OraException : public std::exception
{
public:
    explicit OraException(OraError error) : m_error(std::move(error)), m_what(m_error.message.toUtf8()) {}
    const OraError &error() const { return m_error; }
    int code() const { return m_error.code; }
    int offset() const { return m_error.offset; }
    void setOffset(int offset) { m_error.offset = offset; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    OraError m_error;
    QByteArray m_what;
};

// The message of an error number in a language, with "ORA-nnnnn: " in front.
// Arguments replace %1, %2, ... of the message text. An unknown code yields a
// generic text that still carries the number.
QString oraMessage(int code, Language language, const QStringList &args = {});

// The message as SQLERRM(-code) gives it, where no error filled it in: every argument empty, and
// an owner and name that the server's text writes as two (%s.%s) a lone dot, "unique constraint
// (.) violated". An empty text where the engine knows no message for the code.
QString oraMessageTemplate(int code, Language language);

// A line of an error's backtrace (ORA-06512) in the session's language: a stored unit's line, or an
// anonymous block's when owner is empty.
QString oraBacktraceLine(Language language, const QString &owner, const QString &name, int line);

// Builds the error value or throws it.
OraError oraError(int code, Language language, const QStringList &args = {}, int offset = -1);
[[noreturn]] void throwOra(int code, Language language, const QStringList &args = {}, int offset = -1);

} // namespace engine
