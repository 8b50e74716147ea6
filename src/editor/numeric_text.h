#pragma once

#include <QString>

namespace mh
{

// The text of a numeric field with the full-width forms of ASCII characters,
// which a Japanese input method types ("１２", "＋１"), turned into the ASCII
// characters they stand for (their compatibility form). Everything else stays
// as typed, so a field that holds no full-width form comes back unchanged.
QString numericText(const QString& text);

} // namespace mh
