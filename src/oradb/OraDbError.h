#pragma once

// Errors of the data-access layer: the server's code, its full message and, when the error
// belongs to a place in the statement, the character offset of that place (else -1).

#include <QByteArray>
#include <QString>

#include <exception>

struct OraDbError
{
    int code = 0;
    QString message;
    int offset = -1;

    bool isError() const { return code != 0; }
};

class OraDbException : public std::exception
{
public:
    explicit OraDbException(OraDbError error) : m_error(std::move(error)), m_what(m_error.message.toUtf8()) {}
    const OraDbError &error() const { return m_error; }
    int code() const { return m_error.code; }
    const QString &message() const { return m_error.message; }
    int offset() const { return m_error.offset; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    OraDbError m_error;
    QByteArray m_what;
};
