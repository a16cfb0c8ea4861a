#pragma once

// A walk over names that lead to other names: a synonym to what it names, a view to the views
// it reads while it compiles, a view to the table that DML through it writes, a view to the
// views a connection must make before it. Every such walk keeps its path in a NameWalk, so no
// definition, however it loops or however long its chain, makes a walk run without end or
// deeper than the stack allows: a name met again on the path is a loop, a step past the walk's
// bound is refused too, and the caller answers each with its Oracle error.

#include <QList>
#include <QSet>
#include <QtGlobal>

namespace engine {

// Synonyms followed to their object: a longer chain is answered as a loop (ORA-01775).
inline constexpr int kSynonymChainBound = 16;
// Views compiled inside the compiling of a view, and views one DML statement writes through:
// each is a recursive level (ORA-00036 beyond Oracle's 50).
inline constexpr int kRecursiveLevelBound = 50;
// PL/SQL types declared over other packages' types (SUBTYPE, %TYPE, a collection's element, a
// record's field): a longer chain is answered as a loop (PLS-00320).
inline constexpr int kTypeChainBound = 64;

class NameWalk
{
public:
    enum class Step
    {
        Taken,  // on the path now
        Loop,   // already on the path
        TooDeep // the path holds `bound` names already
    };

    explicit NameWalk(int bound) : m_bound(bound) {}

    // Moves on to id; a chain (synonyms) only ever steps, a recursion leaves on its way back.
    Step step(qint64 id)
    {
        if (m_onPath.contains(id))
            return Step::Loop;
        if (m_path.size() >= m_bound)
            return Step::TooDeep;
        m_path.append(id);
        m_onPath.insert(id);
        return Step::Taken;
    }
    void leave()
    {
        if (!m_path.isEmpty())
            m_onPath.remove(m_path.takeLast());
    }

    // Steps to id for as long as it lives, when the step was taken.
    class Visit
    {
    public:
        Visit(NameWalk &walk, qint64 id) : m_walk(walk), m_step(walk.step(id)) {}
        ~Visit()
        {
            if (m_step == Step::Taken)
                m_walk.leave();
        }
        Visit(const Visit &) = delete;
        Visit &operator=(const Visit &) = delete;
        Step step() const { return m_step; }

    private:
        NameWalk &m_walk;
        Step m_step;
    };

private:
    QList<qint64> m_path;
    QSet<qint64> m_onPath;
    int m_bound;
};

} // namespace engine
