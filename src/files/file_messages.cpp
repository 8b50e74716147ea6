/*
 * Builds the Japanese messages shown when a page cannot be saved, opened or read again; each puts
 * the file's name on the first line and the reason after a CR LF. A CodecError with a negative
 * position means no converter exists for its encoding; otherwise its line and column, with the
 * unencodable character or the undecodable bytes, make up the reason.
 */
#include "files/file_messages.h"

#include "encodings/document_codec.h"

#include <QStringList>

namespace mh
{

namespace
{
QString noConverter(TextEncoding encoding)
{
    return QStringLiteral("%1 の変換が使えません。").arg(encodingName(encoding));
}

QString codePoint(char32_t character)
{
    // The code point is zero-padded to at least four uppercase hex digits: 0x41 gives U+0041, and
    // 0x1F600 gives U+1F600.
    return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

// The character itself where it can be shown, and always its code point.
QString characterName(char32_t character)
{
    // Surrogate code points, and characters QChar does not count as printable, are given as a code
    // point alone.
    const bool showable = !QChar::isSurrogate(character) && QChar::isPrint(character);
    if (!showable)
        return codePoint(character);
    return QStringLiteral("「%1」(%2)").arg(QString::fromUcs4(&character, 1), codePoint(character));
}

QString hexBytes(const QByteArray& bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts << QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// Where the bytes that do not decode stand, and what they are.
QString undecodableReason(const CodecError& error)
{
    if (error.position < 0)
        return noConverter(error.encoding);
    QString reason =
        QStringLiteral("%1 行目に %2 として読めないバイト (%3) があります")
            .arg(QString::number(error.line), encodingName(error.encoding), hexBytes(error.bytes));
    // A column of zero or less is left out of the reason.
    if (error.column > 0)
        reason += QStringLiteral("（行頭から %1 文字目）").arg(error.column);
    return reason + QStringLiteral("。");
}
} // namespace

QString saveFailedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("「%1」を保存できませんでした。\r\n%2").arg(path, reason);
}

QString unencodableMessage(const QString& path, const CodecError& error)
{
    if (error.position < 0)
        return saveFailedMessage(path, noConverter(error.encoding));
    return saveFailedMessage(
        path, QStringLiteral("%1 行目の文字 %2 は %3 で表せません（行頭から %4 文字目）。")
                  .arg(QString::number(error.line), characterName(error.character),
                       encodingName(error.encoding), QString::number(error.column)));
}

QString openFailedMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("「%1」を開けませんでした。\r\n%2").arg(path, reason);
}

QString undecodableMessage(const QString& path, const CodecError& error)
{
    // When the error carries a declared encoding name, that message is shown instead of the
    // position where decoding failed.
    if (!error.declaredName.isEmpty())
        return openFailedMessage(
            path, QStringLiteral("文字コードが %1 と宣言されています。この文字コードは読めません。")
                      .arg(QString::fromLatin1(error.declaredName)));
    return openFailedMessage(path, undecodableReason(error));
}

QString rereadFailedMessage(const QString& path, const CodecError& error)
{
    return QStringLiteral("「%1」を %2 で開き直せませんでした。\r\n%3")
        .arg(path, encodingName(error.encoding), undecodableReason(error));
}

} // namespace mh
