#pragma once

#include <QList>
#include <QStringView>

namespace mh
{

// The pieces of HTML source that the editing area colours.
enum class HtmlToken { TagName, AttributeName, AttributeValue, Comment, CharacterReference };

struct HtmlSpan {
    HtmlToken kind;
    int start;
    int length;
    friend bool operator==(const HtmlSpan& a, const HtmlSpan& b)
    {
        return a.kind == b.kind && a.start == b.start && a.length == b.length;
    }
};

// Where a line ends, so the next line starts in the right place: comments,
// tags and quoted attribute values may run over several lines.
enum class HtmlLineState : int {
    Text = 0,
    Comment = 1,
    InTag = 2,          // after the tag name, between attributes
    InDoubleQuoted = 3, // inside an attribute value in double quotes
    InSingleQuoted = 4, // inside an attribute value in single quotes
};

// Splits one line into coloured spans, starting in the given state, and
// returns the state at the line's end. Tolerant of broken markup: anything
// it does not recognise stays plain text.
QList<HtmlSpan> tokenizeHtmlLine(QStringView line, HtmlLineState& state);

} // namespace mh
