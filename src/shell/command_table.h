#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace mh
{

// Every command of the main window.
enum class Command {
    NewPage,
    Open,
    Save,
    SaveAs,
    Exit,
    Cut,
    Copy,
    Paste,
    SelectAll,
    Preview,
    Image,
    Hyperlink,
    BackgroundSound,
    Anchor,
    AlertScript,
    ScriptBlock,
    Marquee,
    FormArea,
    TextField,
    RadioButton,
    CheckBox,
    TextArea,
    FileSelect,
    SubmitButton,
    ResetButton,
    PlainButton,
    ImageButton,
    InlineFrame,
    SplitFrame,
    HorizontalRule,
    Comment,
    TagDetails,
    Version,
    DocumentInfo,
    Bold,
    Italic,
    Underline,
    Strike,
    Font,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Count
};

inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::Count);

// What a tool button does with the focus before its command runs.
enum class ButtonFocus {
    GiveBackFirst, // focus back to the editing area, then the command
    Untouched,     // the command leaves the focus alone or moves it itself
};

// How a command was started.
enum class Trigger { MenuItem, ToolButton, Other };

// One row of the command table: the command, its menu item and tool button
// (object names, nullptr for none) and the button's focus rule.
struct CommandRow {
    Command command;
    const char* menuItem;
    const char* toolButton;
    ButtonFocus focus;
};

// The command table, one row per command.
const std::array<CommandRow, kCommandCount>& commandTable();
const CommandRow* findRowByMenuItem(const char* objectName);
const CommandRow* findRowByToolButton(const char* objectName);
const CommandRow& rowOf(Command command);

// The handlers bound to the commands. A command without a handler does
// nothing when triggered.
class CommandBindings
{
public:
    using Handler = std::function<void(Trigger)>;
    void bind(Command command, Handler handler);
    void bind(Command command, std::function<void()> handler);
    bool isBound(Command command) const;
    // Runs the command's handler, if any; returns whether one ran.
    bool run(Command command, Trigger trigger) const;

private:
    std::array<Handler, kCommandCount> m_handlers;
};

} // namespace mh
