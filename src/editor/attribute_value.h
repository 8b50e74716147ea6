#pragma once

#include <QString>

namespace mh
{

// A value for an attribute that the fragment writes without quotes. A value
// that would end the attribute or the tag early (white space, a quote, "=",
// "<", ">" or a backtick) comes back in double quotes with each '"' written
// as "&quot;", or in single quotes when it holds '"' but no "'". Any other
// value, the empty one included, comes back unchanged.
QString attributeValue(const QString& value);

// A value for an attribute that the fragment writes between single quotes:
// each "'" becomes "&#39;" so that the value cannot close the quotes early.
QString singleQuotedValue(const QString& value);

} // namespace mh
