// The tester's relation of the same query on a reference database, over the part of SQL both define alike.
#include "Common.h"
#include "Tester.h"

namespace tester {

void Tester::makeReference(Generator &g, const Schema &schema, Check &c)
{
    Q_UNUSED(g);
    Q_UNUSED(schema);
    Q_UNUSED(c);
}

Verdict Tester::evaluateReference(engine::Session &s, const Check &c)
{
    Q_UNUSED(s);
    Q_UNUSED(c);
    return {};
}

} // namespace tester
