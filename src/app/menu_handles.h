#pragma once

#include <cstddef>

namespace mh
{

// The menu items and submenus the window binds to something besides a row of
// the command table, as typed handles: a misspelt handle does not compile.
// Their object names are written once, in menu_handles.cpp; the window
// resolves every handle when it builds its menus.
enum class MenuItem {
    EditUndo,
    EditRedo,
    RecentClear,
    FilePrint,
    FilePrintPreview,
    PartnerTag,
    CloseTags,
    FindInFolder,
    PreviewPane,
    PreviewFocus,
    LineNumbers,
    WordWrap,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    EditorFont,
    Count
};

enum class Submenu { Encoding, Recent, Count };

inline constexpr std::size_t kMenuItemCount = static_cast<std::size_t>(MenuItem::Count);
inline constexpr std::size_t kSubmenuCount = static_cast<std::size_t>(Submenu::Count);

// The object name of the entry in the menu layout that a handle stands for.
const char* objectNameOf(MenuItem item);
const char* objectNameOf(Submenu menu);

} // namespace mh
