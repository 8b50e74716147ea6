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
// tags, quoted attribute values and the bodies of SCRIPT and STYLE may run
// over several lines. Every value fits in a byte.
enum class HtmlLineState : int {
    Text = 0,
    Comment = 1,
    InTag = 2,          // after the tag name, between attributes
    InDoubleQuoted = 3, // inside an attribute value in double quotes
    InSingleQuoted = 4, // inside an attribute value in single quotes
    ScriptText = 5,     // the body of SCRIPT, up to its end tag
    StyleText = 6,      // the body of STYLE, up to its end tag
    // The three tag states inside the start tag of SCRIPT or STYLE, whose
    // '>' leads into the body rather than into text.
    InScriptTag = 10,
    InScriptDoubleQuoted = 11,
    InScriptSingleQuoted = 12,
    InStyleTag = 18,
    InStyleDoubleQuoted = 19,
    InStyleSingleQuoted = 20,
};

// Whether a number read back from storage is one of the states.
bool isHtmlLineState(int value);

// Splits one line into coloured spans, starting in the given state, and
// returns the state at the line's end. Tolerant of broken markup: anything
// it does not recognise stays plain text. The bodies of SCRIPT and STYLE
// stay plain.
QList<HtmlSpan> tokenizeHtmlLine(QStringView line, HtmlLineState& state);

// The state at the end of the line, as tokenizeHtmlLine gives it, without
// building the spans: for reading far ahead of what is shown.
HtmlLineState htmlLineEndState(QStringView line, HtmlLineState state);

// Whether the text at the start of text is the end tag of the SCRIPT or
// STYLE element ("</script" followed by no name character), any case.
bool startsRawTextEnd(QStringView text, bool script);

} // namespace mh
