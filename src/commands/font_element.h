#pragma once

#include <QString>

namespace mh
{

// A FONT element around the selection: SIZE and COLOR unquoted unless they
// must be quoted, FACE in single quotes with "'" as &#39;; the selection as it
// stands.
QString fontElement(const QString& size, const QString& face, const QString& colour,
                    const QString& selection);

} // namespace mh
