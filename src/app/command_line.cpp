/*
 * Guards file names from the command line against Qt's text decoding. A name is opened only if its
 * bytes decode and encode back unchanged; otherwise a message shows it with the bytes that fail as
 * \xNN. nativeArgument recovers the raw argv bytes for an argument the parser only has decoded.
 */
#include "app/command_line.h"

#include "app/main_window.h"
#include "toolkit/message_box.h"

#include <QFile>

namespace mh
{

namespace
{
// The length of the UTF-8 sequence a lead byte starts; 1 for a stray byte.
int sequenceLength(unsigned char lead)
{
    // Example: lead 0xE3 gives 3. ASCII and continuation bytes 0x80–0xBF give 1.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}
} // namespace

bool nameSurvivesDecoding(const QByteArray& nativeName)
{
    return QFile::encodeName(QFile::decodeName(nativeName)) == nativeName;
}

QString visibleName(const QByteArray& nativeName)
{
    QString name;
    for (qsizetype at = 0; at < nativeName.size();) {
        // mid clamps at the end, so a sequence cut short by the name's end is simply shorter and
        // fails the check below.
        const QByteArray sequence =
            nativeName.mid(at, sequenceLength(static_cast<unsigned char>(nativeName.at(at))));
        if (nameSurvivesDecoding(sequence)) {
            name += QFile::decodeName(sequence);
            at += sequence.size();
        } else {
            const auto byte = static_cast<unsigned char>(nativeName.at(at));
            name += QStringLiteral("\\x") +
                    QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++at;
        }
    }
    return name;
}

QByteArray nativeArgument(int argc, char* argv[], const QString& argument)
{
    for (int i = 1; i < argc; ++i) {
        // The first argument whose local decoding equals the parser's text wins.
        if (QString::fromLocal8Bit(argv[i]) == argument)
            return QByteArray(argv[i]);
    }
    // No argv entry matched, so the text is encoded back as Qt would name it.
    return QFile::encodeName(argument);
}

void openCommandLineFile(main& window, const QByteArray& nativeName)
{
    if (nameSurvivesDecoding(nativeName)) {
        window.openFromCommandLine(QFile::decodeName(nativeName));
        return;
    }
    toolkit::MsgBox(QStringLiteral("ファイル名「%1」は UTF-8 "
                                   "ではないため、このファイルを開くことも保存することもできませ"
                                   "ん。\r\nファイル名を UTF-8 に変えてから開いてください。")
                        .arg(visibleName(nativeName)),
                    toolkit::Exclamation);
}

} // namespace mh
