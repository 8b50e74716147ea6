#pragma once

#include "editor/commands.h"

#include <array>

namespace mh
{

// What a tool button does with the focus before its command runs.
enum class ButtonFocus {
    GiveBackFirst, // focus back to the editing area, then the command
    Untouched,     // the command leaves the focus alone or moves it itself
};

// One row of the command table: the command, its menu item and tool button
// (object names, nullptr for none) and the button's focus rule.
struct CommandRow {
    Command command;
    const char* menuItem;
    const char* toolButton;
    ButtonFocus focus;
};

// The command table, one row per command, in the order of the enumeration.
const std::array<CommandRow, kCommandCount>& commandTable();
const CommandRow* findRowByMenuItem(const char* objectName);
const CommandRow* findRowByToolButton(const char* objectName);

} // namespace mh
