#pragma once

#include <QString>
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

// What a tool button is called in the status bar and by assistive tools: the
// caption of the menu item of its command without the access key, or a name
// of its own when the command has no menu item; "" for an unknown button.
QString toolButtonName(const char* objectName);

// Tool bar geometry in twips.
inline constexpr int kToolButtonSizeTwips = 375;
inline constexpr int kToolRowTopTwips[2] = {120, 600};

} // namespace mh
