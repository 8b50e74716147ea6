/*
 * Reads a page's links, its base and its anchor names in one pass over its start tags.
 * scanHtmlTags yields each tag, attributesOf splits the tag's body into names and raw values, and
 * readCharacterReferences decodes each value. One Placer, fed rising positions, turns the start of
 * each link's value into a line, a column and an offset.
 */
#include "check/link_extraction.h"

#include "editor/html_elements.h"

namespace mh
{

namespace
{
// U+2029 counts as a space here as well, matching Placer, which also ends a line on it.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' ||
           c == QChar::ParagraphSeparator;
}

bool is(QStringView name, const char16_t* candidate)
{
    return name.compare(QStringView(candidate), Qt::CaseInsensitive) == 0;
}

bool isLinkAttribute(QStringView name)
{
    return is(name, u"href") || is(name, u"src") || is(name, u"background") || is(name, u"action");
}

// Follows the scan through the page, so each place costs only the text
// since the last one.
class Placer
{
public:
    explicit Placer(QStringView page) : m_page(page) {}

    // Positions must come in rising order, as the scan gives them, because m_at only moves
    // forward.
    void placeAt(int position, PageLink& link)
    {
        for (; m_at < position; ++m_at) {
            const QChar c = m_page[m_at];
            const bool crBeforeLf =
                c == u'\r' && m_at + 1 < m_page.size() && m_page[m_at + 1] == u'\n';
            if (c == QChar::ParagraphSeparator || c == u'\n' || (c == u'\r' && !crBeforeLf)) {
                ++m_line;
                m_column = 1;
                m_lineStart = m_at + 1;
            } else if (!c.isLowSurrogate() && !crBeforeLf) {
                ++m_column;
            }
        }
        link.line = m_line;
        link.column = m_column;
        link.offset = position - m_lineStart;
    }

private:
    QStringView m_page;
    int m_at = 0;
    int m_line = 1;
    int m_column = 1;
    int m_lineStart = 0;
};

struct Attribute {
    QStringView name;
    QStringView value;
    int valueStart = 0;
};

// The attributes of the tag whose body (after its name, before its '>')
// runs from from to end.
std::vector<Attribute> attributesOf(QStringView page, int from, int end)
{
    std::vector<Attribute> found;
    int i = from;
    while (i < end) {
        // Slashes between attributes are skipped like spaces, so the '/' in <img src=x /> yields
        // no attribute.
        while (i < end && (isSpace(page[i]) || page[i] == u'/'))
            ++i;
        const int nameStart = i;
        while (i < end && !isSpace(page[i]) && page[i] != u'=' && page[i] != u'/')
            ++i;
        if (i == nameStart) {
            ++i; // a stray '='
            continue;
        }
        Attribute attribute;
        attribute.name = page.mid(nameStart, i - nameStart);
        int j = i;
        while (j < end && isSpace(page[j]))
            ++j;
        if (j < end && page[j] == u'=') {
            ++j;
            while (j < end && isSpace(page[j]))
                ++j;
            if (j < end && (page[j] == u'"' || page[j] == u'\'')) {
                const QChar quote = page[j];
                // A quote with no partner before the body's end makes the rest of the body the
                // value.
                int close = int(page.indexOf(quote, j + 1));
                if (close < 0 || close > end)
                    close = end;
                attribute.valueStart = j + 1;
                attribute.value = page.mid(j + 1, close - j - 1);
                i = close + 1;
            } else {
                int k = j;
                while (k < end && !isSpace(page[k]))
                    ++k;
                attribute.valueStart = j;
                attribute.value = page.mid(j, k - j);
                i = k;
            }
        } else {
            // An attribute without '=' gets an empty value, placed just after its name.
            attribute.valueStart = i;
        }
        found.push_back(attribute);
    }
    return found;
}

struct NamedReference {
    const char16_t* name;
    char16_t character;
};
// Only these six names are read, with case mattering and the ';' required; any other named
// reference stays as written.
constexpr NamedReference kNamed[] = {
    {u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
    {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00A0'},
};

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
} // namespace

QString readCharacterReferences(QStringView value)
{
    if (!value.contains(u'&'))
        return value.toString();
    QString text;
    text.reserve(value.size());
    const int n = int(value.size());
    int i = 0;
    while (i < n) {
        if (value[i] != u'&') {
            text += value[i++];
            continue;
        }
        if (i + 1 < n && value[i + 1] == u'#') {
            const bool hex = i + 2 < n && (value[i + 2] == u'x' || value[i + 2] == u'X');
            int j = i + (hex ? 3 : 2);
            const int digits = j;
            // At most eight digits are read, so in "&#000000038" the first eight give U+0003 and
            // the "8" stays as text.
            while (j < n && j - digits < 8 && (hex ? isHex(value[j]) : value[j].isDigit()))
                ++j;
            bool ok = false;
            const uint code = value.mid(digits, j - digits).toUInt(&ok, hex ? 16 : 10);
            // Zero, surrogates and values past U+10FFFF are rejected, and the '&' is then copied
            // as it is: "&#0;" and "&#;" stay as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                // The ';' may be left out here: "&#38" and "&#38;" both become '&'.
                i = j < n && value[j] == u';' ? j + 1 : j;
                continue;
            }
        } else {
            bool read = false;
            for (const NamedReference& named : kNamed) {
                const QStringView name(named.name);
                if (value.mid(i + 1, name.size()) == name && i + 1 + name.size() < n &&
                    value[i + 1 + name.size()] == u';') {
                    text += QChar(named.character);
                    i += int(name.size()) + 2;
                    read = true;
                    break;
                }
            }
            if (read)
                continue;
        }
        text += value[i++];
    }
    return text;
}

PageLinks readPageLinks(QStringView page)
{
    PageLinks found;
    Placer placer(page);
    scanHtmlTags(page, HtmlLineState::Text, [&](const HtmlTag& tag) {
        if (tag.closing)
            return true;
        const int bodyStart = tag.start + 1 + int(tag.name.size());
        // A finished tag's last character, its '>', stays out of the body; an unfinished tag's
        // body runs up to tag.end.
        const int bodyEnd = tag.finished ? tag.end - 1 : tag.end;
        const bool base = is(tag.name, u"base");
        const bool anchor = is(tag.name, u"a");
        for (const Attribute& attribute : attributesOf(page, bodyStart, bodyEnd)) {
            // An ID on any element is an anchor, but a NAME only on an A. Anchor names keep their
            // spaces, whereas URLs are trimmed.
            if (is(attribute.name, u"id") || (anchor && is(attribute.name, u"name"))) {
                found.anchors.insert(readCharacterReferences(attribute.value));
            } else if (base && is(attribute.name, u"href")) {
                // Only the first BASE HREF counts; any later one is ignored.
                if (!found.hasBase) {
                    found.hasBase = true;
                    found.base = readCharacterReferences(attribute.value).trimmed();
                }
            } else if (isLinkAttribute(attribute.name)) {
                PageLink link;
                // The link is placed at the start of the raw value in the page, before its
                // references are read, so its place points into the source text.
                placer.placeAt(attribute.valueStart, link);
                link.url = readCharacterReferences(attribute.value).trimmed();
                found.links.push_back(std::move(link));
            }
        }
        return true;
    });
    return found;
}

} // namespace mh
