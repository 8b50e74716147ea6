#pragma once

#include <QString>

namespace mh
{

// A FONT element around the selection: SIZE and COLOR unquoted, FACE in
// single quotes, every value exactly as typed.
QString fontElement(const QString& size, const QString& face, const QString& colour,
                    const QString& selection);

} // namespace mh
