#pragma once

#include <QString>
#include <functional>

namespace mh
{

// How the editing area's own cut, copy and paste (their keys, the context
// menu and the middle click's paste) may use the clipboard. Whoever keeps the
// clipboard rules installs it; a hook that refuses has told the user why.
struct ClipboardGuard {
    // Puts the text on the clipboard; false when the clipboard did not take it.
    std::function<bool(const QString& text)> put;
    // Whether the clipboard can be read now.
    std::function<bool()> readable;
};

} // namespace mh
