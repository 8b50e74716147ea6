/*
 * Reads HTML tags out of text a piece at a time and keeps the stack of elements left open.
 * scanHtmlTags resumes from the state the previous piece ended in, steps over comments, quoted
 * values and SCRIPT and STYLE bodies, visits each tag, and returns the state for the next piece.
 * OpenElements::apply takes those tags in order: a start tag first ends the elements it implies
 * the end of, then is pushed; an end tag pops back to its element.
 */
#include "editor/html_elements.h"

#include <iterator>

namespace mh
{

namespace
{
using S = HtmlLineState;

// A tag name runs over these characters; scanHtmlTags also needs it to begin with a letter.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

bool is(QStringView name, const char16_t* candidate)
{
    return name.compare(QStringView(candidate), Qt::CaseInsensitive) == 0;
}

bool isAny(QStringView name, std::initializer_list<const char16_t*> candidates)
{
    for (const char16_t* candidate : candidates) {
        if (is(name, candidate))
            return true;
    }
    return false;
}

// Where the tag body starting at from ends: just after its '>', stepping
// over quoted values; -1 when the text ends first, with the state there.
int tagBodyEnd(QStringView text, int from, S& state)
{
    const int n = int(text.size());
    int i = from;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'>')
            return i + 1;
        // A '>' inside quotes does not end the tag. A quote left open ends the piece in a quoted
        // state, which scanHtmlTags resumes by looking for the closing quote first.
        if (c == u'"' || c == u'\'') {
            const int close = int(text.indexOf(c, i + 1));
            if (close < 0) {
                state = c == u'"' ? S::InDoubleQuoted : S::InSingleQuoted;
                return -1;
            }
            i = close + 1;
        } else {
            ++i;
        }
    }
    state = S::InTag;
    return -1;
}

// Where the body of SCRIPT or STYLE ends: at its end tag, or -1.
int rawTextEnd(QStringView text, int from, bool script)
{
    // Returns where the '<' of the end tag lies, not past it, so the caller's scan then reads that
    // end tag as a tag; a "</" that startsRawTextEnd rejects is stepped over by two and the search
    // goes on.
    for (int at = from;;) {
        at = int(text.indexOf(u"</", at));
        if (at < 0 || startsRawTextEnd(text.mid(at), script))
            return at;
        at += 2;
    }
}
} // namespace

HtmlLineState scanHtmlTags(QStringView text, HtmlLineState state,
                           const std::function<bool(const HtmlTag&)>& visit)
{
    const int n = int(text.size());
    int i = 0;
    // A piece that starts inside something goes past it first.
    switch (state) {
    case S::Text:
        break;
    case S::Comment: {
        const int end = int(text.indexOf(u"-->"));
        if (end < 0)
            return state;
        i = end + 3;
        break;
    }
    case S::ScriptText:
    case S::StyleText: {
        const int end = rawTextEnd(text, 0, state == S::ScriptText);
        if (end < 0)
            return state;
        i = end;
        break;
    }
    default: {
        // The low three bits are the plain state; 8 (script) or 16 (style) on top mark a start tag
        // cut by the piece's end, whose raw body must be skipped once its '>' is reached.
        const int base = static_cast<int>(state) & ~7;
        const S plain = static_cast<S>(static_cast<int>(state) & 7);
        if (plain == S::InDoubleQuoted || plain == S::InSingleQuoted) {
            const int close = int(text.indexOf(plain == S::InDoubleQuoted ? u'"' : u'\''));
            if (close < 0)
                return state;
            i = close + 1;
        }
        S inner = S::Text;
        const int end = tagBodyEnd(text, i, inner);
        if (end < 0)
            return static_cast<S>(base | static_cast<int>(inner));
        i = end;
        if (base != 0) {
            const int bodyEnd = rawTextEnd(text, i, base == 8);
            if (bodyEnd < 0)
                return base == 8 ? S::ScriptText : S::StyleText;
            i = bodyEnd;
        }
        break;
    }
    }

    while (i < n) {
        const int lt = int(text.indexOf(u'<', i));
        if (lt < 0)
            break;
        i = lt + 1;
        if (text.mid(lt, 4) == u"<!--") {
            const int end = int(text.indexOf(u"-->", lt + 4));
            if (end < 0)
                return S::Comment;
            i = end + 3;
            continue;
        }
        const bool closing = i < n && text[i] == u'/';
        const bool declaration = i < n && (text[i] == u'!' || text[i] == u'?');
        int j = closing || declaration ? i + 1 : i;
        const int nameStart = j;
        while (j < n && isNameChar(text[j]))
            ++j;
        // E.g. "a < b" or "<3" has no name starting with a letter and is text; a declaration may
        // have no name at all.
        if (!declaration && (j == nameStart || !text[nameStart].isLetter()))
            continue; // a '<' that starts no tag is text
        S inner = S::Text;
        const int end = tagBodyEnd(text, j, inner);
        HtmlTag tag;
        tag.start = lt;
        tag.end = end < 0 ? n : end;
        tag.name = text.mid(nameStart, j - nameStart);
        tag.closing = closing;
        tag.finished = end >= 0;
        tag.selfClosing = end >= 2 && text[end - 2] == u'/';
        const bool raw = !closing && !declaration && !tag.selfClosing &&
                         (is(tag.name, u"script") || is(tag.name, u"style"));
        // Declarations such as "<!DOCTYPE" and "<?xml" are read past but never visited. A visit
        // that returns false stops the scan, and the state returned is then Text whatever follows.
        if (!declaration && !visit(tag))
            return S::Text;
        if (end < 0) {
            // The piece ends inside this tag: e.g. an unfinished <script src="a returns 8 plus
            // InDoubleQuoted, so the next piece closes the quote, finds '>' and skips the script
            // body.
            const int base = raw ? (is(tag.name, u"script") ? 8 : 16) : 0;
            return static_cast<S>(base | static_cast<int>(inner));
        }
        i = end;
        // A '<' in a SCRIPT or STYLE body is text; the scan resumes at the body's end tag.
        if (raw) {
            const bool script = is(tag.name, u"script");
            const int bodyEnd = rawTextEnd(text, i, script);
            if (bodyEnd < 0)
                return script ? S::ScriptText : S::StyleText;
            i = bodyEnd;
        }
    }
    return S::Text;
}

bool isVoidElement(QStringView name)
{
    return isAny(name, {u"br", u"img", u"input", u"hr", u"meta", u"link", u"area", u"base", u"col",
                        u"embed", u"param", u"source", u"track", u"wbr", u"basefont", u"bgsound",
                        u"frame", u"keygen"});
}

namespace
{
// Every element a start tag may end without its end tag (the targets of
// closeFirst below), each with its own count of open ones.
constexpr const char16_t* kOptionalEnds[] = {u"p",        u"li",    u"dt",  u"dd", u"option",
                                             u"optgroup", u"td",    u"th",  u"tr", u"thead",
                                             u"tbody",    u"tfoot", u"head"};
static_assert(std::size(kOptionalEnds) == 13, "one count for each");

int optionalEndIndex(QStringView name)
{
    for (std::size_t k = 0; k < std::size(kOptionalEnds); ++k) {
        if (is(name, kOptionalEnds[k]))
            return int(k);
    }
    return -1;
}
} // namespace

// Ends the element at index and every element inside it, lowering the count of each popped element
// that has one so the counts keep matching the stack.
void OpenElements::endFrom(int index)
{
    for (std::size_t k = std::size_t(index); k < m_elements.size(); ++k) {
        const int kind = optionalEndIndex(m_elements[k].name);
        if (kind >= 0)
            --m_optionalOpen[std::size_t(kind)];
    }
    m_elements.resize(std::size_t(index));
}

void OpenElements::closeFirst(std::initializer_list<const char16_t*> targets,
                              std::initializer_list<const char16_t*> boundaries)
{
    int targetsOpen = 0;
    for (const char16_t* target : targets) {
        const int kind = optionalEndIndex(target);
        // A target without a count of its own counts as open, so the stack is always walked for
        // it.
        targetsOpen += kind >= 0 ? m_optionalOpen[std::size_t(kind)] : 1;
    }
    if (targetsOpen == 0)
        return; // nothing to end: the open elements need not be walked
    // From the innermost element out: the first target ends it and all inside it; a boundary met
    // first leaves everything open. E.g. with html, ul, li, p open, a start tag li ends p here,
    // then li, leaving html, ul.
    for (int k = int(m_elements.size()) - 1; k >= 0; --k) {
        const QStringView name = m_elements[std::size_t(k)].name;
        if (isAny(name, targets)) {
            endFrom(k);
            return;
        }
        if (isAny(name, boundaries))
            return;
        ++m_passedOver;
    }
}

// Ends the open elements a start tag implies the end of: a P before any tag of the long list, then
// the open element of the same family for LI, DT and DD, OPTION, OPTGROUP, cells, rows and table
// sections, and HEAD before BODY.
void OpenElements::endStartedBy(const HtmlTag& tag)
{
    // Elements an open element keeps its P, LI… from being ended across.
    const auto scope = {u"applet", u"caption", u"html",   u"table",    u"td",
                        u"th",     u"marquee", u"object", u"template", u"button"};
    const QStringView name = tag.name;
    if (isAny(name, {u"address", u"article", u"aside", u"blockquote", u"center",   u"details",
                     u"dialog",  u"dir",     u"div",   u"dl",         u"fieldset", u"figcaption",
                     u"figure",  u"footer",  u"form",  u"h1",         u"h2",       u"h3",
                     u"h4",      u"h5",      u"h6",    u"header",     u"hgroup",   u"hr",
                     u"main",    u"menu",    u"nav",   u"ol",         u"p",        u"pre",
                     u"section", u"summary", u"table", u"ul",         u"li",       u"dd",
                     u"dt",      u"listing", u"xmp",   u"plaintext"}))
        closeFirst({u"p"}, scope);
    if (is(name, u"li"))
        closeFirst({u"li"}, {u"ul", u"ol", u"menu", u"dir", u"table", u"td", u"th", u"caption",
                             u"html", u"object", u"applet", u"marquee", u"template", u"button"});
    else if (is(name, u"dt") || is(name, u"dd"))
        closeFirst({u"dt", u"dd"}, {u"dl", u"table", u"td", u"th", u"caption", u"html", u"object",
                                    u"applet", u"marquee", u"template", u"button"});
    else if (is(name, u"option"))
        closeFirst({u"option"}, {u"select", u"optgroup", u"datalist", u"html"});
    else if (is(name, u"optgroup"))
        closeFirst({u"optgroup", u"option"}, {u"select", u"html"});
    else if (is(name, u"td") || is(name, u"th"))
        closeFirst({u"td", u"th"}, {u"tr", u"table", u"html"});
    else if (is(name, u"tr"))
        closeFirst({u"tr"}, {u"table", u"thead", u"tbody", u"tfoot", u"html"});
    else if (isAny(name, {u"thead", u"tbody", u"tfoot"}))
        closeFirst({u"thead", u"tbody", u"tfoot"}, {u"table", u"html"});
    else if (is(name, u"body"))
        closeFirst({u"head"}, {u"html"});
}

int OpenElements::apply(const HtmlTag& tag)
{
    // An end tag ends the innermost open element of its name, compared without case, with all
    // inside it, and returns its index: </div> with div, span open ends both and returns 0. With
    // none open it returns -1, the stack unchanged.
    if (tag.closing) {
        for (int k = int(m_elements.size()) - 1; k >= 0; --k) {
            if (m_elements[std::size_t(k)].name.compare(tag.name, Qt::CaseInsensitive) == 0) {
                endFrom(k);
                return k;
            }
            ++m_passedOver;
        }
        return -1;
    }
    endStartedBy(tag);
    // Self-closing and void elements are not pushed; the others keep the tag's start and end.
    // Start tags always return -1.
    if (!tag.selfClosing && !isVoidElement(tag.name)) {
        m_elements.push_back({tag.name, tag.start, tag.end});
        const int kind = optionalEndIndex(tag.name);
        if (kind >= 0)
            ++m_optionalOpen[std::size_t(kind)];
    }
    return -1;
}

} // namespace mh
