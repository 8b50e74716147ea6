/*
 * Turns one line of HTML source into coloured spans plus the state the line ends in, so a caller
 * can carry that state into the next line. scanLine is a state machine: each pass of its loop
 * handles the text at i under the current state, reports any span to a sink, and moves i forward
 * or switches state. tokenizeHtmlLine collects those spans, while htmlLineEndState throws them
 * away, so both always agree on the end state. The script and style tag states are the plain tag
 * states with 8 or 16 added, which family and inFamily rely on.
 */
#include "editor/html_tokens.h"

namespace mh
{

namespace
{
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// Length of a character reference starting at '&' ("&amp;", "&#38;",
// "&#x26;"), or 0 when there is none.
int referenceLength(QStringView line, int at)
{
    // A numeric reference needs at least one digit (hex digits after "x"), a named one ASCII
    // letters or digits, and both need the closing ';'. For "&#x26;" at 0: i reaches 3 after "#x",
    // stops at 5 on ';', giving 5+1-0 = 6.
    int i = at + 1;
    if (i < line.size() && line[i] == u'#') {
        ++i;
        const bool hex = i < line.size() && (line[i] == u'x' || line[i] == u'X');
        if (hex)
            ++i;
        const int digits = i;
        while (i < line.size() &&
               (hex ? line[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(line[i])
                    : line[i].isDigit()))
            ++i;
        if (i == digits)
            return 0;
    } else {
        const int name = i;
        while (i < line.size() && line[i].isLetterOrNumber() && line[i].unicode() < 128)
            ++i;
        if (i == name)
            return 0;
    }
    return i < line.size() && line[i] == u';' ? i + 1 - at : 0;
}
} // namespace

bool isHtmlLineState(int value)
{
    // The gaps 7 to 9 and 13 to 17 hold no state, so bytes such as 0xfe or 0xff stored as markers
    // read as not a state.
    return (value >= 0 && value <= 6) || (value >= 10 && value <= 12) ||
           (value >= 18 && value <= 20);
}

bool startsRawTextEnd(QStringView text, bool script)
{
    const QStringView name = script ? QStringView(u"</script") : QStringView(u"</style");
    if (!text.startsWith(name, Qt::CaseInsensitive))
        return false;
    // "</script>" and "</script " end the body, but "</scripts" does not, since 's' is a name
    // character.
    return text.size() == name.size() || !isNameChar(text[name.size()]);
}

namespace
{
using S = HtmlLineState;

// The tag state family a state belongs to: 0 for ordinary tags, 8 for
// SCRIPT's start tag, 16 for STYLE's.
int family(S state)
{
    // Clears the low three bits: InScriptDoubleQuoted (11) gives 8.
    return static_cast<int>(state) & ~7;
}
S inFamily(int base, S state)
{
    // For example, inFamily(16, InTag) gives 18, InStyleTag.
    return static_cast<S>(base | static_cast<int>(state));
}

// One pass over a line, reporting the coloured spans to sink. Both the
// colouring and the reading ahead use it, so they agree on every state.
template <typename Sink> void scanLine(QStringView line, HtmlLineState& state, Sink&& sink)
{
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        switch (state) {
        // Without "-->" the rest of the line is comment and the state stays Comment for the next
        // line.
        case S::Comment: {
            const int end = int(line.indexOf(u"-->", i));
            const int stop = end < 0 ? n : end + 3;
            sink(HtmlToken::Comment, i, stop - i);
            i = stop;
            if (end >= 0)
                state = S::Text;
            break;
        }
        case S::ScriptText:
        case S::StyleText: {
            const bool script = state == S::ScriptText;
            int at = i;
            for (;;) {
                // Steps past any "</" that is not this element's end tag, such as "</div>" in a
                // script. The body gets no spans, and i stops on the '<' so the Text case colours
                // the end tag.
                at = int(line.indexOf(u"</", at));
                if (at < 0 || startsRawTextEnd(line.mid(at), script))
                    break;
                at += 2;
            }
            if (at < 0) {
                i = n;
            } else {
                i = at;
                state = S::Text;
            }
            break;
        }
        case S::InDoubleQuoted:
        case S::InSingleQuoted:
        case S::InScriptDoubleQuoted:
        case S::InScriptSingleQuoted:
        case S::InStyleDoubleQuoted:
        case S::InStyleSingleQuoted: {
            const int base = family(state);
            const S plain = static_cast<S>(static_cast<int>(state) & 7);
            const QChar quote = plain == S::InDoubleQuoted ? u'"' : u'\'';
            const int end = int(line.indexOf(quote, i));
            const int stop = end < 0 ? n : end + 1;
            sink(HtmlToken::AttributeValue, i, stop - i);
            i = stop;
            if (end >= 0)
                state = inFamily(base, S::InTag);
            break;
        }
        case S::InTag:
        case S::InScriptTag:
        case S::InStyleTag: {
            const int base = family(state);
            const QChar c = line[i];
            if (c == u'>') {
                state = base == 8 ? S::ScriptText : base == 16 ? S::StyleText : S::Text;
                ++i;
            } else if (c == u'"' || c == u'\'') {
                const int end = int(line.indexOf(c, i + 1));
                const int stop = end < 0 ? n : end + 1;
                sink(HtmlToken::AttributeValue, i, stop - i);
                i = stop;
                // An unclosed quote colours the rest of the line and carries the quoted state into
                // the next one.
                if (end < 0)
                    state = inFamily(base, c == u'"' ? S::InDoubleQuoted : S::InSingleQuoted);
            } else if (c == u'=') {
                ++i;
                // An unquoted value runs to the next space or '>'.
                int j = i;
                while (j < n && !line[j].isSpace() && line[j] != u'>' && line[j] != u'"' &&
                       line[j] != u'\'')
                    ++j;
                if (j > i)
                    sink(HtmlToken::AttributeValue, i, j - i);
                i = j;
            } else if (isNameChar(c)) {
                int j = i;
                while (j < n && isNameChar(line[j]))
                    ++j;
                sink(HtmlToken::AttributeName, i, j - i);
                i = j;
            } else {
                // Spaces, '/' and other characters between attributes are skipped one at a time.
                ++i;
            }
            break;
        }
        case S::Text: {
            const int lt = int(line.indexOf(u'<', i));
            // '&' is looked for only before the next '<', so references come out in text order.
            // One that is not valid ("&b " with no ';') steps a single character.
            const int amp = int(line.left(lt < 0 ? n : lt).indexOf(u'&', i));
            if (amp >= 0) {
                const int length = referenceLength(line, amp);
                if (length > 0)
                    sink(HtmlToken::CharacterReference, amp, length);
                i = amp + qMax(1, length);
                break;
            }
            if (lt < 0) {
                i = n;
                break;
            }
            i = lt;
            if (line.mid(i).startsWith(u"<!--")) {
                state = S::Comment;
                // The search starts after "<!--", so its own dashes cannot close it: "<!-->" stays
                // open.
                const int end = int(line.indexOf(u"-->", i + 4));
                const int stop = end < 0 ? n : end + 3;
                sink(HtmlToken::Comment, i, stop - i);
                i = stop;
                if (end >= 0)
                    state = S::Text;
                break;
            }
            int j = i + 1;
            // Only start tags lead into SCRIPT or STYLE bodies; "</script" and "<!DOCTYPE" enter
            // the plain InTag state.
            const bool plainStart = j < n && line[j] != u'/' && line[j] != u'!';
            if (j < n && (line[j] == u'/' || line[j] == u'!'))
                ++j;
            const int name = j;
            while (j < n && isNameChar(line[j]))
                ++j;
            // A '<' not followed by a letter, as in "a < b", stays plain and the state stays Text.
            if (j > name && line[name].isLetter()) {
                sink(HtmlToken::TagName, name, j - name);
                const QStringView tagName = line.mid(name, j - name);
                if (plainStart && tagName.compare(u"script", Qt::CaseInsensitive) == 0)
                    state = S::InScriptTag;
                else if (plainStart && tagName.compare(u"style", Qt::CaseInsensitive) == 0)
                    state = S::InStyleTag;
                else
                    state = S::InTag;
            }
            i = j;
            break;
        }
        default:
            // Any other value becomes Text without moving i; the next pass reads it as text.
            state = S::Text;
            break;
        }
    }
}
} // namespace

QList<HtmlSpan> tokenizeHtmlLine(QStringView line, HtmlLineState& state)
{
    QList<HtmlSpan> spans;
    // Spans are appended as i moves forward, so they are in order of start.
    scanLine(line, state, [&spans](HtmlToken kind, int start, int length) {
        spans.append({kind, start, length});
    });
    return spans;
}

HtmlLineState htmlLineEndState(QStringView line, HtmlLineState state)
{
    scanLine(line, state, [](HtmlToken, int, int) {});
    return state;
}

} // namespace mh
