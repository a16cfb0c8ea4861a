#pragma once

// Whether a statement that ran successfully ended the session's transaction: it left the
// session without the transaction it had, or it is a COMMIT or ROLLBACK, which end one the
// program started before any change. A transaction begun by OraSession::startTransaction()
// is then over as well. functionCode is the statement's code as the engine reports it.
inline bool statementEndedTransaction(bool wasInTransaction, bool inTransactionNow, int functionCode)
{
    constexpr int kCommit = 54;
    constexpr int kRollback = 55;
    return !inTransactionNow && (wasInTransaction || functionCode == kCommit || functionCode == kRollback);
}
