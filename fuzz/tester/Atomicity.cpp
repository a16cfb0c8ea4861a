// The tester's relation of what a table holds after ROLLBACK TO SAVEPOINT or a statement that failed under a
// handler.
#include "Common.h"
#include "Tester.h"

namespace tester {

void Tester::makeAtomicity(Generator &g, const Schema &schema, Check &c)
{
    Q_UNUSED(g);
    Q_UNUSED(schema);
    Q_UNUSED(c);
}

Verdict Tester::evaluateAtomicity(engine::Session &s, const Check &c)
{
    Q_UNUSED(s);
    Q_UNUSED(c);
    return {};
}

} // namespace tester
