#pragma once

#include "find/text_folding.h"

namespace mh
{

// How the search text is read: the bar's check boxes but the selection one.
struct FindOptions {
    bool caseSensitive = false;
    bool wholeWord = false;
    bool regularExpression = false;
    FoldOptions fold;
};

// The options as the user left them last time (settings group find/), and
// saving them; a damaged or missing file gives the defaults, and a value of
// the wrong type its default, either setting damaged.
FindOptions loadFindOptions(bool* damaged = nullptr);
void saveFindOptions(const FindOptions& options);

} // namespace mh
