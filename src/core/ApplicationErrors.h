#pragma once

#include <exception>
#include <functional>

struct OraDbError;

// The application-wide error sink. Qt has no global exception hook, so errors of
// non-blocking queries, of the execution and of the completion's dictionary
// queries are handed here; the window that shows them (the active worksheet, or
// the default error box while none is open) registers the sink.
void reportApplicationError(const std::exception &error);
void reportApplicationError(const OraDbError &error);

struct ApplicationErrorSink
{
    // An OraDbException given to reportApplicationError arrives as its error.
    std::function<void(const std::exception &)> exception;
    std::function<void(const OraDbError &)> oraError;
};

// Replaces the sink; an empty sink leaves the errors to the log.
void setApplicationErrorSink(ApplicationErrorSink sink);
