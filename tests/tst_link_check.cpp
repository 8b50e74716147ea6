// The link check: links read from the page's tags (any case, any quoting,
// character references, nothing from comments or scripts) at their places,
// resolved as a browser resolves them, checked against a real folder (a name
// only in another letter case, a folder without a page, fragments in this
// page and in pages of other encodings, remote links listed as not checked),
// and Shift+F7 with F8 and Shift+F8 in the window.
#include "app/html_check_binding.h"
#include "check/check_panel.h"
#include "check/html_checker.h"
#include "check/link_check.h"
#include "check/link_extraction.h"
#include "check/link_files.h"
#include "check/link_target.h"
#include "check/problem_list.h"
#include "encodings/document_codec.h"
#include "find/folder_panel.h"
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace mh;

namespace
{
// Maps a problem kind to the label that the expected rows use. The final return covers values
// outside the three cases.
QString kindName(Problem::Kind kind)
{
    switch (kind) {
    case Problem::Kind::Error:
        return QStringLiteral("エラー");
    case Problem::Kind::Warning:
        return QStringLiteral("警告");
    case Problem::Kind::Unchecked:
        return QStringLiteral("未検査");
    }
    return {};
}

// Formats each problem as "line:column kind message", so that a whole list can be compared with
// one QCOMPARE.
QStringList rowsOf(const std::vector<Problem>& problems)
{
    QStringList rows;
    for (const Problem& p : problems)
        rows << QStringLiteral("%1:%2 %3 %4")
                    .arg(p.line)
                    .arg(p.column)
                    .arg(kindName(p.kind), p.message);
    return rows;
}

// Encodes a fixture page through encodeDocument, so that the Shift_JIS and EUC-JP pages hold the
// bytes the editor's codec produces. If encoding fails, qFatal stops the test run at once.
QByteArray encoded(const QString& text, TextEncoding encoding)
{
    PageFormat format;
    format.encoding = encoding;
    const EncodedDocument bytes = encodeDocument(text, format);
    if (bytes.error)
        qFatal("fixture page not encodable");
    return bytes.bytes;
}

// A small site: pages in three encodings, folders with and without a page,
// names in mixed case.
class Site
{
public:
    Site()
    {
        // Five folders are made. Of these, sub gets index.html, Upper only Index.htm and empty no
        // page. Photos gets an image, and the Japanese-named folder gets a page whose name has a
        // space.
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Photos"));
        QDir(m_dir.path()).mkpath(QStringLiteral("empty"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Upper"));
        QDir(m_dir.path()).mkpath(QStringLiteral("日本語"));
        write("page.html", "<p id=\"here\">");
        write("sub/index.html", "<p id=\"s\">");
        write("Upper/Index.htm", "<p>");
        write("Photos/a.jpg", "jpeg");
        write("日本語/ファイル 1.html", "<p>");
        // Other.html offers an id, a NAME on A and a NAME on P, which the check rows below treat
        // differently.
        write("Other.html", "<h1 id=\"Sec\">x</h1><a name=\"old\">o</a><p name=\"p-name\">");
        writeFile(path("sjis.html"),
                  encoded(QStringLiteral("<meta charset=\"Shift_JIS\"><a name=\"目次\">目次</a>"),
                          TextEncoding::ShiftJis));
        writeFile(path("euc.html"),
                  encoded(QStringLiteral("<meta charset=\"EUC-JP\"><h2 id=\"表\">表</h2>"),
                          TextEncoding::EucJp));
        // This page declares UTF-8 but ends in bytes that do not read as UTF-8, which the
        // unreadable-page row relies on.
        writeFile(path("broken.html"), QByteArray("<meta charset=\"UTF-8\"><p id=\"x\">\xff\xfe"));
    }

    // Names are read as UTF-8, so the Japanese folder and file names reach the temporary folder
    // intact.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private:
    void write(const char* name, const char* text) { writeFile(path(name), QByteArray(text)); }

    // The folder is removed together with the Site, so each test gets a fresh site.
    QTemporaryDir m_dir;
};

// Puts the page in the window as its file's clean page, caret at the top.
void showPage(WindowFixture& f, const QString& path, const QString& text)
{
    f.text().setText(text);
    // The path may be empty, which leaves the page without a file, as
    // onlyUncheckedLinksLeaveF8Nothing needs.
    f.doc().setTag(path);
    f.doc().setKas(QString());
    f.text().setSelStart(0);
}

// Used as a line break in fixture pages; the link reader counts it as ending a line, as the
// extraction rows show.
const QChar kBreak = QChar::ParagraphSeparator;
} // namespace

class LinkCheckTest : public QObject
{
    Q_OBJECT
private slots:
    // Each link as "line:column/offset url", in page order.
    void extraction_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected");
        // Columns count from 1 and offsets from 0 within the line. For example, a.html starts
        // after the nine characters of <a href=", at offset 9 and column 10.
        QTest::newRow("four attributes, three quotings")
            << QStringLiteral("<a href=\"a.html\"><img src='b.png'><body background=c.gif>"
                              "<form action=\"/d.cgi\">")
            << QStringList{"1:10/9 a.html", "1:28/27 b.png", "1:52/51 c.gif", "1:72/71 /d.cgi"};
        QTest::newRow("names in any case, spaces around =")
            << QStringLiteral("<A HrEf = \"x.htm\"><IFRAME\nSRC=y.htm></iframe><frame src=z.htm>")
            << QStringList{"1:12/11 x.htm", "2:5/4 y.htm", "2:31/30 z.htm"};
        // Named and numeric references are read, in decimal and in hex. An unknown name such as
        // &bogus; is kept as written.
        QTest::newRow("character references read")
            << QStringLiteral("<a href=\"a.cgi?x=1&amp;y=2&#38;z=&#x33;&lt;&bogus;\">")
            << QStringList{"1:10/9 a.cgi?x=1&y=2&z=3<&bogus;"};
        // Of all these, only the script's own src counts. A comment, the script body, an end tag,
        // data-href and src= inside another value all give no link.
        QTest::newRow("comments, script bodies, end tags and other attributes")
            << QStringLiteral("<!-- <a href=\"c.html\"> --><script src=\"s.js\">"
                              "document.write('<a href=\"w.html\">')</script>"
                              "</a href=\"e.html\"><a data-href=\"d.html\" title=\"src=t.html\">")
            << QStringList{"1:40/39 s.js"};
        // The > inside a quoted title does not end the tag, so href is still found at offset 21.
        QTest::newRow("a '>' inside a quoted value")
            << QStringLiteral("<a title=\"a>b\" href='q.html'>") << QStringList{"1:22/21 q.html"};
        // U+20BB7 is one character but two UTF-16 units. The value therefore starts at column 12
        // and offset 12, both at its leading space, while the url itself is trimmed.
        QTest::newRow("columns count characters, lines U+2029 and LF")
            << QStringLiteral("\U00020BB7\t<a href=\" r.html \">") + kBreak +
                   QStringLiteral("x\n  <img src=\"\">")
            << QStringList{"1:12/12 r.html", "3:13/12 "};
    }
    void extraction()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        QStringList links;
        for (const PageLink& link : readPageLinks(page).links)
            links << QStringLiteral("%1:%2/%3 %4")
                         .arg(link.line)
                         .arg(link.column)
                         .arg(link.offset)
                         .arg(link.url);
        QCOMPARE(links, expected);
    }

    // Only the first BASE is kept. ID and NAME on A become anchors with references read, but NAME
    // on P does not. The href of BASE is not listed as a link, so x.html is the only one.
    void anchorsAndBase()
    {
        const PageLinks read = readPageLinks(QStringLiteral(
            "<BASE HREF=\"sub/\"><base href=\"other/\"><div ID=\"top&amp;tail\"><a NAME=\"n\">"
            "<p name=\"not-an-anchor\"><a href=\"x.html\">"));
        QVERIFY(read.hasBase);
        QCOMPARE(read.base, QStringLiteral("sub/"));
        QCOMPARE(read.anchors, (QSet<QString>{"top&tail", "n"}));
        QCOMPARE(read.links.size(), std::size_t(1));
    }

    // Where each link leads: "kind path #fragment", "/" marking a wanted folder.
    void resolution_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        const QString page = QStringLiteral("/site/dir/page.html");
        QTest::newRow("relative") << "sub/a.html" << page << ""
                                  << "file /site/dir/sub/a.html";
        QTest::newRow("dots") << "./x/../../up.html" << page << ""
                              << "file /site/up.html";
        // Going up stops at the root: four steps up from /site/dir end at /.
        QTest::newRow("above the root") << "../../../../r.html" << page << ""
                                        << "file /r.html";
        // Escapes are read in both the path and the fragment, as the expected 日 and é show. The
        // query ?q=%2F is dropped before anything is read.
        QTest::newRow("%xx read, query dropped") << "%E6%97%A5%20a.html?q=%2F#f%C3%A9" << page << ""
                                                 << "file /site/dir/日 a.html #fé";
        QTest::newRow("folder") << "sub/" << page << ""
                                << "file /site/dir/sub/";
        QTest::newRow("root of the disk") << "/abs/p.htm" << page << ""
                                          << "file /abs/p.htm";
        QTest::newRow("file: link") << "file:///etc/x.html#a" << page << ""
                                    << "file /etc/x.html #a";
        QTest::newRow("file: on localhost") << "file://localhost/x.html" << page << ""
                                            << "file /x.html";
        QTest::newRow("fragment alone") << "#sec" << page << ""
                                        << "this #sec";
        QTest::newRow("empty") << "" << page << ""
                               << "this";
        // A link that names the page's own file counts as this page, so its fragment is looked for
        // in the page text.
        QTest::newRow("the page by name") << "page.html#a" << page << ""
                                          << "this #a";
        QTest::newRow("query alone") << "?x=1" << page << ""
                                     << "this";
        QTest::newRow("http") << "http://example.com/a.html" << page << ""
                              << "remote http";
        QTest::newRow("HTTPS in capitals") << "HTTPS://example.com/" << page << ""
                                           << "remote https";
        QTest::newRow("mailto") << "mailto:a@example.com" << page << ""
                                << "remote mailto";
        // A network path has no scheme, so it is remote with an empty scheme.
        QTest::newRow("network path") << "//example.com/a.html" << page << ""
                                      << "remote ";
        QTest::newRow("file: on another host") << "file://server/a.html" << page << ""
                                               << "remote file";
        // A drive path is kept as written, backslashes included, and treated as a file.
        QTest::newRow("a drive") << "C:\\site\\a.html" << page << ""
                                 << "file C:\\site\\a.html";
        // With no page path, a relative link has no folder to resolve against. Fragments and
        // remote links still resolve, as the next two rows show.
        QTest::newRow("no file: relative") << "a.html"
                                           << ""
                                           << ""
                                           << "nofolder";
        QTest::newRow("no file: fragment") << "#a"
                                           << ""
                                           << ""
                                           << "this #a";
        QTest::newRow("no file: remote") << "http://x/"
                                         << ""
                                         << ""
                                         << "remote http";
        QTest::newRow("relative base") << "a.html" << page << "sub/"
                                       << "file /site/dir/sub/a.html";
        // With a base, a fragment alone points into the base's page and no longer into this one.
        QTest::newRow("relative base, fragment alone") << "#k" << page << "sub/x.html"
                                                       << "file /site/dir/sub/x.html #k";
        QTest::newRow("remote base") << "a.html" << page << "http://example.com/"
                                     << "remote http";
        // A file: base gives a folder even when the page has no file of its own.
        QTest::newRow("base on this machine") << "a.html"
                                              << ""
                                              << "file:///srv/www/"
                                              << "file /srv/www/a.html";
    }
    void resolution()
    {
        QFETCH(QString, url);
        QFETCH(QString, page);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        // The hasBase flag comes from a non-empty base column, so an empty base in a row means no
        // BASE tag at all.
        const LinkTarget target = resolveLink(url, page, !base.isEmpty(), base);
        QString found;
        switch (target.kind) {
        case LinkTarget::Kind::ThisPage:
            found = QStringLiteral("this");
            break;
        case LinkTarget::Kind::File:
            // A trailing "/" shows that the link asked for a folder.
            found = QStringLiteral("file ") + target.path + (target.wantsFolder ? "/" : "");
            break;
        case LinkTarget::Kind::Remote:
            found = QStringLiteral("remote ") + target.scheme;
            break;
        case LinkTarget::Kind::NoFolder:
            found = QStringLiteral("nofolder");
            break;
        }
        if (target.hasFragment)
            found += QStringLiteral(" #") + target.fragment;
        QCOMPARE(found, expected);
    }

    // One link on page.html of the site, and the rows it gives.
    void check_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("exact") << "Other.html" << none;
        QTest::newRow("image in a folder") << "Photos/a.jpg" << none;
        // Every row is at 1:10, where the value starts after <a href=" in the one-link page.
        QTest::newRow("missing file")
            << "nothere.html" << QStringList{"1:10 エラー リンク先の「nothere.html」がありません"};
        // Only the first missing part of the path is named, not the whole path.
        QTest::newRow("missing folder on the way")
            << "no/dir/a.html" << QStringList{"1:10 エラー リンク先の「no」がありません"};
        QTest::newRow("file in another case")
            << "other.html"
            << QStringList{"1:10 警告 大文字と小文字だけが違う名前です（あるのは「Other.html」）"};
        // A name that differs only in case is a warning. It quotes the real name with its folder
        // part, for both the folder and the file.
        QTest::newRow("folder in another case")
            << "photos/A.JPG"
            << QStringList{
                   "1:10 警告 大文字と小文字だけが違う名前です（あるのは「Photos/a.jpg」）"};
        QTest::newRow("Japanese names, %xx and a space")
            << "%E6%97%A5%E6%9C%AC%E8%AA%9E/ファイル%201.html?x=1" << none;
        QTest::newRow("folder with index.html") << "sub/" << none;
        // A folder linked without its slash still finds its index page.
        QTest::newRow("folder without its slash") << "sub" << none;
        QTest::newRow("folder without a page")
            << "empty/"
            << QStringList{"1:10 警告 フォルダー「empty」に index.html も index.htm もありません"};
        // The folder's page exists only in another case, so the warning names the real Index.htm.
        QTest::newRow("folder page in another case")
            << "Upper/"
            << QStringList{
                   "1:10 警告 大文字と小文字だけが違う名前です（あるのは「Upper/Index.htm」）"};
        QTest::newRow("up and back") << "sub/../Other.html#Sec" << none;
        QTest::newRow("id in another page") << "Other.html#Sec" << none;
        QTest::newRow("NAME of A in another page") << "Other.html#old" << none;
        QTest::newRow("NAME of P is no anchor")
            << "Other.html#p-name"
            << QStringList{"1:10 エラー 「Other.html」に「#p-name」という id も NAME もありません"};
        QTest::newRow("fragment in another case")
            << "Other.html#sec"
            << QStringList{
                   "1:10 警告 「#sec」は大文字と小文字が違います（ページにあるのは「#Sec」）"};
        // A fragment on a folder link is looked for in the folder's index page, which the message
        // names.
        QTest::newRow("fragment in a folder's page")
            << "sub/#t"
            << QStringList{"1:10 エラー 「sub/index.html」に「#t」という id も NAME もありません"};
        // The fragment matches the Shift_JIS page's NAME whether it is written in %xx or as plain
        // text.
        QTest::newRow("Shift_JIS page, name in %xx") << "sjis.html#%E7%9B%AE%E6%AC%A1" << none;
        QTest::newRow("Shift_JIS page, name as written") << "sjis.html#目次" << none;
        QTest::newRow("EUC-JP page") << "euc.html#表" << none;
        QTest::newRow("EUC-JP page, missing name")
            << "euc.html#裏"
            << QStringList{"1:10 エラー 「euc.html」に「#裏」という id も NAME もありません"};
        QTest::newRow("unreadable page")
            << "broken.html#x"
            << QStringList{"1:10 警告 「broken.html」を読めないため「#x」を確かめられません: "
                           "UTF-8 として読めないバイトがあります（1 行目）"};
        // An image is never searched for a fragment, so #x passes.
        QTest::newRow("no fragment check in an image") << "Photos/a.jpg#x" << none;
        // Other.html has no id named top, yet #top passes as the top of the page.
        QTest::newRow("#top and # go to the top") << "Other.html#top" << none;
        // The page as it stands is read, not its file.
        QTest::newRow("this page's own name")
            << "page.html#here"
            << QStringList{"1:10 エラー このページに「#here」という id も NAME もありません"};
        QTest::newRow("remote") << "http://example.com/nothere.html"
                                << QStringList{
                                       "1:10 未検査 ほかのサーバーへのリンクは確かめていません"};
        QTest::newRow("mailto") << "mailto:a@example.com"
                                << QStringList{"1:10 未検査 mailto: のリンクは確かめていません"};
        // A drive path is looked up as a file and reported missing under its written form.
        QTest::newRow("drive") << "C:\\site\\a.html"
                               << QStringList{
                                      "1:10 エラー リンク先の「C:\\site\\a.html」がありません"};
    }
    void check()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, expected);
        Site site;
        // Other pages are read from disk through readLinkedPage.
        LinkFiles files(readLinkedPage);
        const QString page = QStringLiteral("<a href=\"%1\">").arg(link);
        // The page's path is page.html of the site, but its text is the one-link page and not the
        // file on disk.
        QCOMPARE(rowsOf(checkLinks(page, site.path("page.html"), files).problems), expected);
    }

    void fragmentsInThisPage()
    {
        Site site;
        LinkFiles files(readLinkedPage);
        // The page as it stands, not as saved: its file has no "new".
        const QString page = QStringLiteral("<h1 id=\"new\">") + kBreak +
                             QStringLiteral("<a href=\"#new\"><a href=\"#gone\"><a href=\"#NEW\">");
        const CheckResult result = checkLinks(page, site.path("page.html"), files);
        QCOMPARE(rowsOf(result.problems),
                 (QStringList{
                     "2:25 エラー このページに「#gone」という id も NAME もありません",
                     "2:41 警告 「#NEW」は大文字と小文字が違います（ページにあるのは「#new」）"}));
        QCOMPARE(result.summary, QStringLiteral("リンク 3 本に問題が 2 件見つかりました"));
        // A page of no file still has its own places.
        const CheckResult untitled =
            checkLinks(page + QStringLiteral("<a href=\"a.html\">"), QString(), files);
        QCOMPARE(
            rowsOf(untitled.problems),
            (QStringList{"2:25 エラー このページに「#gone」という id も NAME もありません",
                         "2:41 警告 「#NEW」は大文字と小文字が違います（ページにあるのは「#new」）",
                         "2:56 未検査 ページが保存されていないため、確かめられません"}));
        QVERIFY(untitled.summary.startsWith(
            QStringLiteral("ページが保存されていないため、相対リンクは確かめられません。")));
    }

    // Shift+F7 on a saved page, then F8 and Shift+F8 over its problems:
    // the rows not checked are listed but never visited.
    void shiftF7ThenF8()
    {
        Site site;
        WindowFixture f;
        Seams seams;
        // Five links are given: one remote, one that resolves, one case-only mismatch, one missing
        // file and one mailto. Two are problems, and two are listed as not checked.
        showPage(f, site.path("page.html"),
                 QStringLiteral("<p><a href=\"http://example.com/\">x</a>\n"
                                "<a href=\"Other.html#Sec\">ok</a>\n"
                                "<img src=\"photos/a.jpg\"> <a href=\"gone.html\">g</a>\n"
                                "<a href=\"mailto:a@example.com\">m</a>\n"));
        QTest::keyClick(&f.text(), Qt::Key_F7, Qt::ShiftModifier);
        // waitForCheck is called before any result is read, so the panel is filled when it is
        // inspected.
        f.window().htmlChecker()->waitForCheck();
        CheckPanel* panel = f.window().htmlChecker()->panel();
        QVERIFY(panel->isVisible());
        const QString summary =
            QStringLiteral("リンク 5 本に問題が 2 件見つかりました（確かめていないリンク 2 本）");
        QCOMPARE(panel->summary(), summary);
        QCOMPARE(f.doc().statusText(), summary);
        ProblemList* list = panel->problems();
        // The rows run in page order: http not checked, the image warning, the gone.html error,
        // then mailto. Column 2 holds the kind and column 3 the message.
        QCOMPARE(list->rowCount(), 4);
        QCOMPARE(list->index(0, 2).data().toString(), QStringLiteral("未検査"));
        QCOMPARE(list->index(2, 2).data().toString(), QStringLiteral("エラー"));
        QCOMPARE(list->index(2, 3).data().toString(),
                 QStringLiteral("リンク先の「gone.html」がありません"));

        // The first F8 skips the http row and lands on the image on the third line, which
        // caretLine counts from 0 as 2.
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QCOMPARE(f.caretLine(), 2);
        QVERIFY(f.restOfCaretLine().startsWith(QLatin1String("photos/a.jpg\"")));
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QVERIFY(f.restOfCaretLine().startsWith(QLatin1String("gone.html\"")));
        QCOMPARE(f.doc().statusText(), QStringLiteral("リンク先の「gone.html」がありません"));
        QCOMPARE(panel->list()->currentIndex().row(), 2);
        // Past the last problem (a mailto row after it) back to the first.
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QVERIFY(f.restOfCaretLine().startsWith(QLatin1String("photos/a.jpg\"")));
        // The status text tells that the walk wrapped to the start.
        QCOMPARE(f.doc().statusText(), QStringLiteral("ページの先頭に戻りました"));
        QTest::keyClick(&f.text(), Qt::Key_F8, Qt::ShiftModifier);
        QVERIFY(f.restOfCaretLine().startsWith(QLatin1String("gone.html\"")));
        QCOMPARE(f.doc().statusText(), QStringLiteral("ページの末尾に戻りました"));
        // Walking the problems moves only the caret, and Kas stays empty.
        QCOMPARE(f.doc().Kas(), QString());
    }

    // The folder panel's link check: every page of the folder, the page in
    // the editor as it stands, each row naming its file; F8 walks the rows
    // and opens the file of a problem in another page (after the question).
    void wholeFolder()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.html"), "<a href=\"b.html#top\">");
        writeFile(dir.filePath("b.html"), "<a href=\"http://example.com/\"><img src=\"B.png\">");
        // The image exists only as B.PNG, so the link to B.png in b.html gets the case warning.
        writeFile(dir.filePath("B.PNG"), "png");
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        writeFile(dir.filePath("sub/c.htm"),
                  encoded(QStringLiteral("<p>日本語</p>\r\n<a href=\"../a.html#無い\">"),
                          TextEncoding::ShiftJis));
        // The declared koi8-r cannot be read, so bad.html gives a single warning at 1:1.
        writeFile(dir.filePath("sub/bad.html"), QByteArray("<meta charset=\"koi8-r\">\xc1\xc2"));
        // A .txt file is not checked, so its gone.html link gives no row.
        writeFile(dir.filePath("skip.txt"), "<a href=\"gone.html\">");
        WindowFixture f;
        Seams seams;
        // The open page's edit, unsaved, is what is checked.
        showPage(f, dir.filePath("a.html"),
                 QStringLiteral("<a href=\"b.html#top\">\n<a href=\"gone.html\">"));
        // Kas set to "*" makes moving to another file raise the question that is answered below.
        f.doc().setKas(QStringLiteral("*"));
        f.trigger("mnuFindInFolder");
        FolderPanel* folder = f.window().folderPanel();
        folder->findChild<QLineEdit*>(QStringLiteral("txtFolder"))->setText(dir.path());
        folder->findChild<QPushButton*>(QStringLiteral("cmdFolderLinks"))->click();
        f.window().htmlChecker()->waitForCheck();
        const std::vector<Problem>& problems = f.window().htmlChecker()->problems();
        // The a.html rows come from the editor's unsaved text, so gone.html appears at 2:10. The
        // summary counts 4 checked files and 5 links: 2 in a.html, 2 in b.html and 1 in c.htm.
        QCOMPARE(
            rowsOf(problems),
            (QStringList{
                "2:10 エラー a.html: リンク先の「gone.html」がありません",
                "1:10 未検査 b.html: ほかのサーバーへのリンクは確かめていません",
                "1:41 警告 b.html: 大文字と小文字だけが違う名前です（あるのは「B.PNG」）",
                "1:1 警告 sub/bad.html: 読めません: 読めない文字コード koi8-r が宣言されています",
                "2:10 エラー sub/c.htm: 「../a.html」に「#無い」という id も NAME もありません"}));
        // The message shows the relative name, but the path field holds the full path of the file.
        QCOMPARE(problems[0].path, dir.filePath("a.html"));
        QCOMPARE(
            f.window().htmlChecker()->panel()->summary(),
            QStringLiteral(
                "4 ファイルのリンク 5 本に問題が 4 件見つかりました（確かめていないリンク 1 本）"));

        // The first row is in a.html, which is already open, so no question is asked.
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QCOMPARE(f.doc().Tag(), dir.filePath("a.html"));
        QVERIFY(f.restOfCaretLine().startsWith(QLatin1String("gone.html")));
        // The next row is in b.html: the changed page is let go first.
        seams.answer({toolkit::IDNO});
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(f.doc().Tag(), dir.filePath("b.html"));
        QVERIFY(f.restOfCaretLine().startsWith(QLatin1String("B.png")));
        QCOMPARE(f.doc().Kas(), QString());
        // Back past the row not checked to a.html (as saved: its edit was let
        // go), then over the top of the list to its last row.
        QTest::keyClick(&f.text(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(f.doc().Tag(), dir.filePath("a.html"));
        QCOMPARE(f.doc().statusText(),
                 QStringLiteral("a.html: リンク先の「gone.html」がありません"));
        QTest::keyClick(&f.text(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(f.doc().Tag(), dir.filePath("sub/c.htm"));
        // Going back past the first row wraps to the last row, in sub/c.htm, and the status text
        // tells of it.
        QCOMPARE(f.doc().statusText(), QStringLiteral("一覧の末尾に戻りました"));
        // The link is on the second line of c.htm, and caretLine counts from 0.
        QCOMPARE(f.caretLine(), 1);
        // The page opened here reaches the page's store too (Qt reports its
        // text as a change of equal lengths without a new revision, as it
        // does for colouring), so a save writes what the editing area shows.
        QVERIFY(f.restOfCaretLine().startsWith(QStringLiteral("../a.html#無い")));
        // The page's store marks breaks with U+2029, so they are turned into CR LF before the
        // comparison with Text().
        QCOMPARE(f.doc().page().text().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")),
                 f.text().Text());
        QCOMPARE(seams.messages.size(), 1);
        // a.html on disk keeps its saved one-link text: the edit was let go, not written.
        QCOMPARE(contentsOf(dir.filePath("a.html")), QByteArray("<a href=\"b.html#top\">"));
    }

    void onlyUncheckedLinksLeaveF8Nothing()
    {
        WindowFixture f;
        Seams seams;
        // The page has no file, so a.html cannot be checked and the https link is remote.
        showPage(f, QString(), QStringLiteral("<a href=\"a.html\">a</a> <a href=\"https://x/\">"));
        f.trigger("mnuCheckLinks");
        f.window().htmlChecker()->waitForCheck();
        // Both rows are not-checked rows, so F8 has nothing to visit.
        QCOMPARE(f.window().htmlChecker()->problems().size(), std::size_t(2));
        QVERIFY(f.doc().statusText().startsWith(
            QStringLiteral("ページが保存されていないため、相対リンクは確かめられません。")));
        // F8 leaves the caret at 0 and reports that there are no problems.
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QCOMPARE(f.text().SelStart(), 0);
        QCOMPARE(f.doc().statusText(), QStringLiteral("問題はありません"));
    }
};

QTEST_MAIN(LinkCheckTest)
#include "tst_link_check.moc"
