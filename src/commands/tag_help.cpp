/*
 * Links the tag tables to the editing area: tooltips on mouse move or click, and the tag-details
 * message box. Each skips reading the selection when it is longer than any tag the tables know.
 */
#include "commands/tag_help.h"

#include "commands/tag_help_table.h"
#include "editor/free_space.h"
#include "toolkit/message_box.h"

namespace mh
{

namespace
{
void setTooltip(FreeSpace& freeSpace, const QString& tip)
{
    // Set only on a change, because this runs on every mouse move with a selection.
    if (freeSpace.toolTip() != tip)
        freeSpace.setToolTip(tip);
}
} // namespace

void HtmlHelp(FreeSpace& freeSpace, const QString& word)
{
    setTooltip(freeSpace, tagTooltip(word));
}

void showSelectionTagHelp(FreeSpace& freeSpace)
{
    if (freeSpace.SelLength() > longestTooltipTag()) {
        setTooltip(freeSpace, QString());
        return;
    }
    HtmlHelp(freeSpace, freeSpace.SelText());
}

void mnuTag_Click(FreeSpace& freeSpace)
{
    // A selection longer than any known tag is answered without copying it.
    const TagDetails details = freeSpace.SelLength() > longestDetailedTag()
                                   ? unknownTagDetails()
                                   : tagDetails(freeSpace.SelText());
    // Nothing returns before any box, so <HEAD>, <TITLE> and </TITLE> show no message.
    if (details.action == TagDetails::Action::Nothing)
        return;
    toolkit::MsgBox(details.message, toolkit::OKOnly, details.title);
    // The selection is replaced only after the box is dismissed, so the message describes the tag
    // as it was selected.
    if (details.action == TagDetails::Action::ExplainAndMark)
        freeSpace.setSelText(details.replacement);
}

} // namespace mh
