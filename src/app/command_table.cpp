/*
 * Maps each editor command to its menu item and tool button object names and to the button's focus
 * rule. A caller finds a row from a widget's object name and acts on the command and focus rule it
 * holds. The table is a fixed array, one row per command, and is read-only.
 */
#include "app/command_table.h"

#include <cstring>

namespace mh
{

namespace
{
// Short aliases keep each row on one line.
constexpr ButtonFocus First = ButtonFocus::GiveBackFirst;
constexpr ButtonFocus Own = ButtonFocus::Untouched;

// Rows in the order of the Command enumeration.
const std::array<CommandRow, kCommandCount> kTable = {{
    {Command::NewPage, "mnuFileNew", "newCmd", First},
    {Command::Open, "mnuFileOpen", "opeCmd", Own},
    {Command::Save, "mnuFileSave", "savCmd", First},
    {Command::SaveAs, "mnuFileSaveAs", nullptr, First},
    {Command::Exit, "mnuFileExit", nullptr, First},
    {Command::Cut, "mnuEditCut", "cutCmd", First},
    {Command::Copy, "mnuEditCopy", "copCmd", First},
    {Command::Paste, "mnuEditPaste", "PasCmd", First},
    {Command::SelectAll, "mnuSelAll", nullptr, First},
    {Command::Preview, "mnuBrowser", "Browser", Own},
    {Command::Image, "mnuImage", "Command13", First},
    {Command::Hyperlink, "mnuLink", "Command14", First},
    {Command::BackgroundSound, "mnuBgm", nullptr, First},
    {Command::Anchor, "mnuLabel", "labelEdit", First},
    {Command::AlertScript, "mnuAlert", "AlertCmd", First},
    {Command::ScriptBlock, "mnuScript", nullptr, First},
    {Command::Marquee, "mnuMarquee", nullptr, First},
    {Command::FormArea, "mnuFormArea", "frmSet", First},
    {Command::TextField, "mnuTextBox", "TexBox", First},
    {Command::RadioButton, "mnuRadio", "radio", First},
    {Command::CheckBox, "mnuCheckBox", "check", First},
    {Command::TextArea, "mnuTextArea", nullptr, First},
    {Command::FileSelect, "mnuFileSelect", nullptr, First},
    {Command::SubmitButton, "mnuSubmit", "submit", First},
    {Command::ResetButton, "mnuReset", "reset", First},
    {Command::PlainButton, "mnuNormButton", "Button", First},
    {Command::ImageButton, "mnuImgButton", nullptr, First},
    {Command::InlineFrame, "mnuIFRAME", "iframe", First},
    {Command::SplitFrame, "mnuFrame", "fram", First},
    {Command::HorizontalRule, "mnuHR", nullptr, First},
    {Command::Comment, "mnuComments", nullptr, First},
    {Command::TagDetails, "mnuTag", nullptr, First},
    {Command::Version, "mnuVersion", nullptr, First},
    {Command::DocumentInfo, nullptr, "infoCmd", First},
    {Command::Bold, nullptr, "bldCmd", Own},
    {Command::Italic, nullptr, "itlCmd", First},
    {Command::Underline, nullptr, "undCmd", Own},
    {Command::Strike, nullptr, "strCmd", Own},
    {Command::Font, nullptr, "FontOption", First},
    {Command::AlignLeft, nullptr, "LeftDiv", First},
    {Command::AlignCenter, nullptr, "CenterDiv", First},
    {Command::AlignRight, nullptr, "RightDiv", First},
    {Command::EncodingShiftJis, "mnuEncodingShiftJis", nullptr, First},
    {Command::EncodingUtf8, "mnuEncodingUtf8", nullptr, First},
    {Command::EncodingEucJp, "mnuEncodingEucJp", nullptr, First},
    {Command::LineBreakCrLf, "mnuLineEndingCrLf", nullptr, First},
    {Command::LineBreakLf, "mnuLineEndingLf", nullptr, First},
    {Command::LineBreakCr, "mnuLineEndingCr", nullptr, First},
    {Command::EncodingUtf16Le, "mnuEncodingUtf16Le", nullptr, First},
    {Command::EncodingUtf16Be, "mnuEncodingUtf16Be", nullptr, First},
    {Command::EncodingIso2022Jp, "mnuEncodingIso2022Jp", nullptr, First},
    {Command::Find, "mnuFind", nullptr, First},
    {Command::FindNext, "mnuFindNext", nullptr, First},
    {Command::FindPrevious, "mnuFindPrevious", nullptr, First},
    {Command::Replace, "mnuReplace", nullptr, First},
    {Command::GoToLine, "mnuGoToLine", nullptr, First},
    {Command::CheckHtml, "mnuCheckHtml", nullptr, First},
    {Command::NextProblem, "mnuNextProblem", nullptr, First},
    {Command::PreviousProblem, "mnuPreviousProblem", nullptr, First},
    {Command::CheckLinks, "mnuCheckLinks", nullptr, First},
}};

// A null name on either side never matches, so looking up nullptr finds no row rather than the
// first row lacking that widget.
bool sameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}
} // namespace

// A reference to the one static table, valid for the whole run.
const std::array<CommandRow, kCommandCount>& commandTable()
{
    return kTable;
}

// Linear scan; the first row with that menu item name wins, and nullptr means no command owns the
// widget.
const CommandRow* findRowByMenuItem(const char* objectName)
{
    for (const CommandRow& row : kTable) {
        if (sameName(row.menuItem, objectName))
            return &row;
    }
    return nullptr;
}

// Same scan over the tool button names.
const CommandRow* findRowByToolButton(const char* objectName)
{
    for (const CommandRow& row : kTable) {
        if (sameName(row.toolButton, objectName))
            return &row;
    }
    return nullptr;
}

} // namespace mh
