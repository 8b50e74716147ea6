#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace mh
{

// The name of the encoding that a charset label names, as browsers read
// labels: any case, surrounding white space ignored. Gives the browsers' own
// name ("windows-1252" for "latin1", "UTF-16LE" for "utf-16", "Shift_JIS" for
// "cp932"), or nothing when no encoding has that label.
std::optional<QByteArray> encodingNameForLabel(QByteArrayView label);

} // namespace mh
