#include "files/declaration_check.h"

#include "editor/document.h"
#include "encodings/encoding_detection.h"
#include "encodings/encoding_detection_labels.h"
#include "toolkit/message_box.h"

#include <QRegularExpression>

namespace mh
{

namespace
{
constexpr QChar kParagraphSeparator(0x2029);

// Encodings a page declares in its text; a UTF-16 file is known by its bytes.
bool isDeclarable(TextEncoding encoding)
{
    return encoding != TextEncoding::Utf16Le && encoding != TextEncoding::Utf16Be;
}

// The start of the page as the detector reads a file's head: one byte a
// position, so that offsets in it are positions in the document.
QByteArray headBytes(const QString& head)
{
    QString ascii = head;
    ascii.replace(kParagraphSeparator, QLatin1Char('\n'));
    return ascii.toLatin1();
}

// Where the declaration's label stands in head: the first "charset=" or
// "encoding=" whose label names an encoding.
std::optional<std::pair<qsizetype, qsizetype>> labelSpan(const QString& head)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?:charset|encoding)\\s*=\\s*[\"']?([A-Za-z0-9_:.\\-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = pattern.globalMatch(head); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (encodingNameForLabel(match.captured(1).toLatin1()))
            return std::make_pair(match.capturedStart(1), match.capturedLength(1));
    }
    return std::nullopt;
}
// Whether the page is plain ASCII text, which reads alike in every
// encoding a page may declare (escapes and shifts excepted: they start the
// seven-bit encodings' other character sets).
bool isPlainAscii(const Document& document)
{
    bool plain = true;
    document.page().forEachPiece([&plain](const store::Snapshot::Piece& piece) {
        for (const QChar c : piece.text) {
            const char16_t unit = c.unicode();
            if ((unit >= 0x80 && unit != QChar::ParagraphSeparator) || unit == 0x1b ||
                unit == 0x0e || unit == 0x0f) {
                plain = false;
                break;
            }
        }
        return plain;
    });
    return plain;
}
} // namespace

bool declarationAgreesOrIsMended(Document& document)
{
    const TextEncoding encoding = document.pageFormat().encoding;
    if (!isDeclarable(encoding))
        return true;
    // The first characters of the page, U+2029 between its lines (page
    // positions): only the start of the page is read.
    const QString head = document.page().text(0, kDeclarationWindow);
    const Declaration declared = declaredEncoding(headBytes(head));
    if (declared.name.isEmpty() || declared.encoding == encoding)
        return true;
    // A page of ASCII alone that declares an encoding we do not read is the
    // same bytes in that encoding and in ours: nothing to ask.
    if (!declared.encoding && declared.name != "replacement" && isPlainAscii(document))
        return true;

    const QString written = encodingName(encoding);
    const int answer = toolkit::MsgBox(
        QStringLiteral("このページは文字コードを %1 と宣言していますが、%2 で保存します。\r\n"
                       "宣言を %2 に書き換えますか？\r\n"
                       "（はい: 書き換えて保存 / いいえ: そのまま保存 / キャンセル: 保存しない）")
            .arg(QString::fromLatin1(declared.label.isEmpty() ? declared.name : declared.label),
                 written),
        toolkit::YesNoCancel | toolkit::Question);
    if (answer == toolkit::IDNO)
        return true;
    if (answer != toolkit::IDYES)
        return false;
    const auto span = labelSpan(head);
    if (!span)
        return true;
    // The caret and the view stay where they are: the save only mends the
    // label.
    document.replaceKeepingCaret(span->first, span->second, written);
    return true;
}

} // namespace mh
