#include "files/encoding_detection.h"

#include "files/encoding_detection_labels.h"

#include <QByteArray>
#include <uchardet.h>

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

// The declaration of one <meta> tag whose attributes start at pos: the name of
// the encoding it names, when it names one; leaves pos at the tag's end. A tag
// that the text ends inside declares nothing.
std::optional<QByteArray> metaDeclaration(QByteArrayView text, qsizetype& pos)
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
    if (pos >= text.size() || !charset || (needPragma && !gotPragma))
        return std::nullopt;
    return encodingNameForLabel(*charset);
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

// Ours of the encodings browsers name: UTF-16 is not named by a declaration.
std::optional<TextEncoding> ourEncoding(const QByteArray& name)
{
    if (name == "UTF-8")
        return TextEncoding::Utf8;
    if (name == "Shift_JIS")
        return TextEncoding::ShiftJis;
    if (name == "EUC-JP")
        return TextEncoding::EucJp;
    if (name == "ISO-2022-JP")
        return TextEncoding::Iso2022Jp;
    return std::nullopt;
}

// How much of a file the statistical detector and the look for UTF-16 see.
constexpr qsizetype kGuessWindow = 64 * 1024;
constexpr qsizetype kNulWindow = 4096;

// UTF-16 without a mark, told by its NULs: in text that is mostly ASCII
// every other byte is one, on the side of the high byte. A file of 8-bit text
// has none.
std::optional<TextEncoding> utf16ByNuls(QByteArrayView bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const qsizetype size = qMin(bytes.size(), kNulWindow) & ~qsizetype(1);
    qsizetype little = 0;
    qsizetype big = 0;
    for (qsizetype i = 0; i < size; i += 2) {
        const bool first = bytes[i] == 0;
        const bool second = bytes[i + 1] == 0;
        if (second && !first)
            ++little;
        else if (first && !second)
            ++big;
    }
    if (little == big)
        return std::nullopt;
    return little > big ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
}

// The statistical detector's answer on the start of the file, when it names
// an encoding of ours.
std::optional<TextEncoding> guessedEncoding(QByteArrayView bytes)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return std::nullopt;
    const qsizetype size = qMin(bytes.size(), kGuessWindow);
    std::optional<TextEncoding> guess;
    if (uchardet_handle_data(detector, bytes.data(), size_t(size)) == 0) {
        uchardet_data_end(detector);
        const QByteArray name(uchardet_get_charset(detector));
        if (name == "UTF-8")
            guess = TextEncoding::Utf8;
        else if (name == "SHIFT_JIS")
            guess = TextEncoding::ShiftJis;
        else if (name == "EUC-JP")
            guess = TextEncoding::EucJp;
        else if (name == "ISO-2022-JP")
            guess = TextEncoding::Iso2022Jp;
    }
    uchardet_delete(detector);
    return guess;
}

// Seven-bit text with an escape into JIS X 0208.
bool looksLikeIso2022Jp(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(qMin(bytes.size(), kGuessWindow));
    if (head.indexOf("\x1B$B") < 0 && head.indexOf("\x1B$@") < 0)
        return false;
    for (const char byte : head) {
        if (uchar(byte) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

std::optional<TextEncoding> encodingForLabel(QByteArrayView label)
{
    const std::optional<QByteArray> name = encodingNameForLabel(label);
    return name ? ourEncoding(*name) : std::nullopt;
}

std::optional<QByteArray> xmlDeclaredEncoding(QByteArrayView head)
{
    if (!head.startsWith("<?xml") || head.size() < 6 || !isSpace(head[5]))
        return std::nullopt;
    const qsizetype close = head.indexOf("?>");
    if (close < 0)
        return std::nullopt;
    const QByteArrayView declaration = head.first(close);
    const QByteArrayView key("encoding");
    for (qsizetype pos = 5;;) {
        const qsizetype found = declaration.indexOf(key, pos);
        if (found < 0)
            return std::nullopt;
        pos = found + key.size();
        if (!isSpace(declaration[found - 1]))
            continue;
        while (pos < declaration.size() && isSpace(declaration[pos]))
            ++pos;
        if (pos >= declaration.size() || declaration[pos] != '=')
            continue;
        ++pos;
        while (pos < declaration.size() && isSpace(declaration[pos]))
            ++pos;
        if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\''))
            return std::nullopt;
        const qsizetype end = declaration.indexOf(declaration[pos], pos + 1);
        if (end < 0)
            return std::nullopt;
        return encodingNameForLabel(declaration.sliced(pos + 1, end - pos - 1));
    }
}

std::optional<QByteArray> htmlDeclaredEncoding(QByteArrayView head)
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
            if (auto declared = metaDeclaration(head, pos))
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

Declaration declaredEncoding(QByteArrayView head)
{
    std::optional<QByteArray> name = xmlDeclaredEncoding(head);
    if (!name)
        name = htmlDeclaredEncoding(head);
    Declaration declaration;
    if (!name)
        return declaration;
    // A page whose declaration can be read byte by byte is not UTF-16,
    // whatever it says: browsers read it as UTF-8.
    if (*name == "UTF-16LE" || *name == "UTF-16BE")
        *name = "UTF-8";
    else if (*name == "x-user-defined")
        *name = "windows-1252";
    declaration.name = *name;
    declaration.encoding = ourEncoding(*name);
    return declaration;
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
    detection.certain = true;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        detection.encoding = TextEncoding::Utf8;
        detection.byteOrderMark = true;
        return detection;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        detection.encoding = bytes[0] == '\xFF' ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        detection.byteOrderMark = true;
        return detection;
    }
    const Declaration declared =
        declaredEncoding(bytes.first(qMin(bytes.size(), kDeclarationWindow)));
    if (declared.encoding) {
        detection.encoding = *declared.encoding;
        return detection;
    }
    if (!declared.name.isEmpty()) {
        detection.unreadDeclaration = declared.name;
        return detection;
    }
    detection.certain = false;
    if (const auto utf16 = utf16ByNuls(bytes))
        detection.guesses.push_back(*utf16);
    // ISO-2022-JP only with an escape into JIS X 0208: seven-bit text with
    // nothing but escapes to ASCII would not be written back as it came.
    const bool iso2022Jp = looksLikeIso2022Jp(bytes);
    const auto guessed = guessedEncoding(bytes);
    if (guessed && (*guessed != TextEncoding::Iso2022Jp || iso2022Jp))
        detection.guesses.push_back(*guessed);
    if (iso2022Jp)
        detection.guesses.push_back(TextEncoding::Iso2022Jp);
    return detection;
}

} // namespace mh
