#pragma once

#include <vector>

namespace mh
{

// One entry of the main window's menus: an item, a separator (no name) or a
// submenu (with children). Captions mark the access key with '&'; the
// shortcut is in QKeySequence's portable text form ("Ctrl+N"), "" for none.
struct MenuEntry {
    const char* objectName = nullptr;
    const char* caption = nullptr;
    const char* shortcut = "";
    std::vector<MenuEntry> children;

    bool isSeparator() const { return objectName == nullptr; }
    bool isSubmenu() const { return !children.empty(); }
};

// The menu bar, left to right.
const std::vector<MenuEntry>& menuBarLayout();

// One tool button: its row (0 or 1), its left edge in twips and its icon.
struct ToolButtonPlace {
    const char* objectName;
    int row;
    int leftTwips;
};

const std::vector<ToolButtonPlace>& toolButtonLayout();

// Tool bar geometry in twips.
inline constexpr int kToolButtonSizeTwips = 375;
inline constexpr int kToolRowTopTwips[2] = {120, 600};

} // namespace mh
