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

QList<HtmlSpan> tokenizeHtmlLine(QStringView line, HtmlLineState& state)
{
    QList<HtmlSpan> spans;
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        switch (state) {
        case HtmlLineState::Comment: {
            const int end = int(line.indexOf(u"-->", i));
            const int stop = end < 0 ? n : end + 3;
            spans.append({HtmlToken::Comment, i, stop - i});
            i = stop;
            if (end >= 0)
                state = HtmlLineState::Text;
            break;
        }
        case HtmlLineState::InDoubleQuoted:
        case HtmlLineState::InSingleQuoted: {
            const QChar quote = state == HtmlLineState::InDoubleQuoted ? u'"' : u'\'';
            const int end = int(line.indexOf(quote, i));
            const int stop = end < 0 ? n : end + 1;
            spans.append({HtmlToken::AttributeValue, i, stop - i});
            i = stop;
            if (end >= 0)
                state = HtmlLineState::InTag;
            break;
        }
        case HtmlLineState::InTag: {
            const QChar c = line[i];
            if (c == u'>') {
                state = HtmlLineState::Text;
                ++i;
            } else if (c == u'"' || c == u'\'') {
                state = c == u'"' ? HtmlLineState::InDoubleQuoted : HtmlLineState::InSingleQuoted;
                const int end = int(line.indexOf(c, i + 1));
                const int stop = end < 0 ? n : end + 1;
                spans.append({HtmlToken::AttributeValue, i, stop - i});
                i = stop;
                if (end >= 0)
                    state = HtmlLineState::InTag;
            } else if (c == u'=') {
                ++i;
                // An unquoted value runs to the next space or '>'.
                int j = i;
                while (j < n && !line[j].isSpace() && line[j] != u'>' && line[j] != u'"' &&
                       line[j] != u'\'')
                    ++j;
                if (j > i)
                    spans.append({HtmlToken::AttributeValue, i, j - i});
                i = j;
            } else if (isNameChar(c)) {
                int j = i;
                while (j < n && isNameChar(line[j]))
                    ++j;
                spans.append({HtmlToken::AttributeName, i, j - i});
                i = j;
            } else {
                ++i;
            }
            break;
        }
        case HtmlLineState::Text: {
            const QChar c = line[i];
            if (c == u'<') {
                if (line.mid(i).startsWith(u"<!--")) {
                    state = HtmlLineState::Comment;
                    const int end = int(line.indexOf(u"-->", i + 4));
                    const int stop = end < 0 ? n : end + 3;
                    spans.append({HtmlToken::Comment, i, stop - i});
                    i = stop;
                    if (end >= 0)
                        state = HtmlLineState::Text;
                    break;
                }
                int j = i + 1;
                if (j < n && (line[j] == u'/' || line[j] == u'!'))
                    ++j;
                const int name = j;
                while (j < n && isNameChar(line[j]))
                    ++j;
                if (j > name && line[name].isLetter()) {
                    spans.append({HtmlToken::TagName, name, j - name});
                    state = HtmlLineState::InTag;
                }
                i = j;
            } else if (c == u'&') {
                const int length = referenceLength(line, i);
                if (length > 0)
                    spans.append({HtmlToken::CharacterReference, i, length});
                i += qMax(1, length);
            } else {
                ++i;
            }
            break;
        }
        }
    }
    return spans;
}

} // namespace mh
