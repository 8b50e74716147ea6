#include "editor/attribute_value.h"

namespace mh
{

namespace
{
// The characters that end an unquoted attribute value or the tag around it,
// or that a browser refuses inside one.
bool endsUnquotedValue(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\f':
    case u'\r':
    case u'"':
    case u'\'':
    case u'=':
    case u'<':
    case u'>':
    case u'`':
        return true;
    default:
        return false;
    }
}
} // namespace

QString attributeValue(const QString& value)
{
    bool needsQuotes = false;
    for (QChar c : value) {
        if (endsUnquotedValue(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return value;
    const bool hasDouble = value.contains(QLatin1Char('"'));
    if (hasDouble && !value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QString escaped = value;
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString singleQuotedValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return escaped;
}

} // namespace mh
