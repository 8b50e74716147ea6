#pragma once

#include <array>
#include <cstddef>
#include <functional>

class QAction;

namespace mh
{

// Every command of the editor. The main window maps each to its menu item and
// tool button; the subsystems bind what each command does.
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
    EncodingShiftJis,
    EncodingUtf8,
    EncodingEucJp,
    LineBreakCrLf,
    LineBreakLf,
    LineBreakCr,
    EncodingUtf16Le,
    EncodingUtf16Be,
    EncodingIso2022Jp,
    Find,
    FindNext,
    FindPrevious,
    Replace,
    GoToLine,
    CheckHtml,
    NextProblem,
    PreviousProblem,
    CheckLinks,
    Count
};

inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::Count);

// The menu item of each command, nullptr for a command without one.
using CommandActions = std::array<QAction*, kCommandCount>;

// How a command was started.
enum class Trigger { MenuItem, ToolButton, Other };

// The handlers bound to the commands. A command without a handler does
// nothing when triggered.
class CommandBindings
{
public:
    using Handler = std::function<void(Trigger)>;
    void bind(Command command, Handler handler);
    void bind(Command command, std::function<void()> handler);
    // Runs the command's handler, if any; returns whether one ran.
    bool run(Command command, Trigger trigger) const;

private:
    std::array<Handler, kCommandCount> m_handlers;
};

} // namespace mh
