#pragma once

#include <QtGlobal>

namespace mh::recovery
{

// CRC-32 (the polynomial of zip and PNG) of size bytes, continuing from crc
// (0 to start). Eight bytes a step, so a snapshot of a large page is checked
// at memory speed.
quint32 crc32(const void* data, qsizetype size, quint32 crc = 0);

} // namespace mh::recovery
