// Every unedited page comes back byte for byte: generated pages of every
// encoding, line-break style, closing break and content the editor reads
// (both byte forms of one character, ISO-2022-JP's own escapes, long lines)
// are opened as from the command line and saved unedited through the
// window; the bench counts the pages whose bytes changed, by kind.
// Run: mh_round_trip_bench [folder to keep the changed pages in]
#include "app/main_window.h"
#include "editor/commands.h"
#include "editor/document.h"
#include "encodings/document_codec.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{
// One encoding under test: a name that becomes the first part of the report's kinds, the encoding
// the pages are made in, and the bytes every page starts with.
struct Encoding {
    const char* name;
    mh::TextEncoding encoding;
    // For the UTF-16 encodings this is only the byte-order mark, so no break follows it. For the
    // others it is a line of its own, which the first break follows.
    QByteArray head; // a mark or a declaration line
};

// Widens ASCII bytes to UTF-16 code units, zero byte first for big-endian: "\r\n" gives 00 0D 00
// 0A big-endian and 0D 00 0A 00 little-endian. Only the breaks of UTF-16 pages go through it,
// since lineBytes already encodes their lines.
QByteArray utf16(const QByteArray& ascii, bool bigEndian)
{
    QByteArray out;
    for (const char c : ascii)
        out += bigEndian ? QByteArray(1, '\0') + c : QByteArray(1, c) + '\0';
    return out;
}

// One line's text in the encoding, no break.
QByteArray lineBytes(const QString& text, const Encoding& encoding)
{
    // Encodes through the editor's own document codec with no closing break, so only the page
    // builder decides where breaks go.
    mh::PageFormat format;
    format.encoding = encoding.encoding;
    format.finalLineBreak = false;
    const mh::EncodedDocument encoded = mh::encodeDocument(text, format);
    // A text the codec reports an error for becomes an empty line instead of stopping the run.
    return encoded.error ? QByteArray() : encoded.bytes;
}

// The line texts of a content kind, some made of bytes of their own.
struct Content {
    // The kind's name, which becomes the third part of each report kind.
    const char* name;
    // Each line's bytes for an encoding; empty when the kind does not apply.
    std::function<QList<QByteArray>(const Encoding&, QRandomGenerator&)> lines;
};

// Makes between 1 and 11 lines (bounded's upper bound is exclusive). Each line has 0 to 5 pieces
// drawn from the word list, so a line can be empty, and every line is encoded through lineBytes.
QList<QByteArray> textLines(const Encoding& encoding, QRandomGenerator& random, bool japanese)
{
    const QStringList words =
        japanese
            ? QStringList{QStringLiteral("吾輩は猫である。"), QStringLiteral("名前はまだ無い。"),
                          QStringLiteral("<p class=\"本文\">"),
                          QStringLiteral("ｶﾀｶﾅ、全角ＡＢＣ、①②")}
            : QStringList{QStringLiteral("<p>"), QStringLiteral("plain text "),
                          QStringLiteral("<a href=\"x.htm\">"), QStringLiteral("&amp; ")};
    QList<QByteArray> lines;
    const int count = int(random.bounded(1, 12));
    for (int i = 0; i < count; ++i) {
        QString line;
        const int parts = int(random.bounded(0, 6));
        for (int p = 0; p < parts; ++p)
            line += words[int(random.bounded(qsizetype(words.size())))];
        lines << lineBytes(line, encoding);
    }
    return lines;
}
} // namespace

int main(int argc, char* argv[])
{
    // One temporary folder holds the program's configuration and state, through the XDG variables,
    // and every generated page. It is removed when main returns.
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    // Offscreen is chosen only when no platform is set, so setting one lets a run be watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString keep = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int asked = 0;
    // Every question the window asks is answered No and counted. The count is printed in the
    // "questions asked" column.
    mh::toolkit::setMessageBoxResponder([&asked](const QString&, int, const QString&) {
        ++asked;
        return int(mh::toolkit::IDNO);
    });

    // Seven encodings. UTF-8 appears twice: once declared in a meta line, and once with its
    // byte-order mark before the first text.
    const Encoding encodings[] = {
        {"Shift_JIS", mh::TextEncoding::ShiftJis, "<meta charset=\"Shift_JIS\">"},
        {"EUC-JP", mh::TextEncoding::EucJp, "<meta charset=\"EUC-JP\">"},
        {"UTF-8", mh::TextEncoding::Utf8, "<meta charset=\"UTF-8\">"},
        {"UTF-8 with a mark", mh::TextEncoding::Utf8, "\xEF\xBB\xBF<p>"},
        {"UTF-16LE", mh::TextEncoding::Utf16Le, "\xFF\xFE"},
        {"UTF-16BE", mh::TextEncoding::Utf16Be, "\xFE\xFF"},
        {"ISO-2022-JP", mh::TextEncoding::Iso2022Jp, "<meta charset=\"ISO-2022-JP\">"},
    };
    // Index b picks one of these. The mixed kind cycles CR LF, LF, CR by line index, so line i
    // ends with breaks[i % 3].
    const QList<QByteArray> breakKinds[] = {{"\r\n"}, {"\n"}, {"\r"}, {"\r\n", "\n", "\r"}};
    const char* breakNames[] = {"CR LF", "LF", "CR", "mixed"};
    // Five content kinds. Two of them apply only to some encodings and return an empty list
    // elsewhere, which skips that page.
    const Content contents[] = {
        {"ASCII", [](const Encoding& e, QRandomGenerator& r) { return textLines(e, r, false); }},
        {"Japanese", [](const Encoding& e, QRandomGenerator& r) { return textLines(e, r, true); }},
        {"both byte forms of one character",
         [](const Encoding& e, QRandomGenerator&) -> QList<QByteArray> {
             // ≒ and ∵ in their JIS and NEC forms; ⅰ in its IBM and NEC-selected forms.
             if (e.encoding == mh::TextEncoding::ShiftJis)
                 return {"\x81\xE0\x87\x90", "\x81\xE6\x87\x9A", "\xFA\x40\xEE\xEF"};
             // EUC-JP has two lines of its own; every other encoding gets none, so the kind is
             // skipped there.
             if (e.encoding == mh::TextEncoding::EucJp)
                 return {"\xA2\xE2\xAD\xF0", "\xA2\xE8\xAD\xFA"};
             return {};
         }},
        {"ISO-2022-JP's own escapes",
         [](const Encoding& e, QRandomGenerator&) -> QList<QByteArray> {
             // Only ISO-2022-JP pages carry these lines, given as raw bytes rather than made
             // through lineBytes.
             if (e.encoding != mh::TextEncoding::Iso2022Jp)
                 return {};
             return {"\x1b$@\x46\x7c\x1b(B", "\x1b(Jabc\x1b(B", "\x1b$B\x4b\x5c\x1b(B\x1b(Bx",
                     "\x1b$B\x46\x7c"};
         }},
        {"a long line",
         [](const Encoding& e, QRandomGenerator& r) -> QList<QByteArray> {
             // Builds one line of at least 200 000 UTF-16 code units, each cell chosen at random
             // between a Japanese one and an ASCII one, then encodes it as a single line.
             QString line;
             while (line.size() < 200000)
                 line += r.bounded(2) ? QStringLiteral("<td>日本語</td>")
                                      : QStringLiteral("<td>text</td>");
             return {lineBytes(line, e)};
         }},
    };

    // One window opens and saves every page in turn.
    mh::main window;
    window.show();
    // A fixed seed, so every run generates the same pages.
    QRandomGenerator random(20261213);
    int pages = 0;
    int opened = 0;
    QMap<QString, int> changedBy;
    QMap<QString, int> totalBy;
    int changed = 0;
    // The loops cover 7 encodings, 4 break kinds, and pages with and without a closing break. Each
    // content kind gives 8 variants, or 1 for the long line. ASCII, Japanese and the long line
    // apply to every encoding, the byte forms to Shift_JIS and EUC-JP, and the escapes to
    // ISO-2022-JP. That makes 143 pages per break and closing choice, 1144 in all.
    for (const Encoding& encoding : encodings) {
        for (int b = 0; b < 4; ++b) {
            for (const bool closing : {true, false}) {
                for (const Content& content : contents) {
                    const int variants = QByteArray(content.name) == "a long line" ? 1 : 8;
                    for (int variant = 0; variant < variants; ++variant) {
                        const QList<QByteArray> lines = content.lines(encoding, random);
                        if (lines.isEmpty())
                            continue;
                        const bool wide = encoding.encoding == mh::TextEncoding::Utf16Le ||
                                          encoding.encoding == mh::TextEncoding::Utf16Be;
                        const bool bigEndian = encoding.encoding == mh::TextEncoding::Utf16Be;
                        QByteArray bytes = encoding.head;
                        const QList<QByteArray>& breaks = breakKinds[b];
                        // After a declaration line comes the kind's first break. UTF-16 pages
                        // start their text straight after the mark.
                        if (!wide)
                            bytes += breaks[0];
                        for (int i = 0; i < lines.size(); ++i) {
                            bytes += lines[i];
                            // A break follows every line but the last, and the last too when
                            // closing is set. On UTF-16 pages each break byte is widened to two
                            // bytes.
                            const QByteArray lineBreak = breaks[i % breaks.size()];
                            if (i + 1 < lines.size() || closing)
                                bytes += wide ? utf16(lineBreak, bigEndian) : lineBreak;
                        }
                        // The file is named by the running count before it is raised, so pages - 1
                        // below names this same page.
                        const QString path =
                            scratch.filePath(QStringLiteral("page%1.htm").arg(pages));
                        ++pages;
                        QFile file(path);
                        // A page that can't be written whole ends the bench with 1.
                        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                            return 1;
                        file.close();

                        window.document().setKas(QString());
                        window.openFromCommandLine(path);
                        // The open may still be running, so events are processed in slices of up
                        // to 10 ms until the document stops reporting busy.
                        while (window.document().isBusy())
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                        // A page counts as opened only when the window's Tag then holds its path.
                        // Other pages are left out of every total.
                        if (window.Tag() != path)
                            continue;
                        ++opened;
                        // Let a large page's check that it reads as its file finish.
                        QCoreApplication::processEvents();
                        // The file is removed before the save, so what is read back can only be
                        // what the save wrote. A save that writes nothing reads as changed.
                        QFile::remove(path);
                        // The unedited page is saved as if Save were chosen from the menu.
                        window.runCommand(mh::Command::Save, mh::Trigger::MenuItem);
                        while (window.document().isBusy())
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                        QFile saved(path);
                        const bool same =
                            saved.open(QIODevice::ReadOnly) && saved.readAll() == bytes;
                        // A kind merges pages with and without a closing break and all their
                        // variants. For example, "EUC-JP, CR, Japanese" counts 16 pages when all
                        // of them open.
                        const QString kind = QStringLiteral("%1, %2, %3")
                                                 .arg(QString::fromLatin1(encoding.name),
                                                      QString::fromLatin1(breakNames[b]),
                                                      QString::fromLatin1(content.name));
                        ++totalBy[kind];
                        if (!same) {
                            ++changed;
                            ++changedBy[kind];
                            // With a keep folder, each changed page is stored twice under its
                            // number: once as saved and once as generated.
                            if (!keep.isEmpty()) {
                                QDir().mkpath(keep);
                                QFile::copy(path,
                                            QDir(keep).filePath(
                                                QStringLiteral("page%1.saved").arg(pages - 1)));
                                QFile original(QDir(keep).filePath(
                                    QStringLiteral("page%1.original").arg(pages - 1)));
                                if (original.open(QIODevice::WriteOnly))
                                    original.write(bytes);
                            }
                        }
                    }
                }
            }
        }
    }
    std::printf(
        "| generated pages | opened | changed by an unedited open and save | questions asked |\n"
        "|---|---|---|---|\n| %d | %d | %d | %d |\n",
        pages, opened, changed, asked);
    // Regroups the totals by content alone. Section 2 onward of "Shift_JIS, LF, a long line" is "a
    // long line".
    QMap<QString, int> byContent;
    for (auto it = totalBy.cbegin(); it != totalBy.cend(); ++it)
        byContent[it.key().section(QStringLiteral(", "), 2)] += it.value();
    std::printf("\nOpened, by content:");
    for (auto it = byContent.cbegin(); it != byContent.cend(); ++it)
        std::printf(" %s %d;", qPrintable(it.key()), it.value());
    std::printf("\n");
    // Printed only when some page changed. Each kind's changed count is set beside its opened
    // total.
    if (changed) {
        std::printf("\nChanged, by kind (changed of opened):\n");
        for (auto it = changedBy.cbegin(); it != changedBy.cend(); ++it)
            std::printf("- %s: %d of %d\n", qPrintable(it.key()), it.value(), totalBy[it.key()]);
    }
    // Returns 0 even when pages changed; the outcome is read from the printed counts.
    return 0;
}
