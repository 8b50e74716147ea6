#include "encodings/encoding_detection.h"

#include "encodings/encoding_detection_labels.h"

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
    QByteArray value; // as written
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
            attribute.value += text[pos];
        if (pos < size)
            ++pos; // past the closing quote
        return true;
    }
    if (first == '>')
        return true;
    for (; pos < size && !isSpace(text[pos]) && text[pos] != '>'; ++pos)
        attribute.value += text[pos];
    return true;
}

// The label after "charset=" (in any case) in a Content-Type value, quoted or
// not, as written.
std::optional<QByteArrayView> charsetInContent(QByteArrayView content)
{
    const QByteArrayView key("charset");
    const QByteArray lowered = content.toByteArray().toLower();
    for (qsizetype pos = 0;;) {
        const qsizetype found = lowered.indexOf(key, pos);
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

// The declaration of one <meta> tag whose attributes start at pos: its label
// as written, when it names an encoding; leaves pos at the tag's end. A tag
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
            gotPragma = attribute.value.toLower() == "content-type";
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
    if (pos >= text.size() || !charset || (needPragma && !gotPragma) ||
        !encodingNameForLabel(*charset))
        return std::nullopt;
    return charset->trimmed();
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

// UTF-16 without a mark, told by its NULs. An ASCII character in UTF-16 is a
// pair of bytes with a NUL on the high byte's side, and the ASCII of a page
// (its tags, its line breaks) comes in runs of such pairs: most of the NULs
// of a UTF-16 page stand in runs of at least two, all on one side. A stray
// NUL in 8-bit text makes no run. The length is not looked at: a UTF-16 page
// cut short is still one, and its decoding says where it breaks.
std::optional<TextEncoding> utf16ByNuls(QByteArrayView bytes)
{
    const qsizetype size = qMin(bytes.size(), kNulWindow) & ~qsizetype(1);
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype nuls = 0;
    // Per byte order, little-endian first: the ASCII pairs in runs of two or
    // more, and the length of the run going on.
    qsizetype inRuns[2] = {0, 0};
    qsizetype run[2] = {0, 0};
    const auto pair = [&inRuns, &run](int order, bool ascii) {
        if (ascii) {
            ++run[order];
            return;
        }
        if (run[order] >= 2)
            inRuns[order] += run[order];
        run[order] = 0;
    };
    for (qsizetype i = 0; i < size; i += 2) {
        const uchar first = data[i];
        const uchar second = data[i + 1];
        nuls += (first == 0) + (second == 0);
        pair(0, second == 0 && first != 0 && first < 0x80);
        pair(1, first == 0 && second != 0 && second < 0x80);
    }
    pair(0, false);
    pair(1, false);
    if (inRuns[0] == inRuns[1])
        return std::nullopt;
    const int order = inRuns[0] > inRuns[1] ? 0 : 1;
    if (inRuns[order] * 2 <= nuls)
        return std::nullopt;
    return order == 0 ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
}

// Whether every encoding a page may declare reads the bytes as ASCII, as
// code page 932 does: seven-bit bytes without the escapes and shifts of the
// stateful encodings.
bool readsAlikeInAnyEncoding(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        const auto value = uchar(byte);
        if (value >= 0x80 || value == 0x1B || value == 0x0E || value == 0x0F)
            return false;
    }
    return true;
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

// The label of an XML declaration at the very start of head, as written, when
// it names an encoding.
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
        const QByteArrayView label = declaration.sliced(pos + 1, end - pos - 1);
        if (!encodingNameForLabel(label))
            return std::nullopt;
        return label.trimmed().toByteArray();
    }
}

// The label of the first <meta> declaration in head that names an encoding,
// as written.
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
    std::optional<QByteArray> label = xmlDeclaredEncoding(head);
    if (!label)
        label = htmlDeclaredEncoding(head);
    Declaration declaration;
    if (!label)
        return declaration;
    std::optional<QByteArray> name = encodingNameForLabel(*label);
    // A page whose declaration can be read byte by byte is not UTF-16,
    // whatever it says: browsers read it as UTF-8.
    if (*name == "UTF-16LE" || *name == "UTF-16BE")
        *name = "UTF-8";
    else if (*name == "x-user-defined")
        *name = "windows-1252";
    declaration.name = *name;
    declaration.label = *label;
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
        // Most of a Japanese page: three bytes whose second byte has the
        // full range (not E0, whose range is narrower, nor ED), two of them
        // checked in one eight-byte word while they last.
        const auto fullRange = [](uchar first) {
            return (first & 0xF0) == 0xE0 && first != 0xE0 && first != 0xED;
        };
        if (fullRange(lead)) {
            const qsizetype from = i;
            while (size - i >= 8) {
                quint64 word;
                std::memcpy(&word, data + i, sizeof word);
                if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN ||
                    (word & 0x0000C0C000C0C000ULL) != 0x0000808000808000ULL ||
                    !fullRange(uchar(word)) || !fullRange(uchar(word >> 24)))
                    break;
                i += 6;
            }
            if (size - i >= 3 && fullRange(data[i]) && (data[i + 1] & 0xC0) == 0x80 &&
                (data[i + 2] & 0xC0) == 0x80)
                i += 3;
            if (i > from) {
                scan.nonAscii = true;
                continue;
            }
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
        // The labels browsers read as nothing at all (HZ among them, whose
        // seven-bit text is not ASCII) are asked about whatever the bytes.
        if (declared.name != "replacement" && readsAlikeInAnyEncoding(bytes))
            detection.readAlikeLabel = declared.label;
        else
            detection.unreadDeclaration = declared.label;
        return detection;
    }
    // A page that looks like UTF-16 is read as UTF-16 or not at all: read as
    // 8-bit text it would be garbled.
    if (const auto utf16 = utf16ByNuls(bytes)) {
        detection.encoding = *utf16;
        return detection;
    }
    detection.certain = false;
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
