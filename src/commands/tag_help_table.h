#pragma once

#include <QString>

namespace mh
{

// The explanation shown as the editing area's tooltip for a selected tag, or
// "" when the word is not one of the tags the tooltip knows. The word is
// compared whole, upper-cased, with nothing trimmed.
QString tagTooltip(const QString& word);

// The length of the longest tag the tooltip knows: a longer selection cannot
// match, so callers need not read it at all.
int longestTooltipTag();

// What the tag-details command does for a selection.
struct TagDetails {
    enum class Action {
        Nothing,        // a tag it deliberately stays quiet about
        Explain,        // shows the message
        ExplainAndMark, // shows the message, then replaces the selection
    };
    Action action = Action::Nothing;
    QString message;
    QString title;       // "" for the application title
    QString replacement; // for ExplainAndMark
};

TagDetails tagDetails(const QString& selection);

// The answer for any text that is not a known tag.
TagDetails unknownTagDetails();

// A selection longer than this is no tag the details command knows; it gets
// the same answer as any other unknown text.
int longestDetailedTag();

} // namespace mh
