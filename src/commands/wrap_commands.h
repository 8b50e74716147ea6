#pragma once

#include "commands/wrap_tags.h"

namespace mh
{

class FreeSpace;

// Wraps the selection in the style's tags. The style commands ask first when
// the selection holds "<" or ">", and Cancel leaves everything as it was.
void wrapSelection(FreeSpace& freeSpace, WrapStyle style);

} // namespace mh
