/*
 * Gives each MenuItem and Submenu handle its object name in the menu layout, by indexing arrays
 * kept in the enumerations' order.
 */
#include "app/menu_handles.h"

#include <array>

namespace mh
{

namespace
{
// In the order of the enumerations.
constexpr std::array<const char*, kMenuItemCount> kItemNames = {
    "mnuEditUndo",         "mnuEditRedo",     "mnuRecentClear", "mnuFilePrint",
    "mnuFilePrintPreview", "mnuPartnerTag",   "mnuCloseTags",   "mnuFindInFolder",
    "mnuPreviewPane",      "mnuPreviewFocus", "mnuLineNumbers", "mnuWordWrap",
    "mnuZoomIn",           "mnuZoomOut",      "mnuZoomReset",   "mnuEditorFont",
};

constexpr std::array<const char*, kSubmenuCount> kSubmenuNames = {"mnuEncoding", "mnuFileRecent"};
} // namespace

// The enumerator's value is the index, so only real handles may be passed, never Count.
const char* objectNameOf(MenuItem item)
{
    return kItemNames[static_cast<std::size_t>(item)];
}

const char* objectNameOf(Submenu menu)
{
    return kSubmenuNames[static_cast<std::size_t>(menu)];
}

} // namespace mh
