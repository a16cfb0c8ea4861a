#pragma once

// The lines DBMS_OUTPUT buffered in a session, read the way the server's line-mode client reads
// them after each statement: in batches through DBMS_OUTPUT.GET_LINES into a host array, with
// one block prepared once and run again for each batch.

#include <QString>

#include <functional>
#include <memory>

namespace engine {
class Session;
class Statement;
} // namespace engine

namespace cli {

class ServerOutput
{
public:
    // The lines one call of GET_LINES asks for.
    static constexpr int kBatch = 1000;

    explicit ServerOutput(engine::Session &session);
    ~ServerOutput();
    ServerOutput(const ServerOutput &) = delete;
    ServerOutput &operator=(const ServerOutput &) = delete;

    // Hands every buffered line to `line`, in order, and so empties the buffer. Throws
    // engine::OraException.
    void fetch(const std::function<void(const QString &)> &line);
    // Drops the prepared block (before the session closes).
    void reset();

private:
    engine::Session &m_session;
    std::unique_ptr<engine::Statement> m_getLines;
};

} // namespace cli
