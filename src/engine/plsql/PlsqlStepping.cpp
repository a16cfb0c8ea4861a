// Parking a session's thread at a stepping event: the condition the two sides wait on, the
// work the debugger's side has done on the parked thread.

#include "engine/plsql/PlsqlStepping.h"

namespace engine::plsql {

namespace {
// How often a park looks at the session's cancel: well inside the promised 100 ms.
constexpr std::chrono::milliseconds kPoll{10};
} // namespace

StepResume StepGate::park(const StepEvent &event, StepTarget &target, std::chrono::milliseconds timeout,
                          StepResume onTimeout)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return {};
    m_parked = true;
    m_event = event;
    m_release.reset();
    ++m_serial;
    m_changed.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    StepResume answer;
    for (;;) {
        while (!m_work.empty()) {
            std::shared_ptr<Work> w = m_work.front();
            m_work.pop_front();
            w->started = true;
            lock.unlock();
            try {
                w->fn(target);
            } catch (...) { // the work reports through what it captured; the target runs on
            }
            lock.lock();
            w->done = true;
            m_changed.notify_all();
        }
        if (m_release) {
            answer = *m_release;
            break;
        }
        if (m_closed || target.interrupted())
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            answer = onTimeout;
            break;
        }
        m_changed.wait_for(lock, kPoll);
    }
    m_parked = false;
    m_release.reset();
    m_work.clear(); // nothing queued has started: its caller sees the park end
    m_changed.notify_all();
    return answer;
}

std::optional<StepEvent> StepGate::waitForPark(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [&] { return m_closed || (m_parked && m_serial != m_taken); }))
        return std::nullopt;
    if (!m_parked)
        return std::nullopt;
    m_taken = m_serial;
    return m_event;
}

bool StepGate::call(const std::function<void(StepTarget &)> &work, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_parked || m_release)
        return false;
    auto w = std::make_shared<Work>();
    w->fn = work;
    m_work.push_back(w);
    m_changed.notify_all();
    const quint64 serial = m_serial;
    m_changed.wait_for(lock, timeout, [&] { return w->started || !m_parked || m_serial != serial; });
    if (!w->started) {
        for (auto it = m_work.begin(); it != m_work.end(); ++it)
            if (*it == w) {
                m_work.erase(it);
                break;
            }
        return false;
    }
    // started work touches what the caller captured: always waited for
    m_changed.wait(lock, [&] { return w->done; });
    return true;
}

bool StepGate::release(const StepResume &resume)
{
    std::lock_guard lock(m_mutex);
    if (!m_parked || m_release)
        return false;
    m_release = resume;
    m_changed.notify_all();
    return true;
}

bool StepGate::parked() const
{
    std::lock_guard lock(m_mutex);
    return m_parked && !m_release;
}

void StepGate::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_changed.notify_all();
}

} // namespace engine::plsql
