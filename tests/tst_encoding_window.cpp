// Encodings through the main window: opening and saving fixture files, the
// page-form panel in the status bar, the encoding submenu and the messages of refusals.
#include "app/status_figures.h"
#include "encodings/encoding_detection.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{

// Drives the main window through WindowFixture to check encodings end to end. A test copies or
// writes a file into a temporary directory, hands its path to the seams and clicks the Open
// command. It then reads the page-form panel, the checked menu items, the page text, the Tag path
// and the Kas marker. Most tests then delete the file and click Save, so only the save can
// recreate it, and compare the bytes written with the original. Message boxes and modal forms are
// answered through the seams, which are given their answers before the command that raises them
// and record each message and form for the checks afterwards.
QString fixturePath(const QString& name)
{
    return QStringLiteral(MH_TEST_DATA "/") + name;
}

// The status bar's page-form panel.
QString encodingLabel(WindowFixture& f)
{
    // When no control of that name is found, the fallback text no panel shows makes a comparison
    // fail with a readable value instead of dereferencing a null pointer.
    QLabel* label = control<QLabel>(&f.window(), "FormPanel");
    return label ? label->text() : QStringLiteral("<no label>");
}

bool isChecked(WindowFixture& f, const char* menuItem)
{
    QAction* action = f.window().menuItem(QString::fromLatin1(menuItem));
    // True only for an existing, checkable and checked item, so a name with no item counts as
    // unchecked.
    return action && action->isCheckable() && action->isChecked();
}

// Copies a fixture into dir and opens it through the Open command.
QString openCopy(WindowFixture& f, Seams& seams, const QTemporaryDir& dir, const QString& name)
{
    // The copy keeps the file name without its subdirectory: "encodings/utf16le_bom_crlf.htm"
    // lands as utf16le_bom_crlf.htm in dir.
    const QString path = dir.filePath(QFileInfo(name).fileName());
    QFile::copy(fixturePath(name), path);
    // The marker is emptied and the path is handed to the seams before the click on Open, the same
    // order every test that opens a file follows.
    f.doc().setKas(QString());
    seams.choose({path});
    f.click("opeCmd");
    return path;
}

// A file of the same line written lineCount times, each followed by a break
// given by a letter of breaks: 'c' a lone CR, 'l' a lone LF, 'b' CR LF. Each
// break is written in units of unitSize bytes, low byte first (UTF-16LE).
QByteArray linesWithBreaks(const QByteArray& line, const QString& breaks, int unitSize)
{
    // The break byte goes into the first of unitSize bytes and zeros fill the rest. With unitSize
    // 2, '\r' becomes "\r\0", its UTF-16LE form; with 1 it is the byte alone.
    const auto unit = [unitSize](char byte) {
        QByteArray bytes(unitSize, '\0');
        bytes[0] = byte;
        return bytes;
    };
    QByteArray file;
    // 'c' skips the LF, 'l' skips the CR, and 'b' passes both tests. For example, line "x" with
    // breaks "cb" and unitSize 1 gives "x\rx\r\n". Any letter other than c or l writes CR LF.
    for (const QChar letter : breaks) {
        file += line;
        if (letter != u'l')
            file += unit('\r');
        if (letter != u'c')
            file += unit('\n');
    }
    return file;
}

} // namespace

class EncodingWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row names a file under the test data directory and the panel text expected both after
    // opening and after the unchanged save. ASCII-only files, a Shift_JIS file that is also valid
    // UTF-8, and the default page are all expected to open as Shift_JIS.
    void openedAndSavedUnchangedIsTheSameFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("Shift_JIS") << "sjis_crlf.htm"
                                   << "Shift_JIS · CR+LF";
        QTest::newRow("UTF-8 with mark") << "utf8_bom_crlf.htm"
                                         << "UTF-8 BOM · CR+LF";
        QTest::newRow("UTF-8 LF") << "utf8_lf.htm"
                                  << "UTF-8 · LF";
        QTest::newRow("UTF-8 undeclared") << "utf8_undeclared_crlf.htm"
                                          << "UTF-8 · CR+LF";
        QTest::newRow("EUC-JP") << "eucjp_crlf.htm"
                                << "EUC-JP · CR+LF";
        QTest::newRow("ASCII CR LF") << "ascii_crlf.htm"
                                     << "Shift_JIS · CR+LF";
        QTest::newRow("ASCII LF") << "ascii_lf.htm"
                                  << "Shift_JIS · LF";
        QTest::newRow("Shift_JIS valid as UTF-8") << "sjis_valid_utf8.htm"
                                                  << "Shift_JIS · CR+LF";
        QTest::newRow("default page") << "default_page.htm"
                                      << "Shift_JIS · CR+LF";
        QTest::newRow("UTF-16LE with mark") << "encodings/utf16le_bom_crlf.htm"
                                            << "UTF-16LE BOM · CR+LF";
        QTest::newRow("UTF-16BE without mark") << "encodings/utf16be_lf.htm"
                                               << "UTF-16BE · LF";
        QTest::newRow("ISO-2022-JP") << "encodings/iso2022jp_crlf.htm"
                                     << "ISO-2022-JP · CR+LF";
        QTest::newRow("UTF-8 with separators and frame marks")
            << "encodings/utf8_held_characters_lf.htm"
            << "UTF-8 · LF";
        QTest::newRow("EUC-JP with NEC and IBM extensions") << "encodings/eucjp_nec_ibm_crlf.htm"
                                                            << "EUC-JP · CR+LF";
    }
    void openedAndSavedUnchangedIsTheSameFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QString path = openCopy(f, seams, dir, name);
        // Tag holds the copy's path and Kas stays empty, so opening alone does not mark the page
        // changed.
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(encodingLabel(f), label);
        QCOMPARE(f.doc().Kas(), QString());

        // Remove the copy, so that only a save can make it equal again (a
        // copy changed behind the page's back would be asked about first).
        QVERIFY(QFile::remove(path));
        f.click("savCmd");
        // A question or refusal raised by the save would be recorded here, so an empty list means
        // the save ran without asking.
        QVERIFY(seams.messages.isEmpty());
        // The comparison is byte for byte, so the save must reproduce the mark, the encoding and
        // every line break exactly.
        QCOMPARE(contentsOf(path), contentsOf(fixturePath(name)));
        QCOMPARE(encodingLabel(f), label);
    }

    // A file keeps its line breaks when they are all of one form, CR alone
    // included. A file of mixed breaks is saved unedited as it was, and its
    // most common form (a tie goes to CR LF, then LF) is the form new breaks
    // take, as the status bar says once it is open; ISO-2022-JP too.
    void lineBreaksAreSavedInTheFormFound_data()
    {
        // file and saved receive the same bytes in every row: an unedited save writes the breaks
        // back as found, mixed ones included.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("item");
        // line is one line's bytes in that encoding with no break; unitSize is the width of the
        // break units linesWithBreaks appends, 2 for UTF-16LE and 1 for the others.
        struct Encoding {
            const char* name;
            QByteArray line;
            int unitSize;
        };
        const QString page = QStringLiteral("<P>日本語のページです。</P>");
        const Encoding encodings[] = {
            {"Shift_JIS",
             QByteArray("<P>\x93\xFA\x96{\x8C\xEA\x82\xCC\x83y\x81[\x83W\x82\xC5\x82"
                        "\xB7\x81"
                        "B</P>"),
             1},
            {"UTF-16LE", QByteArray(reinterpret_cast<const char*>(page.utf16()), page.size() * 2),
             2},
            {"ISO-2022-JP", QByteArray("<P>\x1B$BF|K\\8l$N%Z!<%8$G$9!#\x1B(B</P>"), 1},
        };
        // found is the letter string passed to linesWithBreaks. form and shown name the winning
        // form in the status message and in the panel, item is the line-ending menu item expected
        // checked, and mixed says whether a status message is expected.
        struct Breaks {
            const char* name;
            const char* found;
            const char* form;  // as the status message says it
            const char* shown; // as the form panel shows it
            const char* item;
            bool mixed;
        };
        // Counting the letters: "clcbc" has three c, so CR wins; "lbll" has three l, so LF wins;
        // "bcbl" has two b, so CR LF wins. "cllc" ties CR and LF at two, and LF wins. "clb" ties
        // all three at one, and CR LF wins.
        const Breaks cases[] = {
            {"CR only", "ccc", "CR", "CR", "mnuLineEndingCr", false},
            {"LF only", "lll", "LF", "LF", "mnuLineEndingLf", false},
            {"CR LF only", "bbb", "CRLF", "CR+LF", "mnuLineEndingCrLf", false},
            {"mostly CR", "clcbc", "CR", "CR", "mnuLineEndingCr", true},
            {"mostly LF", "lbll", "LF", "LF", "mnuLineEndingLf", true},
            {"mostly CR LF", "bcbl", "CRLF", "CR+LF", "mnuLineEndingCrLf", true},
            {"CR and LF tied", "cllc", "LF", "LF", "mnuLineEndingLf", true},
            {"all three tied", "clb", "CRLF", "CR+LF", "mnuLineEndingCrLf", true},
        };
        // Every encoding is crossed with every break case, 3 × 8 = 24 rows, named for example
        // "UTF-16LE, mostly CR".
        for (const Encoding& encoding : encodings) {
            for (const Breaks& breaks : cases) {
                const QString form = QString::fromLatin1(breaks.form);
                // Only mixed files expect a message; a file with a single break form expects an
                // empty status text. The message writes CRLF where the panel shows CR+LF.
                const QString status =
                    breaks.mixed
                        ? QStringLiteral("改行が混在しています。新しい改行は %1 で保存します。")
                              .arg(form)
                        : QString();
                QTest::addRow("%s, %s", encoding.name, breaks.name)
                    << linesWithBreaks(encoding.line, QString::fromLatin1(breaks.found),
                                       encoding.unitSize)
                    << linesWithBreaks(encoding.line, QString::fromLatin1(breaks.found),
                                       encoding.unitSize)
                    << QStringLiteral("%1 · %2").arg(QString::fromLatin1(encoding.name),
                                                     QString::fromLatin1(breaks.shown))
                    << status << QString::fromLatin1(breaks.item);
            }
        }
    }
    void lineBreaksAreSavedInTheFormFound()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(QString, label);
        QFETCH(QString, status);
        QFETCH(QString, item);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("breaks.htm"));
        writeFile(path, file);
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");

        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(encodingLabel(f), label);
        // The status is checked twice, as the page holds it and as the StatusPanel label shows it,
        // so the two must agree.
        QCOMPARE(f.doc().statusText(), status);
        QCOMPARE(control<QLabel>(&f.window(), "StatusPanel")->text(), status);
        QCOMPARE(f.doc().Kas(), QString());
        // The checked line-ending item is the same winning form that the panel names.
        QVERIFY(isChecked(f, qPrintable(item)));

        // As in the first test, the file is deleted so that only the save can recreate it.
        QVERIFY(QFile::remove(path));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), saved);
        QCOMPARE(encodingLabel(f), label);
    }

    // A file that mixed the byte forms of one character says so once on
    // open, and an unedited save writes it back as it was; a file that kept
    // to one form says nothing.
    void mixedByteFormsAreSaidOnOpen_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("status");
        // Each file declares Shift_JIS in its first line; the rows differ only in the two-byte
        // sequences on the second line.
        const QByteArray head = "<meta charset=shift_jis>\r\n";
        QTest::newRow("one form") << head + "\x87\x90\x87\x90\r\n"
                                  << head + "\x87\x90\x87\x90\r\n"
                                  << QString();
        // The row name and the status treat these two sequences as forms of one character, and the
        // unedited save still writes both back unchanged.
        QTest::newRow("two forms of ≒")
            << head + "\x87\x90\x81\xE0\r\n"
            << head + "\x87\x90\x81\xE0\r\n"
            << QStringLiteral("同じ文字に異なるコードが混在しています。"
                              "新しく入れる文字は標準のコードで保存します。");
        // One lone LF and one CR LF tie at one each, and the break message names CRLF. The two
        // messages are joined by a single space, with the break message first.
        QTest::newRow("two forms of ≒, mixed breaks too")
            << head + "\x87\x90\n\x81\xE0\r\n"
            << head + "\x87\x90\n\x81\xE0\r\n"
            << QStringLiteral("改行が混在しています。新しい改行は CRLF で保存します。 "
                              "同じ文字に異なるコードが混在しています。"
                              "新しく入れる文字は標準のコードで保存します。");
    }
    void mixedByteFormsAreSaidOnOpen()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        QFETCH(QString, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("forms.htm"));
        writeFile(path, file);
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.doc().statusText(), status);
        QCOMPARE(f.doc().Kas(), QString());
        QVERIFY(QFile::remove(path));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        // The saved bytes equal the file bytes in every row, so an unedited save keeps each
        // sequence as it was read.
        QCOMPARE(contentsOf(path), saved);
    }

    void statusLabelStandsRightOfKas()
    {
        WindowFixture f;
        auto* kas = control<QLabel>(&f.window(), "Kas");
        auto* label = control<QLabel>(&f.window(), "FormPanel");
        QVERIFY(kas && label);
        // The form panel shares Kas's parent, top edge and height, and starts at or to the right
        // of Kas's right edge.
        QCOMPARE(label->parentWidget(), kas->parentWidget());
        QCOMPARE(label->y(), kas->y());
        QCOMPARE(label->height(), kas->height());
        QVERIFY(label->x() >= kas->geometry().right());
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Shift_JIS · CR+LF"));
        // A size hint no wider than the label means its text is shown whole at the fresh window's
        // size.
        QVERIFY(label->sizeHint().width() <= label->width());
        // The longest formats are shown whole too.
        for (const PageFormat& format :
             {PageFormat{TextEncoding::Utf16Le, true, LineEnding::CrLf, true, {}},
              PageFormat{TextEncoding::Iso2022Jp, false, LineEnding::CrLf, true, {}},
              PageFormat{TextEncoding::Utf8, true, LineEnding::CrLf, true, {}}}) {
            // Setting the format updates the label at once; pageFormLabel gives the text expected
            // for each format.
            f.doc().setPageFormat(format);
            QCOMPARE(label->text(), pageFormLabel(format));
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        }
    }

    void submenuChangesWhatTheNextSaveWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.htm"));
        WindowFixture f;
        Seams seams;
        // The text has one CR LF between two lines and no final break. With no file opened, the
        // page starts in Shift_JIS and CR LF, as the next two checks require.
        f.text().setText(QStringLiteral("<P>あ～</P>\r\n<P>¥</P>"));
        f.doc().setTag(path);
        f.doc().setKas(QString());
        QVERIFY(isChecked(f, "mnuEncodingShiftJis"));
        QVERIFY(isChecked(f, "mnuLineEndingCrLf"));

        // Choosing another encoding marks the page changed and moves the check mark within the
        // encoding group; the line-ending items form a separate group.
        f.trigger("mnuEncodingUtf8");
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 · CR+LF"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QVERIFY(isChecked(f, "mnuEncodingUtf8"));
        QVERIFY(!isChecked(f, "mnuEncodingShiftJis"));
        f.trigger("mnuLineEndingLf");
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 · LF"));
        QVERIFY(isChecked(f, "mnuLineEndingLf"));
        QVERIFY(!isChecked(f, "mnuLineEndingCrLf"));

        // With a path already set by setTag, Save writes to it without asking for a file name.
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        // The CR LF between the lines becomes LF and a final LF is added: "<P>あ～</P>\r\n<P>¥</P>"
        // is written as "<P>あ～</P>\n<P>¥</P>\n", in UTF-8 bytes.
        QCOMPARE(contentsOf(path), QStringLiteral("<P>あ～</P>\n<P>¥</P>\n").toUtf8());
        QCOMPARE(f.doc().Kas(), QString());

        // CR alone is the third form.
        f.trigger("mnuLineEndingCr");
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 · CR"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QVERIFY(isChecked(f, "mnuLineEndingCr"));
        QVERIFY(!isChecked(f, "mnuLineEndingLf"));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        // CR alone replaces both breaks, the final one included.
        QCOMPARE(contentsOf(path), QStringLiteral("<P>あ～</P>\r<P>¥</P>\r").toUtf8());
        f.trigger("mnuLineEndingLf");
        f.click("savCmd");
        // Going back to LF and saving writes the same bytes as the first save.
        QCOMPARE(contentsOf(path), QStringLiteral("<P>あ～</P>\n<P>¥</P>\n").toUtf8());
        QCOMPARE(f.doc().Kas(), QString());

        // Choosing what the page already has changes nothing.
        f.trigger("mnuEncodingUtf8");
        f.trigger("mnuLineEndingLf");
        QCOMPARE(f.doc().Kas(), QString());

        // The file opens again as it was written.
        f.text().setText(QString());
        // Text, format and marker are all reset, so the checks below can pass only through what
        // Open reads from the file.
        f.doc().setPageFormat(PageFormat());
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        // In the page, the file's final LF is gone and the LF between the lines comes back as CR
        // LF.
        QCOMPARE(f.text().Text(), QStringLiteral("<P>あ～</P>\r\n<P>¥</P>"));
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 · LF"));
        QVERIFY(isChecked(f, "mnuEncodingUtf8"));
        QVERIFY(isChecked(f, "mnuLineEndingLf"));
    }

    // The items after the line breaks: UTF-16 (with a mark, so a page of
    // Japanese alone is recognised again) and ISO-2022-JP, each checked, shown
    // in the label, written, and read back as itself.
    void submenuWritesUtf16AndIso2022Jp_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QByteArray>("bytes");
        // Each expected file ends with two breaks although the page ends with one: the save adds a
        // final break, and reopening gives back "日本\r\n". Both UTF-16 files start with a mark,
        // which the panel reports as BOM.
        const QString page = QStringLiteral("日本\r\n");
        QTest::newRow("UTF-16LE") << "mnuEncodingUtf16Le"
                                  << "UTF-16LE BOM · CR+LF"
                                  << QByteArray("\xFF\xFE\xE5\x65\x2C\x67\r\0\n\0\r\0\n\0", 14);
        QTest::newRow("UTF-16BE") << "mnuEncodingUtf16Be"
                                  << "UTF-16BE BOM · CR+LF"
                                  << QByteArray("\xFE\xFF\x65\xE5\x67\x2C\0\r\0\n\0\r\0\n", 14);
        QTest::newRow("ISO-2022-JP")
            << "mnuEncodingIso2022Jp"
            << "ISO-2022-JP · CR+LF" << QByteArray("\x1B$BF|K\\\x1B(B\r\n\r\n");
    }
    void submenuWritesUtf16AndIso2022Jp()
    {
        QFETCH(QString, item);
        QFETCH(QString, label);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.htm"));
        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("日本\r\n"));
        f.doc().setTag(path);
        f.doc().setKas(QString());

        // The item is triggered by its object name, which is also the name isChecked looks up.
        f.trigger(qPrintable(item));
        QCOMPARE(encodingLabel(f), label);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // The chosen item takes the check, and the Shift_JIS item, the starting encoding, loses
        // it.
        QVERIFY(isChecked(f, qPrintable(item)));
        QVERIFY(!isChecked(f, "mnuEncodingShiftJis"));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), bytes);

        f.text().setText(QString());
        // Resetting the format before reopening means the label and the checked item can come only
        // from the file just written.
        f.doc().setPageFormat(PageFormat());
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        QCOMPARE(f.text().Text(), QStringLiteral("日本\r\n"));
        QCOMPARE(encodingLabel(f), label);
        QVERIFY(isChecked(f, qPrintable(item)));
    }

    // Another encoding chosen by hand forgets the byte forms the file used:
    // back in Shift_JIS, ≒ is written in its standard form.
    void anotherEncodingForgetsTheByteForms()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("forms.htm"));
        // The file declares Shift_JIS and holds one two-byte sequence; opening it records
        // byteForms, which the next check requires to be non-empty.
        writeFile(path, "<meta charset=shift_jis>\r\n\x87\x90\r\n");
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        QVERIFY(!f.doc().pageFormat().byteForms.isEmpty());
        // Moving to EUC-JP clears byteForms, and coming back to Shift_JIS by hand does not bring
        // them back.
        f.trigger("mnuEncodingEucJp");
        f.trigger("mnuEncodingShiftJis");
        QVERIFY(f.doc().pageFormat().byteForms.isEmpty());
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        // The save writes "\x81\xE0" where the file held "\x87\x90", the sequence that
        // mixedByteFormsAreSaidOnOpen pairs it with.
        QCOMPARE(contentsOf(path), QByteArray("<meta charset=shift_jis>\r\n\x81\xE0\r\n"));
    }

    // A page saved in another encoding than it declares is never saved so
    // without a word: Yes rewrites the declaration (one undo step), No keeps
    // it, Cancel writes nothing.
    void handChoiceAsksAboutTheDeclaration_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("declared");
        // Answers are stored as int for the column. declared is the charset the page should hold
        // after the save, and an empty value stands for Cancel, where nothing is written.
        QTest::newRow("yes: rewritten") << int(toolkit::IDYES) << "UTF-8";
        QTest::newRow("no: kept") << int(toolkit::IDNO) << "Shift_JIS";
        QTest::newRow("cancel: not saved") << int(toolkit::IDCANCEL) << "";
    }
    void handChoiceAsksAboutTheDeclaration()
    {
        QFETCH(int, answer);
        QFETCH(QString, declared);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        // sjis_crlf.htm declares charset=Shift_JIS; choosing UTF-8 then sets up a save in an
        // encoding other than the declared one.
        const QString path = openCopy(f, seams, dir, QStringLiteral("sjis_crlf.htm"));
        const QByteArray before = contentsOf(path);
        const QString page = f.text().Text();
        f.trigger("mnuEncodingUtf8");
        // The answer is queued before the click, since the question comes up during the save.
        seams.answer({answer});
        f.click("savCmd");

        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(seams.messages[0].text.startsWith(QStringLiteral(
            "このページは文字コードを Shift_JIS と宣言していますが、UTF-8 で保存します。")));
        // The question offers Yes, No and Cancel in the question style, which the three rows use.
        QCOMPARE(seams.messages[0].style, int(toolkit::YesNoCancel | toolkit::Question));
        const QByteArray written = contentsOf(path);
        // Cancel writes nothing and leaves the text untouched, and the page stays marked changed
        // from the hand choice.
        if (declared.isEmpty()) {
            QCOMPARE(written, before);
            QCOMPARE(f.text().Text(), page);
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
            return;
        }
        // Yes turns charset=Shift_JIS into charset=UTF-8. For No, declared is "Shift_JIS", so the
        // replace puts the same text back and the page is unchanged.
        const QString expected = QString(page).replace(QStringLiteral("charset=Shift_JIS"),
                                                       QStringLiteral("charset=") + declared);
        QCOMPARE(f.text().Text(), expected);
        // With either answer, the file is the page's text plus a final CR LF, in UTF-8 bytes.
        QCOMPARE(written, (expected + QStringLiteral("\r\n")).toUtf8());
        QCOMPARE(f.doc().Kas(), QString());
        // Only Yes edits the text, and one undo restores the whole page.
        if (answer == toolkit::IDYES) {
            f.text().undo();
            QCOMPARE(f.text().Text(), page);
        }
    }

    // The save looks for a declaration in the first kDeclarationWindow
    // characters of the page, each line break counted as one, however its
    // lines are cut.
    void declarationIsSoughtInThePageHead_data()
    {
        const QString meta = QStringLiteral("<meta charset=Shift_JIS>");
        const int window = int(kDeclarationWindow);
        const auto line = [](int length) { return QString(length, QLatin1Char('x')); };
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("asked");
        // 100 + 1 + 100 + 1 = 202 counted characters come before the declaration, each CR LF
        // counting as one.
        QTest::newRow("third line") << line(100) + "\r\n" + line(100) + "\r\n" + meta << true;
        // window minus the declaration's length in x's puts the declaration's last character on
        // the window's last place; the 9000 trailing x's show that the rest of that long line does
        // not matter.
        QTest::newRow("long first line, ending at the window's end")
            << line(window - int(meta.size())) + meta + line(9000) << true;
        // The declaration starts one counted break past the window, so no question is expected.
        QTest::newRow("second line, after a first line as long as the window")
            << line(window) + "\r\n" + meta << false;
        // 41 × (100 + 1) = 4141 counted characters come before the declaration, and the row
        // expects no question.
        QTest::newRow("after short lines that fill the window")
            << (line(100) + "\r\n").repeated(41) + meta << false;
    }
    void declarationIsSoughtInThePageHead()
    {
        QFETCH(QString, page);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        openCopy(f, seams, dir, QStringLiteral("sjis_crlf.htm"));
        f.text().setText(page);
        f.trigger("mnuEncodingUtf8");
        // No is queued only when a question is expected; it keeps the declaration and lets the
        // save finish.
        if (asked)
            seams.answer({int(toolkit::IDNO)});
        f.click("savCmd");
        QCOMPARE(seams.messages.size(), asked ? 1 : 0);
        // An empty marker shows that the save went through, whether or not a question was asked.
        QCOMPARE(f.doc().Kas(), QString());
    }

    // A declaration that agrees, or none at all, asks nothing.
    void agreeingDeclarationAsksNothing()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        const QString path = openCopy(f, seams, dir, QStringLiteral("sjis_crlf.htm"));
        const QByteArray before = contentsOf(path);
        f.text().setSelStart(0);
        // Replacing the empty selection at the start with nothing leaves the text as it was, and
        // the declaration still agrees with Shift_JIS.
        f.text().setSelText(QString());
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        // The save asks nothing and writes the file's own bytes.
        QCOMPARE(contentsOf(path), before);
    }

    void markGoesWithAnotherEncodingOnly()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        openCopy(f, seams, dir, QStringLiteral("utf8_bom_crlf.htm"));
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 BOM · CR+LF"));
        f.trigger("mnuEncodingUtf8");
        // Choosing the encoding the page already has keeps the mark and leaves the page unchanged.
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 BOM · CR+LF"));
        QCOMPARE(f.doc().Kas(), QString());
        f.trigger("mnuEncodingEucJp");
        QCOMPARE(encodingLabel(f), QStringLiteral("EUC-JP · CR+LF"));
        f.trigger("mnuEncodingUtf8");
        // Going through EUC-JP drops the mark; choosing UTF-8 again by hand does not restore it,
        // and the page is now marked changed.
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 · CR+LF"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    void newPageIsShiftJisWithCrLf()
    {
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        openCopy(f, seams, dir, QStringLiteral("utf8_lf.htm"));
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 · LF"));
        // The new-page form is answered by clicking Command1; modalForms records it under the name
        // newPage.
        seams.onModal([](QDialog* form) { control<QPushButton>(form, "Command1")->click(); });
        f.trigger("mnuFileNew");

        QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("newPage")});
        // After the new page, both the panel and the menus are back to Shift_JIS with CR LF,
        // whatever the opened page used.
        QCOMPARE(encodingLabel(f), QStringLiteral("Shift_JIS · CR+LF"));
        QVERIFY(isChecked(f, "mnuEncodingShiftJis"));
        QVERIFY(isChecked(f, "mnuLineEndingCrLf"));
    }

    void refusesToSaveWhatDoesNotReadBack_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("encodingItem");
        QTest::addColumn<QString>("reason");
        // Column count: "<P>笑顔" fills columns 1 to 5 of the third line, so the emoji is the 6th
        // character.
        QTest::newRow("emoji in Shift_JIS")
            << QStringLiteral("<P>\r\n<P>\r\n<P>笑顔😀</P>") << QString()
            << QStringLiteral("3 行目の文字 「😀」(U+1F600) は Shift_JIS で表せません"
                              "（行頭から 6 文字目）。");
        // "<P>" fills columns 1 to 3 of the second line, so ¥ is the 4th character.
        QTest::newRow("yen sign in Shift_JIS")
            << QStringLiteral("<P>\\100</P>\r\n<P>¥100</P>") << QString()
            << QStringLiteral("2 行目の文字 「¥」(U+00A5) は Shift_JIS で表せません"
                              "（行頭から 4 文字目）。");
        // On the single line, ① is the 1st character and ∥ is the 2nd.
        QTest::newRow("parallel to in EUC-JP")
            << QStringLiteral("①∥") << QStringLiteral("mnuEncodingEucJp")
            << QStringLiteral("1 行目の文字 「∥」(U+2225) は EUC-JP で表せません"
                              "（行頭から 2 文字目）。");
    }
    void refusesToSaveWhatDoesNotReadBack()
    {
        QFETCH(QString, page);
        QFETCH(QString, encodingItem);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.htm"));
        // The file holds "old" beforehand, so finding "old" afterwards shows the refused save
        // wrote nothing.
        writeFile(path, "old");
        WindowFixture f;
        Seams seams;
        f.doc().setTag(path);
        f.text().setText(page);
        // Rows without an item save in the page's starting encoding, Shift_JIS.
        if (!encodingItem.isEmpty())
            f.trigger(qPrintable(encodingItem));
        // OK is queued for the exclamation box that reports the refusal.
        seams.answer({toolkit::IDOK});
        f.click("savCmd");

        QCOMPARE(seams.messages.size(), 1);
        const Seams::Message& message = seams.messages.at(0);
        QCOMPARE(message.style, int(toolkit::Exclamation));
        QCOMPARE(message.text,
                 QStringLiteral("「%1」を保存できませんでした。\r\n").arg(path) + reason);
        QCOMPARE(contentsOf(path), QByteArray("old"));
        // The page stays marked changed, since nothing was saved.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // A file that declares an encoding we do not read, and holds more than
    // ASCII, asks, naming the label as the file wrote it, in which of ours to
    // open it: the choice opens it (and its save writes the same bytes),
    // Cancel leaves the page as it was and says nothing more.
    void unreadDeclarationAsksForAnEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("chosen"); // "": Cancel
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("savedName"); // in the save's declaration question, as written
        // The row expects the two bytes inside <p> to read as あ under Shift_JIS, and the file's
        // final CR LF to be absent from the page.
        QTest::newRow("Japanese page declared Latin-1, opened as Shift_JIS")
            << QByteArray("<html><meta charset=\"iso-8859-1\"><p>\x82\xA0</p>\r\n") << "iso-8859-1"
            << "Shift_JIS"
            << "Shift_JIS · CR+LF" << QStringLiteral("<html><meta charset=\"iso-8859-1\"><p>あ</p>")
            << "iso-8859-1";
        // The file's LF between the lines shows as "\r\n" in the page, its final LF is dropped,
        // and the label keeps BIG5 in capitals as written.
        QTest::newRow("Japanese page declared Big5, opened as UTF-8")
            << QByteArray("<meta charset=BIG5>\n\xE6\x97\xA5\xE6\x9C\xAC\n") << "BIG5"
            << "UTF-8"
            << "UTF-8 · LF" << QStringLiteral("<meta charset=BIG5>\r\n日本") << "BIG5";
        // On Cancel, the panel still shows the earlier UTF-8 LF page.
        QTest::newRow("cancelled")
            << QByteArray("<meta charset=koi8-r>\r\n<p>\xF0</p>\r\n") << "koi8-r" << QString()
            << "UTF-8 · LF" << QString() << QString();
    }
    void unreadDeclarationAsksForAnEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, declared);
        QFETCH(QString, chosen);
        QFETCH(QString, label);
        QFETCH(QString, page);
        QFETCH(QString, savedName);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("declared.htm"));
        writeFile(path, bytes);
        WindowFixture f;
        Seams seams;
        // A UTF-8 LF page is opened first so that Cancel can be seen to keep its text, its Tag and
        // its panel.
        const QString opened = openCopy(f, seams, dir, QStringLiteral("utf8_lf.htm"));
        const QString before = f.text().Text();
        QString question;
        QStringList offered;
        // The handler records the question and every offered encoding, then either cancels or
        // selects chosen by its text and clicks cmdOpen.
        seams.onModal([&](QDialog* form) {
            question = control<QLabel>(form, "lblDeclared")->text();
            auto* encodings = control<QComboBox>(form, "cboEncoding");
            for (int i = 0; i < encodings->count(); ++i)
                offered << encodings->itemText(i);
            if (chosen.isEmpty()) {
                control<QPushButton>(form, "cmdCancel")->click();
                return;
            }
            encodings->setCurrentIndex(encodings->findText(chosen));
            control<QPushButton>(form, "cmdOpen")->click();
        });
        seams.choose({path});
        f.click("opeCmd");

        // The encoding question is the only modal form the Open command shows here.
        QCOMPARE(seams.modalForms, QStringList{QStringLiteral("frmEncodingChoice")});
        QCOMPARE(question, QStringLiteral("「%1」は文字コードが %2 と宣言されています。"
                                          "この文字コードは読めません。\r\n"
                                          "読める文字コードを選んで開きますか？")
                               .arg(path, declared));
        // All six encodings are offered, in the same order as the reread submenu.
        QCOMPARE(offered, (QStringList{"Shift_JIS", "UTF-8", "EUC-JP", "UTF-16LE", "UTF-16BE",
                                       "ISO-2022-JP"}));
        // The question is a form, not a message box, so no message is recorded.
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(encodingLabel(f), label);
        QCOMPARE(f.doc().Kas(), QString());
        if (chosen.isEmpty()) {
            QCOMPARE(f.text().Text(), before);
            QCOMPARE(f.doc().Tag(), opened);
            return;
        }
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Tag(), path);
        // Saved unchanged, keeping the declaration when asked: the same bytes.
        QVERIFY(QFile::remove(path));
        // No keeps the unread declaration. The save asks because the declared name differs from
        // the chosen one, and the message quotes the name as the file wrote it.
        seams.answer({toolkit::IDNO});
        f.click("savCmd");
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(seams.messages[0].text.startsWith(
            QStringLiteral("このページは文字コードを %1 と宣言していますが、%2 で保存します。")
                .arg(savedName, chosen)));
        QCOMPARE(contentsOf(path), bytes);
    }

    // A file whose declared encoding cannot be read leaves the page, its
    // path and its format as they were, and says why.
    void refusedFileLeavesThePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("chosen"); // in the encoding question; "": not asked
        // The encoding chosen for a file that declares one we do not read
        // must decode it too.
        QTest::newRow("declares an encoding not ours, read as UTF-8")
            << QByteArray("<html><meta charset=\"iso-8859-1\"><p>caf\xE9</p>\r\n")
            << QStringLiteral(
                   "1 行目に UTF-8 として読めないバイト (E9) があります（行頭から 40 文字目）。")
            << QStringLiteral("UTF-8");
        // The third line starts with "<p>", so the byte 82 is the 4th.
        QTest::newRow("declared UTF-8 that does not decode")
            << QByteArray("<html>\r\n<meta charset=\"utf-8\">\r\n<p>\x82\xA0</p>\r\n")
            << QStringLiteral(
                   "3 行目に UTF-8 として読めないバイト (82) があります（行頭から 4 文字目）。")
            << QString();
        // A page that looks like UTF-16 is not opened as anything else.
        QTest::newRow("UTF-16LE without mark, lone surrogate")
            << QByteArray("<\0p\0>\0\r\0\n\0x\0\x00\xDC\r\0\n\0", 18)
            << QStringLiteral("2 行目に UTF-16LE として読めないバイト (00 DC) があります（行頭から "
                              "2 文字目）。")
            << QString();
        // 13 bytes, an odd count: after "a" on the second line, one byte is left over, reported as
        // 00 in the 2nd column.
        QTest::newRow("UTF-16BE without mark, odd length")
            << QByteArray("\0<\0p\0>\0\r\0\n\0a\0", 13)
            << QStringLiteral(
                   "2 行目に UTF-16BE として読めないバイト (00) があります（行頭から 2 文字目）。")
            << QString();
    }
    void refusedFileLeavesThePage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString refused = dir.filePath(QStringLiteral("refused.htm"));
        writeFile(refused, bytes);
        WindowFixture f;
        Seams seams;
        const QString opened = openCopy(f, seams, dir, QStringLiteral("utf8_lf.htm"));
        const QString page = f.text().Text();
        // OK is queued for the refusal box. The chooser handler is installed only for rows that
        // expect the encoding question.
        seams.answer({toolkit::IDOK});
        seams.choose({refused});
        if (!chosen.isEmpty()) {
            seams.onModal([chosen](QDialog* form) {
                auto* encodings = control<QComboBox>(form, "cboEncoding");
                encodings->setCurrentIndex(encodings->findText(chosen));
                control<QPushButton>(form, "cmdOpen")->click();
            });
        }
        f.click("opeCmd");
        // The encoding question comes up only when chosen is set, and exactly once then.
        QCOMPARE(seams.modalForms.size(), chosen.isEmpty() ? 0 : 1);

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.at(0).text,
                 QStringLiteral("「%1」を開けませんでした。\r\n").arg(refused) + reason);
        // Text, Tag, marker and panel all still describe the UTF-8 LF page opened before.
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Tag(), opened);
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(encodingLabel(f), QStringLiteral("UTF-8 · LF"));
    }

    // An all-ASCII page that declares an encoding we do not read opens
    // without a question, as code page 932, and the status bar says so,
    // naming the label as written; its unchanged save is the same bytes.
    void asciiPageDeclaringAnotherEncodingOpensAtOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("status");
        // %1 is the label as the file wrote it, so "US-ASCII" keeps its capitals in the note.
        const QString note = QStringLiteral("文字コードが %1 と宣言されていますが、ASCII "
                                            "の文字だけなので Shift_JIS として開きました。");
        QTest::newRow("iso-8859-1")
            << QByteArray("<html><meta charset=\"iso-8859-1\"><p>cafe</p>\r\n")
            << "Shift_JIS · CR+LF" << note.arg(QStringLiteral("iso-8859-1"));
        QTest::newRow("US-ASCII, LF")
            << QByteArray("<meta http-equiv=\"content-type\" content=\"text/html; "
                          "charset=US-ASCII\">\n<p>x</p>\n")
            << "Shift_JIS · LF" << note.arg(QStringLiteral("US-ASCII"));
        // EUC-JP is one of the readable encodings, so the page opens in it and no note is shown.
        QTest::newRow("EUC-JP, ours: no note")
            << QByteArray("<meta charset=euc-jp>\r\n<p>x</p>\r\n") << "EUC-JP · CR+LF" << QString();
    }
    void asciiPageDeclaringAnotherEncodingOpensAtOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, label);
        QFETCH(QString, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ascii.htm"));
        writeFile(path, bytes);
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");

        // Neither a form nor a message appears: the page opens without a question.
        QVERIFY(seams.modalForms.isEmpty());
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(f.doc().Tag(), path);
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(encodingLabel(f), label);
        QCOMPARE(f.doc().statusText(), status);
        // ASCII alone reads alike in the declared encoding and in ours: the
        // save asks nothing about the declaration.
        QVERIFY(QFile::remove(path));
        f.click("savCmd");
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(contentsOf(path), bytes);
    }

    // The encoding submenu's last submenu reads the page's file again in the
    // encoding chosen: the page takes the text and the encoding, is clean, and
    // an unchanged save writes the file's own bytes.
    void rereadInAnotherEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("label");
        // Each row gives the file bytes, the panel after the first open, the reread item, the
        // expected text and the panel after the reread.
        QTest::newRow("UTF-8 first read as Shift_JIS")
            << QByteArray("<meta charset=shift_jis>\n\xE6\x97\xA5\xE6\x9C\xAC\n")
            << "Shift_JIS · LF"
            << "mnuRereadUtf8" << QStringLiteral("<meta charset=shift_jis>\r\n日本")
            << "UTF-8 · LF";
        QTest::newRow("Shift_JIS first read as UTF-8")
            << QByteArray("<p>\xC3\xBD</p>\r\n") << "UTF-8 · CR+LF"
            << "mnuRereadShiftJis" << QStringLiteral("<p>ﾃｽ</p>") << "Shift_JIS · CR+LF";
        QTest::newRow("EUC-JP first read as Shift_JIS")
            << QByteArray("<meta charset=shift_jis><p>\xA4\xA2</p>") << "Shift_JIS · CR+LF"
            << "mnuRereadEucJp" << QStringLiteral("<meta charset=shift_jis><p>あ</p>")
            << "EUC-JP · CR+LF";
        QTest::newRow("ISO-2022-JP first read as Shift_JIS")
            << QByteArray("<meta charset=shift_jis>\r\n\x1B$BF|K\\\x1B(B\r\n")
            << "Shift_JIS · CR+LF"
            << "mnuRereadIso2022Jp" << QStringLiteral("<meta charset=shift_jis>\r\n日本")
            << "ISO-2022-JP · CR+LF";
        // Read low byte first, the pairs "\0<", "\0p", "\0>" and "\x30\x42" give the units 3C00,
        // 7000, 3E00 and 4230. The file has no break, and both panels show CR+LF.
        QTest::newRow("UTF-16BE first read so, again as UTF-16LE")
            << QByteArray("\0<\0p\0>\x30\x42", 8) << "UTF-16BE · CR+LF"
            << "mnuRereadUtf16Le" << QStringLiteral("\u3C00\u7000\u3E00\u4230")
            << "UTF-16LE · CR+LF";
        // Rereading in the encoding already in use keeps the mark, and the panel still shows BOM.
        QTest::newRow("UTF-8 with mark again as UTF-8")
            << QByteArray("\xEF\xBB\xBF<p>x</p>\n") << "UTF-8 BOM · LF"
            << "mnuRereadUtf8" << QStringLiteral("<p>x</p>") << "UTF-8 BOM · LF";
    }
    void rereadInAnotherEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstLabel);
        QFETCH(QString, item);
        QFETCH(QString, page);
        QFETCH(QString, label);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, bytes);
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        QCOMPARE(encodingLabel(f), firstLabel);
        const QString first = f.text().Text();

        // The reread item is looked up by object name and checked for existence before it is
        // triggered.
        QAction* reread = f.window().findChild<QAction*>(item);
        QVERIFY(reread);
        reread->trigger();

        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(encodingLabel(f), label);
        QCOMPARE(f.doc().Kas(), QString());
        QCOMPARE(f.doc().Tag(), path);
        // "mnuReread" has 9 characters, so mid(9) turns "mnuRereadUtf8" into "Utf8", and the item
        // expected checked is "mnuEncodingUtf8".
        QVERIFY(isChecked(f, qPrintable(QStringLiteral("mnuEncoding") + item.mid(9))));
        QVERIFY(QFile::remove(path));
        seams.answer({toolkit::IDNO}); // keep the declaration, if asked
        f.click("savCmd");
        // The reread page, saved unchanged, writes the file's own bytes.
        QCOMPARE(contentsOf(path), bytes);
        // The whole reading is one step that Undo takes back.
        f.text().undo();
        QCOMPARE(f.text().Text(), first);
    }

    // Bytes that do not decode in the encoding chosen are refused with their
    // line and column; the page, its format and its marker stay.
    void rereadRefusesWhatDoesNotDecode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sjis.htm"));
        // The bytes after "ok " on the second line do not decode as UTF-8 and sit at column 4.
        writeFile(path, QByteArray("<p>\r\nok \x82\xA0</p>\r\n"));
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        const QString page = f.text().Text();
        // The first open reads the file as Shift_JIS, as the panel check below shows, and the page
        // has no final break.
        QCOMPARE(page, QStringLiteral("<p>\r\nok あ</p>"));

        // OK is queued for the refusal box the reread raises.
        seams.answer({toolkit::IDOK});
        f.window().findChild<QAction*>(QStringLiteral("mnuRereadUtf8"))->trigger();

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages[0].style, int(toolkit::Exclamation));
        QCOMPARE(seams.messages[0].text,
                 QStringLiteral("「%1」を UTF-8 で開き直せませんでした。\r\n"
                                "2 行目に UTF-8 として読めないバイト (82) があります"
                                "（行頭から 4 文字目）。")
                     .arg(path));
        // After the refusal, the text, the Shift_JIS panel and the empty marker are all as before.
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(encodingLabel(f), QStringLiteral("Shift_JIS · CR+LF"));
        QCOMPARE(f.doc().Kas(), QString());
    }

    // A changed page asks before it is read again: No keeps the changes,
    // Yes reads the file.
    void rereadAsksWhenThePageIsChanged_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(toolkit::IDNO);
        QTest::newRow("yes") << int(toolkit::IDYES);
    }
    void rereadAsksWhenThePageIsChanged()
    {
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        // The file has no break, and it opens as UTF-8 with CR+LF shown, as the No branch below
        // expects.
        writeFile(path, QByteArray("<p>\xC3\xBD</p>"));
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        f.text().setText(QStringLiteral("changed"));
        // Editing the text marks the page changed, which is what makes the reread ask first.
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));

        seams.answer({answer});
        f.window().findChild<QAction*>(QStringLiteral("mnuRereadShiftJis"))->trigger();

        QCOMPARE(seams.messages.size(), 1);
        // Only Yes and No are offered; there is no Cancel.
        QCOMPARE(seams.messages[0].style, int(toolkit::YesNo | toolkit::Question));
        QCOMPARE(seams.messages[0].text,
                 QStringLiteral("このページは変更されています。\r\n"
                                "変更を捨てて、Shift_JIS で開き直しますか？"));
        const bool yes = answer == toolkit::IDYES;
        // Yes replaces the edit with the file read as Shift_JIS and clears the marker; No keeps
        // the edited text, the UTF-8 panel and the marker.
        QCOMPARE(f.text().Text(), yes ? QStringLiteral("<p>ﾃｽ</p>") : QStringLiteral("changed"));
        QCOMPARE(encodingLabel(f),
                 yes ? QStringLiteral("Shift_JIS · CR+LF") : QStringLiteral("UTF-8 · CR+LF"));
        QCOMPARE(f.doc().Kas(), yes ? QString() : QStringLiteral("*"));
    }

    // The submenu follows the encoding items behind a separator, its items
    // have access keys of their own, and it is disabled while the page
    // belongs to no file.
    void rereadMenuIsThereOnlyForAFile()
    {
        WindowFixture f;
        Seams seams;
        auto* encodingMenu = f.window().findChild<QMenu*>(QStringLiteral("mnuEncoding"));
        QVERIFY(encodingMenu);
        const QList<QAction*> items = encodingMenu->actions();
        QVERIFY(items.size() >= 2);
        // The separator is the second-to-last item and the reread submenu is the last.
        QVERIFY(items[items.size() - 2]->isSeparator());
        QAction* submenu = items.last();
        QCOMPARE(submenu->objectName(), QStringLiteral("mnuReread"));
        QCOMPARE(submenu->text(), QStringLiteral("指定した文字コードで開き直す(&O)"));
        QStringList keys;
        for (const QAction* item : items)
            keys << item->text().section(u'&', 1, 1).left(1).toUpper();
        keys.removeAll(QString());
        // The set is the same size as the list, so no two items share an access key.
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        QStringList captions;
        for (const QAction* item : submenu->menu()->actions())
            captions << item->text();
        QCOMPARE(captions, (QStringList{"Shift_JIS(&S)", "UTF-8(&U)", "EUC-JP(&E)", "UTF-16LE(&1)",
                                        "UTF-16BE(&2)", "ISO-2022-JP(&J)"}));

        QAction* utf8 = f.window().findChild<QAction*>(QStringLiteral("mnuRereadUtf8"));
        // With no file behind the page, both the submenu and its items are disabled.
        QVERIFY(!submenu->isEnabled());
        QVERIFY(!utf8->isEnabled());
        const QString page = f.text().Text();
        // A disabled QAction ignores trigger, so the text must stay as it was.
        utf8->trigger();
        QCOMPARE(f.text().Text(), page);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, QByteArray("<p>x</p>"));
        f.doc().setKas(QString());
        seams.choose({path});
        f.click("opeCmd");
        // Once the page belongs to a file, both the submenu and its items are enabled.
        QVERIFY(submenu->isEnabled());
        QVERIFY(utf8->isEnabled());
        seams.onModal([](QDialog* form) {
            QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
        });
        f.trigger("mnuFileNew");
        // A new page belongs to no file again, so the submenu is disabled again.
        QVERIFY(!submenu->isEnabled());
    }
};

QTEST_MAIN(EncodingWindowTest)
#include "tst_encoding_window.moc"
