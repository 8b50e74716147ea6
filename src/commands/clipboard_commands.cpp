/*
 * Carries out the editing area's clipboard commands and its cut and copy button state, checking
 * each clipboard exchange before the text changes. Cut and copy put the selection on the clipboard
 * and stop with a warning if it is not taken. Paste reads first and stops if the clipboard is
 * unreadable. guardEditingAreaClipboard installs the same checks, with the same warning, as hooks
 * for the editing area's own keys and menu.
 */
#include "commands/clipboard_commands.h"

#include "commands/clipboard_access.h"
#include "commands/tag_help.h"
#include "editor/free_space.h"
#include "editor/held_characters.h"
#include "toolkit/message_box.h"

#include <QWidget>

namespace mh
{

namespace
{
void reportUnavailableClipboard()
{
    toolkit::MsgBox(clipboardUnavailableMessage(), toolkit::Exclamation);
}

void setEnabled(QWidget* button, bool enabled)
{
    if (button)
        button->setEnabled(enabled);
}
} // namespace

void cutSelection(FreeSpace& freeSpace)
{
    // The clipboard is written before anything is removed, so a failed put leaves the selection in
    // place.
    if (!putOnClipboard(freeSpace.SelText())) {
        reportUnavailableClipboard();
        return;
    }
    // With nothing selected the text stays untouched.
    if (freeSpace.SelLength() > 0)
        freeSpace.setSelText(QString());
}

void copySelection(FreeSpace& freeSpace)
{
    if (!putOnClipboard(freeSpace.SelText()))
        reportUnavailableClipboard();
}

void pasteClipboard(FreeSpace& freeSpace)
{
    const std::optional<QString> text = clipboardText();
    if (!text) {
        reportUnavailableClipboard();
        return;
    }
    // U+2028 and U+2029 on the clipboard are characters, not breaks.
    QString pasted = *text;
    // Only the local copy is rewritten; the clipboard keeps its own text.
    holdIncoming(pasted);
    freeSpace.setSelText(pasted);
}

void selectAll(FreeSpace& freeSpace)
{
    freeSpace.setSelStart(0);
    freeSpace.setSelLength(freeSpace.textLength());
}

void guardEditingAreaClipboard(FreeSpace& freeSpace)
{
    ClipboardGuard guard;
    // Each hook shows the warning itself before returning false, so the editing area only has to
    // refuse the action.
    guard.put = [](const QString& text) {
        if (putOnClipboard(text))
            return true;
        reportUnavailableClipboard();
        return false;
    };
    guard.readable = [] {
        if (clipboardReadable())
            return true;
        reportUnavailableClipboard();
        return false;
    };
    freeSpace.setClipboardGuard(std::move(guard));
}

void FreeSpace_Click(FreeSpace& freeSpace, QWidget* cutButton, QWidget* copyButton)
{
    const bool selected = freeSpace.SelLength() != 0;
    if (selected)
        showSelectionTagHelp(freeSpace);
    // setEnabled skips null pointers, so either button may be absent.
    setEnabled(cutButton, selected);
    setEnabled(copyButton, selected);
}

} // namespace mh
