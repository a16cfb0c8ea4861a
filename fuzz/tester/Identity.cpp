// The tester's relation of values of the functions and arithmetic against identities that follow from their
// documented rules.
#include "Common.h"
#include "Tester.h"

namespace tester {

void Tester::makeIdentity(Generator &g, const Schema &schema, Check &c)
{
    Q_UNUSED(g);
    Q_UNUSED(schema);
    Q_UNUSED(c);
}

Verdict Tester::evaluateIdentity(engine::Session &s, const Check &c)
{
    Q_UNUSED(s);
    Q_UNUSED(c);
    return {};
}

} // namespace tester
