#include "cli/ServerOutput.h"

#include "engine/Engine.h"

#include <QVariantList>

#include <algorithm>

namespace cli {

ServerOutput::ServerOutput(engine::Session &session) : m_session(session) {}

ServerOutput::~ServerOutput() = default;

void ServerOutput::reset()
{
    m_getLines.reset();
}

void ServerOutput::fetch(const std::function<void(const QString &)> &line)
{
    if (!m_getLines)
        m_getLines =
            m_session.prepare(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES); END;"));
    for (;;) {
        m_getLines->bind(0, QVariant());
        m_getLines->bind(1, kBatch);
        m_getLines->execute();
        const QVariantList lines = m_getLines->boundValue(0).toList();
        const qsizetype count = std::min<qsizetype>(lines.size(), m_getLines->boundValue(1).toLongLong());
        for (qsizetype i = 0; i < count; ++i)
            line(lines.at(i).toString());
        // fewer lines than asked for: the buffer is empty
        if (count < kBatch)
            return;
    }
}

} // namespace cli
