#include "objcmd/ObjectNames.h"

#include "core/IdentifierQuoting.h"
#include "platform/Cp932.h"
#include "sqltext/SqlQuote.h"

#include <QLocale>

namespace objcmd {

QString bareName(const QString &name)
{
    if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"')
        return name.mid(1, name.size() - 2);
    return name;
}

QString identifierForm(const QString &name, int variant)
{
    const QString bare = bareName(name);
    // The bare name may hold a double quote of its own; quoteIdentifier doubles it so
    // that the name cannot end the identifier early.
    return sqltext::identifierAsWritten(bare, NeedsDoubleQuote(bare, variant));
}

QString byteLimitProblem(const QString &text, int limit, const QString &tooLong)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    if (!encoded.ok())
        return Cp932::unencodableMessage(encoded.failedChar);
    return encoded.bytes.size() > limit ? tooLong : QString();
}

QString typedNameForm(const QString &text)
{
    if (text.startsWith(u'"'))
        return text;
    return QLocale().toUpper(text);
}

} // namespace objcmd
