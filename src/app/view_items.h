#pragma once

namespace mh
{

class main;

// The View menu's line numbers and word wrap (check items), zoom and editor
// font items: each changes the editing area and keeps the choice in the
// settings at once. The items start from the editing area's state.
void bindViewItems(main& window);

} // namespace mh
