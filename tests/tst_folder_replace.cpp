// Find and replace across a folder: the bytes each file keeps, the files
// skipped and why, taking a run back, and the page open in the editor.

#include "encodings/document_codec.h"
#include "files/text_splice.h"
#include "find/folder_panel.h"
#include "find/folder_results.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace mh;

namespace
{
QByteArray unit(char c, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf16Le)
        return QByteArray(1, c) + QByteArray(1, '\0');
    if (encoding == TextEncoding::Utf16Be)
        return QByteArray(1, '\0') + QByteArray(1, c);
    return QByteArray(1, c);
}

QByteArray markOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF");
    case TextEncoding::Utf16Le:
        return QByteArray("\xFF\xFE");
    case TextEncoding::Utf16Be:
        return QByteArray("\xFE\xFF");
    default:
        return {};
    }
}

// A file of pieces joined by the given breaks, each piece in the encoding.
QByteArray fileOf(const QStringList& pieces, const QList<QByteArray>& breaks, TextEncoding encoding,
                  bool mark)
{
    QByteArray bytes = mark ? markOf(encoding) : QByteArray();
    for (int i = 0; i < pieces.size(); ++i) {
        bytes += encodedText(pieces[i], encoding);
        if (i < breaks.size())
            for (const char c : breaks[i])
                bytes += unit(c, encoding);
    }
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The page's three files, one encoding each, with a footer to change.
const QString kOld = QStringLiteral("東京都千代田区1-1");
const QString kNew = QStringLiteral("大阪府大阪市北区2-2");
} // namespace

class FolderReplaceTest : public QObject
{
    Q_OBJECT
private slots:
    void findsWithPlacesAndOpensAtMatch();
    void spliceKeepsUntouchedBytes_data();
    void spliceKeepsUntouchedBytes();
    void spliceRefusesWhatCannotBeWritten();
    void replacesAcrossEncodingsAndSkipsWithReasons();
    void undoPutsFilesBackButOneChangedSince();
    void openPageIsReplacedInTheEditor();

private:
    struct Site {
        QTemporaryDir dir;
        QString sjis, euc, utf8;
        QByteArray sjisBytes, eucBytes, utf8Bytes;
    };
    static void makeSite(Site& site);
    static void runReplace(WindowFixture& fixture, const QString& folder, const QString& from,
                           const QString& to);
};

// Patterns in any letter case, subfolders on or off, the column in the
// page's characters, and a match opened after the unsaved-changes question.
void FolderReplaceTest::findsWithPlacesAndOpensAtMatch()
{
    QTemporaryDir dir;
    const QString top = dir.path() + QStringLiteral("/TOP.HTML");
    const QString deep = dir.path() + QStringLiteral("/a/b.htm");
    writeFile(top, encodedText(QStringLiteral("<p>\r\n😀ｶﾞ住所 住所</p>"), TextEncoding::Utf8));
    writeFile(deep, encodedText(QStringLiteral("住所"), TextEncoding::ShiftJis));
    writeFile(dir.path() + QStringLiteral("/c.php"),
              encodedText(QStringLiteral("住所"), TextEncoding::Utf8));

    WindowFixture fixture;
    Seams seams;
    fixture.trigger("mnuFindInFolder");
    FolderPanel* panel = fixture.window().folderPanel();
    panel->findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setText(dir.path());
    panel->findChild<QLineEdit*>(QStringLiteral("txtFolderFind"))->setText(QStringLiteral("住所"));
    QTest::keyClick(panel->findChild<QLineEdit*>(QStringLiteral("txtFolderFind")), Qt::Key_Return);
    panel->waitForWork();
    QCOMPARE(panel->summary(), QStringLiteral("3 件 / 2 ファイル"));
    const auto& pages = panel->results()->pages();
    QCOMPARE(pages.size(), std::size_t(2));
    QCOMPARE(pages[0].path, top);
    // 😀 is one character, ｶﾞ two.
    QCOMPARE(pages[0].matches[0].line, 2);
    QCOMPARE(pages[0].matches[0].column, 4);
    QCOMPARE(pages[0].matches[1].column, 7);

    panel->findChild<QCheckBox*>(QStringLiteral("chkSubfolders"))->setChecked(false);
    panel->search();
    panel->waitForWork();
    QCOMPARE(panel->summary(), QStringLiteral("2 件 / 1 ファイル"));

    // The default page is changed: the question first, then the page opens
    // with the second match selected.
    QTreeView* list = panel->list();
    const int row = panel->results()->rowOf(0, 1);
    list->setCurrentIndex(panel->results()->index(row, 0));
    seams.answer({toolkit::IDNO});
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(seams.messages.size(), 1);
    QCOMPARE(fixture.doc().Tag(), top);
    QCOMPARE(fixture.text().SelText(), QStringLiteral("住所"));
    QCOMPARE(fixture.doc().selectionStart(), 4 + 7);
}

void FolderReplaceTest::spliceKeepsUntouchedBytes_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("mark");
    QTest::addColumn<QString>("replacement");
    const QList<std::pair<const char*, TextEncoding>> encodings = {
        {"Shift_JIS", TextEncoding::ShiftJis},
        {"EUC-JP", TextEncoding::EucJp},
        {"UTF-8", TextEncoding::Utf8},
        {"UTF-16LE", TextEncoding::Utf16Le},
        {"UTF-16BE", TextEncoding::Utf16Be}};
    for (const auto& [name, encoding] : encodings) {
        const bool mark = encoding != TextEncoding::ShiftJis && encoding != TextEncoding::EucJp;
        QTest::addRow("%s", name) << int(encoding) << mark << kNew;
        // A replacement with a line break takes the file's most common one.
        QTest::addRow("%s, two lines", name) << int(encoding) << mark << kNew + u'\n' + kNew;
        if (encoding == TextEncoding::Utf8)
            QTest::addRow("UTF-8 without a mark") << int(encoding) << false << kNew;
    }
}

// Mixed breaks, NEC and IBM characters and a second form of ～ stay as
// they were; only the matched bytes change.
void FolderReplaceTest::spliceKeepsUntouchedBytes()
{
    QFETCH(int, encoding);
    QFETCH(bool, mark);
    QFETCH(QString, replacement);
    const auto enc = TextEncoding(encoding);
    const QStringList before = {QStringLiteral("<p>①髙橋～"), kOld + QStringLiteral("</p>"),
                                QStringLiteral("㈱ ") + kOld, QStringLiteral("end")};
    const QList<QByteArray> breaks = {"\n", "\r\n", "\r"};
    const QByteArray bytes = fileOf(before, breaks, enc, mark);
    const DecodedDocument decoded = decodeDocumentAs(bytes, enc);
    QVERIFY(!decoded.error);

    std::vector<TextEdit> edits;
    for (qsizetype at = decoded.text.indexOf(kOld); at >= 0;
         at = decoded.text.indexOf(kOld, at + 1))
        edits.push_back({at, kOld.size(), replacement});
    QCOMPARE(edits.size(), std::size_t(2));
    const SplicedFile spliced = spliceEdits(bytes, decoded, edits);
    QCOMPARE(spliced.failure, QString());

    // The breaks inside the replacement are the file's most common one, LF
    // here (the tie broken by the first).
    QString written = replacement;
    written.replace(u'\n', QStringLiteral("\r\n"));
    QStringList after = before;
    after[1].replace(kOld, written);
    after[2].replace(kOld, written);
    QByteArray expected = mark ? markOf(enc) : QByteArray();
    for (int i = 0; i < after.size(); ++i) {
        QByteArray piece = encodedText(after[i], enc);
        const QByteArray crLf = unit('\r', enc) + unit('\n', enc);
        const QByteArray lineBreak =
            fileOf({QString(), QString()},
                   {decoded.format.lineEnding == LineEnding::Lf   ? "\n"
                    : decoded.format.lineEnding == LineEnding::Cr ? "\r"
                                                                  : "\r\n"},
                   enc, false);
        piece.replace(crLf, lineBreak);
        expected += piece;
        if (i < breaks.size())
            for (const char c : breaks[i])
                expected += unit(c, enc);
    }
    QCOMPARE(spliced.bytes.toHex(' '), expected.toHex(' '));
}

void FolderReplaceTest::spliceRefusesWhatCannotBeWritten()
{
    // Shift_JIS has no emoji: the file is refused, naming the character.
    const QByteArray sjis = fileOf({QStringLiteral("旧住所")}, {}, TextEncoding::ShiftJis, false);
    const DecodedDocument decoded = decodeDocumentAs(sjis, TextEncoding::ShiftJis);
    const SplicedFile refused = spliceEdits(sjis, decoded, {{0, 1, QStringLiteral("新😀")}});
    QVERIFY(refused.bytes.isEmpty());
    QVERIFY2(refused.failure.contains(QStringLiteral("😀")), qPrintable(refused.failure));
    QVERIFY(refused.failure.contains(QStringLiteral("Shift_JIS")));

    // ISO-2022-JP is written whole, from a file that its encoder writes so.
    PageFormat iso;
    iso.encoding = TextEncoding::Iso2022Jp;
    iso.finalLineBreak = true;
    const QString page = QStringLiteral("<p>旧住所</p>\r\nabc");
    const QByteArray isoBytes = encodeDocument(page, iso).bytes;
    const DecodedDocument isoDecoded = decodeDocumentAs(isoBytes, TextEncoding::Iso2022Jp);
    const SplicedFile written =
        spliceEdits(isoBytes, isoDecoded, {{3, 3, QStringLiteral("新しい住所")}});
    QCOMPARE(written.failure, QString());
    QCOMPARE(written.bytes, encodeDocument(QStringLiteral("<p>新しい住所</p>\r\nabc"), iso).bytes);
    // Escapes its encoder would not write again: the bytes cannot be kept.
    const QByteArray redundant = QByteArray("\x1b(B") + isoBytes;
    const DecodedDocument redundantDecoded = decodeDocumentAs(redundant, TextEncoding::Iso2022Jp);
    QVERIFY(!redundantDecoded.error);
    QVERIFY(!spliceEdits(redundant, redundantDecoded, {{3, 3, QStringLiteral("新")}})
                 .failure.isEmpty());
}

void FolderReplaceTest::makeSite(Site& site)
{
    const QString root = site.dir.path();
    site.sjis = root + QStringLiteral("/index.html");
    site.euc = root + QStringLiteral("/sub/about.HTM");
    site.utf8 = root + QStringLiteral("/sub/deep/news.html");
    const QString footer = QStringLiteral("<address>") + kOld + QStringLiteral("</address>");
    site.sjisBytes =
        "<html><head><meta charset=\"Shift_JIS\"></head>\r\n" +
        encodedText(QStringLiteral("<p>①ようこそ</p>\r\n") + footer, TextEncoding::ShiftJis) +
        "\r\n";
    site.eucBytes = "<html><head><meta charset=\"EUC-JP\"></head>\n" +
                    encodedText(QStringLiteral("<p>会社案内</p>"), TextEncoding::EucJp) + "\n" +
                    encodedText(footer, TextEncoding::EucJp) + "\r\n" +
                    encodedText(footer, TextEncoding::EucJp);
    site.utf8Bytes = "\xEF\xBB\xBF<html><head><meta charset=\"UTF-8\"></head>\n" +
                     encodedText(QStringLiteral("<p>お知らせ😀</p>\n") + footer, TextEncoding::Utf8);
    writeFile(site.sjis, site.sjisBytes);
    writeFile(site.euc, site.eucBytes);
    writeFile(site.utf8, site.utf8Bytes);
    // Not a page by its pattern, and a page that cannot be read.
    writeFile(root + QStringLiteral("/notes.txt"), encodedText(footer, TextEncoding::Utf8));
    writeFile(root + QStringLiteral("/old.html"),
              "<meta charset=\"koi8-r\">" + encodedText(footer, TextEncoding::Utf8));
}

void FolderReplaceTest::runReplace(WindowFixture& fixture, const QString& folder,
                                   const QString& from, const QString& to)
{
    fixture.trigger("mnuFindInFolder");
    FolderPanel* panel = fixture.window().folderPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtFolderFind"));
    panel->findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setText(folder);
    panel->findChild<QCheckBox*>(QStringLiteral("chkSubfolders"))->setChecked(true);
    // Typed as an input method commits it: the test's keys carry Latin-1 only.
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->insert(from);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtFolderReplace"));
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->insert(to);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the preview
    panel->waitForWork();
}

// Three pages in three encodings: each written in its own, only the footer's
// bytes changed; a copy of each in one dated backup folder; the text file
// left alone and the unreadable page listed with its reason.
void FolderReplaceTest::replacesAcrossEncodingsAndSkipsWithReasons()
{
    Site site;
    makeSite(site);
    WindowFixture fixture;
    runReplace(fixture, site.dir.path(), kOld, kNew);
    FolderPanel* panel = fixture.window().folderPanel();
    FolderResults* results = panel->results();
    QVERIFY(results->isPreview());
    QCOMPARE(results->matchCount(), 4);
    QCOMPARE(results->fileCount(), 3);
    QCOMPARE(results->failureCount(), 1);
    QVERIFY2(panel->summary().startsWith(QStringLiteral("4 件 / 3 ファイル")),
             qPrintable(panel->summary()));
    // The EUC-JP page's second footer: line 4, and the preview's after text.
    const auto& pages = results->pages();
    const auto euc = std::find_if(pages.begin(), pages.end(),
                                  [&](const PageMatches& p) { return p.path == site.euc; });
    QVERIFY(euc != pages.end());
    QCOMPARE(euc->encoding, QStringLiteral("EUC-JP"));
    QCOMPARE(euc->matches.size(), std::size_t(2));
    QCOMPARE(euc->matches[1].line, 4);
    QCOMPARE(euc->matches[1].column, 10);
    const int row = results->rowOf(int(euc - pages.begin()), 1);
    QCOMPARE(results->index(row, FolderResults::AfterColumn).data().toString(),
             QStringLiteral("<address>") + kNew + QStringLiteral("</address>"));
    const auto old = std::find_if(pages.begin(), pages.end(), [](const PageMatches& p) {
        return p.path.endsWith(QStringLiteral("old.html"));
    });
    QVERIFY(old != pages.end() && old->failure.contains(QStringLiteral("koi8-r")));

    // Unchecking one match leaves it as it was.
    QVERIFY(results->setData(results->index(row, FolderResults::FileColumn), Qt::Unchecked,
                             Qt::CheckStateRole));
    panel->findChild<QPushButton*>(QStringLiteral("cmdFolderExecute"))->click();
    panel->waitForWork();
    QVERIFY2(panel->summary().startsWith(QStringLiteral("3 件を置換しました（3 ファイル）")),
             qPrintable(panel->summary()));

    QByteArray sjis = site.sjisBytes;
    sjis.replace(encodedText(kOld, TextEncoding::ShiftJis),
                 encodedText(kNew, TextEncoding::ShiftJis));
    QCOMPARE(readFile(site.sjis), sjis);
    QByteArray eucExpected = site.eucBytes;
    const qsizetype first = eucExpected.indexOf(encodedText(kOld, TextEncoding::EucJp));
    eucExpected.replace(first, encodedText(kOld, TextEncoding::EucJp).size(),
                        encodedText(kNew, TextEncoding::EucJp));
    QCOMPARE(readFile(site.euc), eucExpected);
    QByteArray utf8 = site.utf8Bytes;
    utf8.replace(encodedText(kOld, TextEncoding::Utf8), encodedText(kNew, TextEncoding::Utf8));
    QCOMPARE(readFile(site.utf8), utf8);

    // One dated folder holds the three files as they were.
    const QString backup = qEnvironmentVariable("XDG_STATE_HOME") + "/markhollow/backup";
    const QStringList runs = QDir(backup).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(readFile(backup + u'/' + runs[0] + site.sjis), site.sjisBytes);
    QCOMPARE(readFile(backup + u'/' + runs[0] + site.euc), site.eucBytes);

    // A replacement Shift_JIS and EUC-JP cannot write, and a file changed
    // after the preview: each skipped with why; the rest written.
    runReplace(fixture, site.dir.path(), kNew, QStringLiteral("😀"));
    QCOMPARE(results->matchCount(), 3);
    writeFile(site.utf8, readFile(site.utf8) + "\n<!-- edited -->");
    const QByteArray sjisBefore = readFile(site.sjis);
    panel->findChild<QPushButton*>(QStringLiteral("cmdFolderExecute"))->click();
    panel->waitForWork();
    QCOMPARE(readFile(site.sjis), sjisBefore);
    QCOMPARE(results->pages().size(), std::size_t(3));
    QStringList skipped;
    for (const PageMatches& page : results->pages())
        skipped << QFileInfo(page.path).fileName() + u':' + page.failure;
    skipped.sort();
    QCOMPARE(skipped.size(), 3);
    QVERIFY2(skipped[0].startsWith(QStringLiteral("about.HTM:")) &&
                 skipped[0].contains(QStringLiteral("EUC-JP で書けません")),
             qPrintable(skipped[0]));
    QVERIFY2(skipped[1].startsWith(QStringLiteral("index.html:")) &&
                 skipped[1].contains(QStringLiteral("Shift_JIS で書けません")),
             qPrintable(skipped[1]));
    QCOMPARE(skipped[2], QStringLiteral("news.html:確認の後にファイルが変更されました"));
}

// 元に戻す puts back every file of the run from its copy, but one changed
// since, which it names.
void FolderReplaceTest::undoPutsFilesBackButOneChangedSince()
{
    Site site;
    makeSite(site);
    WindowFixture fixture;
    Seams seams;
    runReplace(fixture, site.dir.path(), kOld, kNew);
    FolderPanel* panel = fixture.window().folderPanel();
    auto* undo = panel->findChild<QPushButton*>(QStringLiteral("cmdFolderUndo"));
    QVERIFY(!undo->isEnabled());
    panel->execute();
    panel->waitForWork();
    QVERIFY(undo->isEnabled());
    const QByteArray changed = readFile(site.euc) + "<!-- later -->";
    writeFile(site.euc, changed);

    seams.answer({toolkit::IDOK});
    undo->click();
    QCOMPARE(readFile(site.sjis), site.sjisBytes);
    QCOMPARE(readFile(site.utf8), site.utf8Bytes);
    QCOMPARE(readFile(site.euc), changed);
    QCOMPARE(seams.messages.size(), 1);
    QVERIFY(seams.messages[0].text.contains(QDir::toNativeSeparators(site.euc)));
    QVERIFY(seams.messages[0].text.contains(QStringLiteral("変更されました")));
    QVERIFY(!undo->isEnabled());
}

// The page open in the editor is replaced there, as one undo step, and
// marked changed; its file is not written. Its unsaved text is what is
// searched.
void FolderReplaceTest::openPageIsReplacedInTheEditor()
{
    Site site;
    makeSite(site);
    WindowFixture fixture;
    fixture.window().openFromCommandLine(site.sjis);
    QCOMPARE(fixture.doc().Tag(), site.sjis);
    fixture.doc().setCaret(fixture.doc().page().length());
    fixture.text().setSelText(QStringLiteral("\r\n<p>") + kOld + QStringLiteral("</p>"));
    const QString before = fixture.text().Text();

    runReplace(fixture, site.dir.path(), kOld, kNew);
    FolderPanel* panel = fixture.window().folderPanel();
    const auto& pages = panel->results()->pages();
    const auto open =
        std::find_if(pages.begin(), pages.end(), [](const PageMatches& p) { return p.openPage; });
    QVERIFY(open != pages.end());
    QCOMPARE(open->matches.size(), std::size_t(2));
    panel->execute();
    panel->waitForWork();

    QCOMPARE(readFile(site.sjis), site.sjisBytes);
    QString expected = before;
    expected.replace(kOld, kNew);
    QCOMPARE(fixture.text().Text(), expected);
    QCOMPARE(fixture.doc().Kas(), QStringLiteral("*"));
    fixture.text().undo();
    QCOMPARE(fixture.text().Text(), before);
}

QTEST_MAIN(FolderReplaceTest)
#include "tst_folder_replace.moc"
