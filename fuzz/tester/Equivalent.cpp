// The tester's relation of one question asked in forms the engine translates apart, which must give the same
// rows.
#include "Common.h"
#include "Tester.h"

namespace tester {

void Tester::makeEquivalent(Generator &g, const Schema &schema, Check &c)
{
    Q_UNUSED(g);
    Q_UNUSED(schema);
    Q_UNUSED(c);
}

Verdict Tester::evaluateEquivalent(engine::Session &s, const Check &c)
{
    Q_UNUSED(s);
    Q_UNUSED(c);
    return {};
}

} // namespace tester
