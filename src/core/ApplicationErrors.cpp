#include "core/ApplicationErrors.h"

#include "oradb/OraDbError.h"

#include <QDebug>

namespace {
ApplicationErrorSink &sink()
{
    static ApplicationErrorSink s;
    return s;
}
} // namespace

void setApplicationErrorSink(ApplicationErrorSink newSink)
{
    sink() = std::move(newSink);
}

void reportApplicationError(const std::exception &error)
{
    if (const auto *ora = dynamic_cast<const OraDbException *>(&error)) {
        reportApplicationError(ora->error());
        return;
    }
    if (sink().exception)
        sink().exception(error);
    else
        qWarning().noquote() << QString::fromUtf8(error.what());
}

void reportApplicationError(const OraDbError &error)
{
    if (sink().oraError)
        sink().oraError(error);
    else
        qWarning().noquote() << error.message;
}
