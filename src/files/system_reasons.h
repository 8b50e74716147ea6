#pragma once

#include <QString>

namespace mh
{

// The reason a system call failed, in Japanese: errno's meaning from a table,
// or the system's own (English) words for a code the table lacks.
QString systemReason(int errorCode);

} // namespace mh
