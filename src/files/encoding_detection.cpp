#include "files/encoding_detection.h"

#include <QByteArray>

#include <cstring>

namespace mh
{

namespace
{

bool isSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether text at pos starts with word, which is written in lower case.
bool startsWithWord(QByteArrayView text, qsizetype pos, QByteArrayView word)
{
    if (text.size() - pos < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (lower(text[pos + i]) != word[i])
            return false;
    }
    return true;
}

struct Attribute {
    QByteArray name;  // lower case
    QByteArray value; // lower case
};

// Reads the next attribute of a tag, the way browsers read one while looking
// for a declaration. Returns false at the end of the tag, leaving pos on its
// '>' (or at the end of text).
bool nextAttribute(QByteArrayView text, qsizetype& pos, Attribute& attribute)
{
    const qsizetype size = text.size();
    while (pos < size && (isSpace(text[pos]) || text[pos] == '/'))
        ++pos;
    if (pos >= size || text[pos] == '>')
        return false;
    attribute.name.clear();
    attribute.value.clear();
    for (;; ++pos) {
        if (pos >= size)
            return true;
        const char c = text[pos];
        if (c == '=' && !attribute.name.isEmpty())
            break;
        if (isSpace(c)) {
            while (pos < size && isSpace(text[pos]))
                ++pos;
            if (pos >= size || text[pos] != '=')
                return true;
            break;
        }
        if (c == '/' || c == '>')
            return true;
        attribute.name += lower(c);
    }
    ++pos; // past '='
    while (pos < size && isSpace(text[pos]))
        ++pos;
    if (pos >= size)
        return true;
    const char first = text[pos];
    if (first == '"' || first == '\'') {
        for (++pos; pos < size && text[pos] != first; ++pos)
            attribute.value += lower(text[pos]);
        if (pos < size)
            ++pos; // past the closing quote
        return true;
    }
    if (first == '>')
        return true;
    for (; pos < size && !isSpace(text[pos]) && text[pos] != '>'; ++pos)
        attribute.value += lower(text[pos]);
    return true;
}

// The label after "charset=" in a Content-Type value, quoted or not.
std::optional<QByteArrayView> charsetInContent(QByteArrayView content)
{
    const QByteArrayView key("charset");
    for (qsizetype pos = 0;;) {
        const qsizetype found = content.indexOf(key, pos);
        if (found < 0)
            return std::nullopt;
        pos = found + key.size();
        while (pos < content.size() && isSpace(content[pos]))
            ++pos;
        if (pos >= content.size() || content[pos] != '=')
            continue;
        ++pos;
        while (pos < content.size() && isSpace(content[pos]))
            ++pos;
        if (pos >= content.size())
            return std::nullopt;
        const char first = content[pos];
        if (first == '"' || first == '\'') {
            const qsizetype close = content.indexOf(first, pos + 1);
            if (close < 0)
                return std::nullopt;
            return content.sliced(pos + 1, close - pos - 1);
        }
        qsizetype end = pos;
        while (end < content.size() && !isSpace(content[end]) && content[end] != ';')
            ++end;
        return content.sliced(pos, end - pos);
    }
}

// The declaration of one <meta> tag whose attributes start at pos; leaves pos
// at the tag's end.
std::optional<TextEncoding> metaDeclaration(QByteArrayView text, qsizetype& pos)
{
    bool gotPragma = false;
    bool needPragma = false;
    std::optional<QByteArray> charset;
    bool have[3] = {false, false, false}; // http-equiv, content, charset: the first counts
    Attribute attribute;
    while (nextAttribute(text, pos, attribute)) {
        int which = -1;
        if (attribute.name == "http-equiv")
            which = 0;
        else if (attribute.name == "content")
            which = 1;
        else if (attribute.name == "charset")
            which = 2;
        if (which < 0 || have[which])
            continue;
        have[which] = true;
        if (which == 0) {
            gotPragma = attribute.value == "content-type";
        } else if (which == 1) {
            if (!charset) {
                if (const auto label = charsetInContent(attribute.value)) {
                    charset = label->toByteArray();
                    needPragma = true;
                }
            }
        } else {
            charset = attribute.value;
            needPragma = false;
        }
    }
    if (!charset || (needPragma && !gotPragma))
        return std::nullopt;
    return encodingForLabel(*charset);
}

// Moves pos past the attributes of an ordinary tag whose name starts at pos.
void skipTag(QByteArrayView text, qsizetype& pos)
{
    while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '>')
        ++pos;
    Attribute attribute;
    while (nextAttribute(text, pos, attribute)) {
    }
}

constexpr quint64 kHighBits = 0x8080808080808080ULL;

} // namespace

std::optional<TextEncoding> encodingForLabel(QByteArrayView label)
{
    label = label.trimmed();
    QByteArray key(label.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < label.size(); ++i)
        key[i] = lower(label[i]);
    static const char* const utf8[] = {
        "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"};
    static const char* const shiftJis[] = {"csshiftjis",  "ms932",     "ms_kanji",
                                           "shift-jis",   "shift_jis", "sjis",
                                           "windows-31j", "x-sjis",    "cp932"};
    static const char* const eucJp[] = {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"};
    for (const char* name : utf8) {
        if (key == name)
            return TextEncoding::Utf8;
    }
    for (const char* name : shiftJis) {
        if (key == name)
            return TextEncoding::ShiftJis;
    }
    for (const char* name : eucJp) {
        if (key == name)
            return TextEncoding::EucJp;
    }
    return std::nullopt;
}

std::optional<TextEncoding> declaredEncoding(QByteArrayView head)
{
    const qsizetype size = head.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (head[pos] != '<') {
            const qsizetype next = head.indexOf('<', pos);
            if (next < 0)
                break;
            pos = next;
            continue;
        }
        if (startsWithWord(head, pos, "<!--")) {
            // The dashes of the opening may be those of the closing: "<!-->".
            const qsizetype close = head.indexOf("-->", pos + 2);
            if (close < 0)
                break;
            pos = close + 3;
        } else if (startsWithWord(head, pos, "<meta") && pos + 5 < size &&
                   (isSpace(head[pos + 5]) || head[pos + 5] == '/')) {
            pos += 5;
            if (const auto declared = metaDeclaration(head, pos))
                return declared;
            ++pos;
        } else if (pos + 1 < size &&
                   (isLetter(head[pos + 1]) ||
                    (head[pos + 1] == '/' && pos + 2 < size && isLetter(head[pos + 2])))) {
            ++pos;
            skipTag(head, pos);
            ++pos;
        } else if (pos + 1 < size &&
                   (head[pos + 1] == '!' || head[pos + 1] == '/' || head[pos + 1] == '?')) {
            const qsizetype close = head.indexOf('>', pos);
            if (close < 0)
                break;
            pos = close + 1;
        } else {
            ++pos;
        }
    }
    return std::nullopt;
}

Utf8Scan scanUtf8(QByteArrayView bytes)
{
    Utf8Scan scan;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Plain ASCII goes eight bytes at a time.
        while (size - i >= 8) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            if (word & kHighBits)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const uchar lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The well-formed sequences: no overlong forms, no surrogates,
        // nothing above U+10FFFF. Only the second byte has a narrower range.
        qsizetype length = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        } else if (lead == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            scan.invalidAt = i;
            scan.invalidLength = 1;
            return scan;
        }
        qsizetype accepted = 1;
        for (; accepted < length && i + accepted < size; ++accepted) {
            const uchar byte = data[i + accepted];
            const uchar min = accepted == 1 ? low : uchar(0x80);
            const uchar max = accepted == 1 ? high : uchar(0xBF);
            if (byte < min || byte > max)
                break;
        }
        if (accepted < length) {
            scan.invalidAt = i;
            scan.invalidLength = accepted;
            return scan;
        }
        scan.nonAscii = true;
        i += length;
    }
    return scan;
}

Detection detectEncoding(QByteArrayView bytes)
{
    Detection detection;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        detection.encoding = TextEncoding::Utf8;
        detection.byteOrderMark = true;
        return detection;
    }
    if (const auto declared =
            declaredEncoding(bytes.first(qMin(bytes.size(), kDeclarationWindow)))) {
        detection.encoding = *declared;
        return detection;
    }
    const Utf8Scan scan = scanUtf8(bytes);
    if (scan.isValid() && scan.nonAscii) {
        detection.encoding = TextEncoding::Utf8;
        detection.validated = true;
    }
    return detection;
}

} // namespace mh
