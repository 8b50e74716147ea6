#include "commands/wrap_commands.h"

#include "editor/free_space.h"
#include "editor/held_characters.h"
#include "toolkit/message_box.h"

namespace mh
{

void wrapSelection(FreeSpace& freeSpace, WrapStyle style)
{
    const WrapTags tags = wrapTags(style);
    if (tags.focus == WrapFocus::First)
        freeSpace.setFocus();

    // The warning is modal, so the selection cannot change while it is
    // open: one reading serves both the test and the wrap.
    const QString selection = freeSpace.SelText();
    if (tags.asksAboutNestedTags && holdsTagCharacter(selection)) {
        const int answer =
            toolkit::MsgBox(nestedTagWarning(), toolkit::Question | toolkit::OKCancel);
        if (answer != toolkit::IDOK)
            return;
    }

    if (tags.focus == WrapFocus::WhenWrapping)
        freeSpace.setFocus();
    // The selection gives held characters as themselves; they go back held.
    QString text = wrapped(tags, selection);
    holdIncoming(text);
    freeSpace.setSelText(text);
}

} // namespace mh
