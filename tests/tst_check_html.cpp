// The HTML check: tidy's reports in Japanese for the common problems, placed
// in the page's own lines and characters (CR LF, CR, tabs, characters outside
// the BMP), the panel's rows taking the caret there, F8 and Shift+F8 with the
// wrap, a page without problems, cancelling, the page left as it was, deep
// nesting refused before it can overflow tidy's stack, and a long list of
// problems offered to the panel a batch at a time.
#include "check/check_panel.h"
#include "check/html_check.h"
#include "check/html_checker.h"
#include "check/nesting_depth.h"
#include "check/problem_list.h"
#include "check/problem_messages.h"
#include "find/find_bar.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <tidy/tidyenum.h>

using namespace mh;

namespace
{
const QString kHead =
    QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n");
const QString kFoot = QStringLiteral("\n</body></html>\n");

QString problemRow(const Problem& p)
{
    return QStringLiteral("%1:%2 %3 %4")
        .arg(p.line)
        .arg(p.column)
        .arg(p.kind == Problem::Kind::Error ? QStringLiteral("エラー") : QStringLiteral("警告"),
             p.message);
}

QStringList rowsOf(const std::vector<Problem>& problems)
{
    QStringList rows;
    for (const Problem& p : problems)
        rows << problemRow(p);
    return rows;
}

// Puts the page in the window clean, runs the check and waits for it.
void checkPage(WindowFixture& f, const QString& text)
{
    f.text().setText(text);
    f.text().setSelStart(0);
    f.doc().setKas(QString());
    f.trigger("mnuCheckHtml");
    f.window().htmlChecker()->waitForCheck();
}

CheckPanel* panelOf(WindowFixture& f)
{
    return f.window().htmlChecker()->panel();
}
} // namespace

class CheckHtmlTest : public QObject
{
    Q_OBJECT
private slots:
    void messageTable_data()
    {
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two arguments, in order")
            << unsigned(MISSING_ENDTAG_BEFORE) << QStringList{"table", "</body>"}
            << QStringLiteral("</body> の前に </table> がありません");
        QTest::newRow("an argument holding %1 is not read again")
            << unsigned(ANCHOR_NOT_UNIQUE) << QStringList{"<p>", "%1%2"}
            << QStringLiteral("<p> の id \"%1%2\" はすでに使われています");
        QTest::newRow("a missing argument leaves nothing")
            << unsigned(MISSING_ATTRIBUTE) << QStringList{"<img>"}
            << QStringLiteral("<img> に \"\" 属性がありません");
        QTest::newRow("a code without Japanese keeps tidy's English")
            << unsigned(TRIM_EMPTY_ELEMENT) << QStringList{"<p>"}
            << QStringLiteral("trimming empty <p>");
    }
    void messageTable()
    {
        QFETCH(unsigned, code);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(problemMessage(code, args, QStringLiteral("trimming empty <p>")), expected);
    }

    // Real tidy runs on small pages: each common problem in Japanese, at its place.
    void commonProblems_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unclosed table")
            << kHead + "<table><tr><td>x</td></tr>" + kFoot
            << QStringLiteral("3:1 警告 </body> の前に </table> がありません");
        QTest::newRow("missing alt")
            << kHead + "<p><img src=\"a.png\"></p>" + kFoot
            << QStringLiteral("3:4 警告 <img> に \"alt\" 属性がありません");
        QTest::newRow("duplicate id")
            << kHead + "<p id=\"a\">x</p><p id=\"a\">y</p>" + kFoot
            << QStringLiteral("3:16 警告 <p> の id \"a\" はすでに使われています");
        QTest::newRow("unescaped &")
            << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                              "<html><head><title>t</title></head><body>\n<p>a & b</p>") +
                   kFoot
            << QStringLiteral("3:6 警告 & は &amp; と書いてください");
        QTest::newRow("& before a name")
            << kHead + "<p>a&b</p>" + kFoot
            << QStringLiteral("3:5 警告 & が &amp; になっていないか、知らない文字参照 \"&b\" です");
        QTest::newRow("missing DOCTYPE")
            << QStringLiteral("<html><head><title>t</title></head><body><p>x</p>") + kFoot
            << QStringLiteral("1:1 警告 <!DOCTYPE> 宣言がありません");
        QTest::newRow("missing TITLE")
            << QStringLiteral("<!DOCTYPE html>\n<html><head></head><body><p>x</p>") + kFoot
            << QStringLiteral("2:7 警告 <title> 要素がありません");
        QTest::newRow("unknown element") << kHead + "<p><foo>x</foo></p>" + kFoot
                                         << QStringLiteral("3:4 エラー <foo> は知らない要素です");
        QTest::newRow("unknown attribute")
            << kHead + "<p xyz=\"1\">x</p>" + kFoot
            << QStringLiteral("3:1 警告 <p> の属性 \"xyz\" は知らない属性です");
        QTest::newRow("misnested")
            << kHead + "<p><b><i>c</b></i></p>" + kFoot
            << QStringLiteral("3:7 警告 要素の入れ子が正しくありません (</b>)");
        QTest::newRow("end tag without start")
            << kHead + "<p>x</p></span>" + kFoot
            << QStringLiteral("3:9 警告 ここにあってはならない </span> があります");
    }
    void commonProblems()
    {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        const QStringList rows = rowsOf(checkHtml(page).problems);
        QVERIFY2(rows.contains(expected), qPrintable(rows.join(QLatin1Char('\n'))));
    }

    void orderedAndClean()
    {
        // Tidy reports an unclosed element at the end; the list is in page order.
        const CheckResult result = checkHtml(QStringLiteral("<table><tr><td>x\n<img src=a>\n"));
        QVERIFY(result.problems.size() >= 2);
        QVERIFY(std::is_sorted(result.problems.begin(), result.problems.end(),
                               [](const Problem& a, const Problem& b) {
                                   return std::pair(a.line, a.column) < std::pair(b.line, b.column);
                               }));
        QVERIFY(checkHtml(kHead + "<p>x</p>" + kFoot).problems.empty());
    }

    // Line and column in the page's characters, and the caret on the spot.
    void placesInThePage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QString head =
            QStringLiteral("<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
        QTest::newRow("CR LF, after characters outside the BMP")
            << head + "<p>" + emoji + emoji + "<foo>x</foo></p>\r\n</body></html>\r\n"
            << 3 << 6;
        QTest::newRow("CR LF, a tab counts once")
            << head + "<p>\t" + emoji + "\t<foo>x</foo></p>\r\n</body></html>\r\n"
            << 3 << 7;
        QTest::newRow("CR LF, later line, Japanese before")
            << head + "<p>日本語</p>\r\n<p>" + emoji + "あ<foo>x</foo></p>\r\n</body></html>\r\n"
            << 4 << 6;
        QTest::newRow("after another problem on the line")
            << head + "<p><img src=a>" + emoji + "\t" + emoji + "<foo>x</foo></p>\r\n</body></html>"
            << 3 << 18;
        QTest::newRow("lone CR breaks")
            << QString(head).replace("\r\n", "\r") + emoji + "<foo>x</foo>\r</body></html>" << 3
            << 2;
        QTest::newRow("LF breaks")
            << QString(head).replace("\r\n", "\n") + "\n\n" + emoji + "<foo>x</foo>\n</body></html>"
            << 5 << 2;
    }
    void placesInThePage()
    {
        QFETCH(QString, page);
        QFETCH(int, line);
        QFETCH(int, column);
        WindowFixture f;
        Seams seams;
        checkPage(f, page);
        const std::vector<Problem>& problems = f.window().htmlChecker()->problems();
        const auto foo = std::find_if(problems.begin(), problems.end(), [](const Problem& p) {
            return p.message.startsWith(QStringLiteral("<foo>"));
        });
        QVERIFY2(foo != problems.end(), qPrintable(rowsOf(problems).join('\n')));
        QCOMPARE(foo->line, line);
        QCOMPARE(foo->column, column);
        // The panel's row, activated with Enter, puts the caret before the tag.
        QTreeView* list = control<QTreeView>(panelOf(f), "lstProblems");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(int(foo - problems.begin()), 0));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(f.restOfCaretLine().startsWith(QStringLiteral("<foo>")));
        QVERIFY(f.text().hasFocus());
        QCOMPARE(list->model()->index(int(foo - problems.begin()), 0).data().toInt(), line);
        QCOMPARE(list->model()->index(int(foo - problems.begin()), 1).data().toInt(), column);
    }

    void doubleClickTakesTheCaretThere()
    {
        WindowFixture f;
        Seams seams;
        checkPage(f, kHead + "<p>a</p>\n<p><img src=\"b.png\"></p>" + kFoot);
        QTreeView* list = control<QTreeView>(panelOf(f), "lstProblems");
        const auto& problems = f.window().htmlChecker()->problems();
        const int row = int(std::find_if(problems.begin(), problems.end(),
                                         [](const Problem& p) { return p.line == 4; }) -
                            problems.begin());
        QVERIFY(row < int(problems.size()));
        const QRect cell = list->visualRect(list->model()->index(row, 3));
        // A double-click is a click, then the second press and its release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(f.restOfCaretLine().startsWith(QStringLiteral("<img")));
        QCOMPARE(f.caretLine(), 3);
        QVERIFY(f.text().hasFocus());
    }

    void nextAndPreviousWrap()
    {
        WindowFixture f;
        Seams seams;
        // Problems on lines 3 and 5, some sharing a place; line 4 has none.
        checkPage(f, kHead + "<p><foo>a</foo></p>\n<p>b</p>\n<p><img src=\"c.png\"></p>" + kFoot);
        const std::vector<Problem>& problems = f.window().htmlChecker()->problems();
        QVERIFY(problems.size() >= 3);
        QTreeView* list = control<QTreeView>(panelOf(f), "lstProblems");
        const auto at = [&f](const Problem& p) {
            return f.caretLine() + 1 == p.line && f.caretColumn() == p.offset;
        };
        // F8 visits every problem in page order, each once, then wraps.
        for (std::size_t i = 0; i < problems.size(); ++i) {
            QTest::keyClick(&f.text(), Qt::Key_F8);
            QVERIFY2(at(problems[i]), qPrintable(problemRow(problems[i])));
            QCOMPARE(list->currentIndex().row(), int(i));
            QCOMPARE(f.doc().statusText(), problems[i].message);
        }
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QVERIFY(at(problems.front()));
        QCOMPARE(f.doc().statusText(), QStringLiteral("ページの先頭に戻りました"));
        QTest::keyClick(&f.text(), Qt::Key_F8, Qt::ShiftModifier);
        QVERIFY(at(problems.back()));
        QCOMPARE(f.doc().statusText(), QStringLiteral("ページの末尾に戻りました"));
        QTest::keyClick(&f.text(), Qt::Key_F8, Qt::ShiftModifier);
        QVERIFY(at(problems[problems.size() - 2]));
        // From a caret the user placed: line 4 has none, so the next is on
        // line 5 and the previous is the last on line 3.
        f.text().setSelStart(f.text().Text().indexOf(QStringLiteral("<p>b")));
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QCOMPARE(f.caretLine() + 1, 5);
        f.text().setSelStart(f.text().Text().indexOf(QStringLiteral("<p>b")));
        QTest::keyClick(&f.text(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(f.caretLine() + 1, 3);
        const auto lastOnLine3 = std::find_if(problems.rbegin(), problems.rend(),
                                              [](const Problem& p) { return p.line == 3; });
        QVERIFY(at(*lastOnLine3));
    }

    void noProblemsSaysSo()
    {
        WindowFixture f;
        Seams seams;
        checkPage(f, kHead + "<p>x</p>" + kFoot);
        QVERIFY(panelOf(f)->isVisible());
        QCOMPARE(control<QLabel>(panelOf(f), "lblCheckSummary")->text(),
                 QStringLiteral("問題は見つかりませんでした"));
        QCOMPARE(f.doc().statusText(), QStringLiteral("問題は見つかりませんでした"));
        QCOMPARE(control<QTreeView>(panelOf(f), "lstProblems")->model()->rowCount(), 0);
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QCOMPARE(f.doc().statusText(), QStringLiteral("問題はありません"));
    }

    void pageLeftAsItWas()
    {
        WindowFixture f;
        Seams seams;
        const QString page = QStringLiteral("<html>\r\n<body>\r\n<table><tr><td>&x <foo>\r\n");
        f.text().setText(page);
        f.doc().setKas(QStringLiteral("*"));
        // The page as given has no undo step; the check adds none.
        QVERIFY(!f.doc().isUndoAvailable());
        f.trigger("mnuCheckHtml");
        f.window().htmlChecker()->waitForCheck();
        QVERIFY(!f.window().htmlChecker()->problems().empty());
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QVERIFY(!f.doc().isUndoAvailable());
        QVERIFY(!f.doc().isRedoAvailable());
        f.doc().setKas(QString());
        f.trigger("mnuCheckHtml");
        f.window().htmlChecker()->waitForCheck();
        QCOMPARE(f.doc().Kas(), QString());
    }

    void panelClosesAndLaysOut()
    {
        WindowFixture f;
        Seams seams;
        const int fullHeight = f.text().height();
        checkPage(f, QStringLiteral("<p>x"));
        CheckPanel* panel = panelOf(f);
        QVERIFY(panel->isVisible());
        QCOMPARE(f.text().height(), fullHeight - panel->height());
        QCOMPARE(panel->geometry().bottom() + 1,
                 f.window().findChild<QWidget*>(QStringLiteral("StatusBar"))->y());
        QTest::keyClick(control<QTreeView>(panel, "lstProblems"), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QCOMPARE(f.text().height(), fullHeight);
        QVERIFY(f.text().hasFocus());
        // Closed, its problems still lead F8.
        QTest::keyClick(&f.text(), Qt::Key_F8);
        QCOMPARE(f.caretLine(), 0);
        QVERIFY(f.doc().statusText() != QStringLiteral("問題はありません"));
        f.trigger("mnuCheckHtml");
        f.window().htmlChecker()->waitForCheck();
        QVERIFY(panel->isVisible());
        control<QToolButton>(panel, "cmdCheckClose")->click();
        QVERIFY(!panel->isVisible());
    }

    // How deep a page nests, as HTML reads it: end tags that may be left
    // out are implied, so long runs of such elements stay shallow.
    void nestingDepth_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("deeper");
        const auto nested = [](const QString& open, const QString& close, int times) {
            return open.repeated(times) + close.repeated(times);
        };
        QTest::newRow("at the limit") << nested("<div>", "</div>", 100) << 100 << false;
        QTest::newRow("one past it") << nested("<div>", "</div>", 101) << 100 << true;
        QTest::newRow("closed siblings") << QString("<div>x</div>").repeated(1000) << 100 << false;
        QTest::newRow("unclosed P") << QString("<p>x").repeated(1000) << 100 << false;
        QTest::newRow("unclosed LI") << "<ul>" + QString("<li>x").repeated(1000) << 100 << false;
        QTest::newRow("unclosed cells")
            << "<table>" + QString("<tr><td>x<td>y").repeated(1000) << 100 << false;
        QTest::newRow("void elements") << QString("<br><img src=a>").repeated(1000) << 100 << false;
        QTest::newRow("tags in a comment")
            << "<!--" + QString("<div>").repeated(1000) + "-->" << 100 << false;
        QTest::newRow("unclosed DIV") << QString("<div>x").repeated(101) << 100 << true;
        QTest::newRow("unclosed inline") << QString("<font>x").repeated(101) << 100 << true;
        // Stray end tags deep inside make every one look past all the open
        // elements: past a budget the page counts as too deep.
        QTest::newRow("stray end tags deep inside")
            << nested("<span>", "", 90) + QString("</b>").repeated(200000) << 100 << true;
    }
    void nestingDepth()
    {
        QFETCH(QString, page);
        QFETCH(int, limit);
        QFETCH(bool, deeper);
        QCOMPARE(nestsDeeperThan(page, limit), deeper);
    }

    // Pages nested far deeper than any real one, checked through F7: tidy
    // would overflow its stack on them; the check refuses them instead.
    void deepNestingRefused_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("refused");
        QTest::newRow("100 000 DIV") << "<div>\n"
                                     << "</div>\n"
                                     << 100000 << true;
        QTest::newRow("100 000 TABLE TR TD") << "<table><tr><td>\n"
                                             << "</td></tr></table>\n"
                                             << 100000 << true;
        QTest::newRow("100 000 UL LI") << "<ul><li>\n"
                                       << "</li></ul>\n"
                                       << 100000 << true;
        QTest::newRow("100 000 unclosed DIV") << "<div>\n"
                                              << "" << 100000 << true;
        QTest::newRow("2 000 TABLE TR TD: checked") << "<table><tr><td>\n"
                                                    << "</td></tr></table>\n"
                                                    << 2000 << false;
    }
    void deepNestingRefused()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, times);
        QFETCH(bool, refused);
        WindowFixture f;
        Seams seams;
        checkPage(f, kHead + open.repeated(times) + close.repeated(times) + kFoot);
        const QString tooDeep =
            QStringLiteral("要素の入れ子が 50000 段を超えるため、このページは検査できません");
        QVERIFY(panelOf(f)->isVisible());
        QCOMPARE(panelOf(f)->summary() == tooDeep, refused);
        QCOMPARE(f.doc().statusText() == tooDeep, refused);
        if (refused)
            QCOMPARE(control<QTreeView>(panelOf(f), "lstProblems")->model()->rowCount(), 0);
        // The window goes on: a later check of a plain page works.
        checkPage(f, kHead + "<p>x</p>" + kFoot);
        QCOMPARE(panelOf(f)->summary(), QStringLiteral("問題は見つかりませんでした"));
    }

    // Thousands of problems: the list holds a batch of rows, more as it is
    // scrolled down, and F8 to a later problem brings its row in.
    void longListFilledOnDemand()
    {
        WindowFixture f;
        Seams seams;
        f.window().show();
        checkPage(f, kHead + QStringLiteral("<p><foo>x</foo></p>\n").repeated(2500) + kFoot);
        const std::size_t all = f.window().htmlChecker()->problems().size();
        QVERIFY2(all > 2 * std::size_t(ProblemList::kBatch), qPrintable(QString::number(all)));
        QCOMPARE(panelOf(f)->summary(), QStringLiteral("問題が %1 件見つかりました").arg(all));
        QTreeView* list = control<QTreeView>(panelOf(f), "lstProblems");
        QAbstractItemModel* model = list->model();
        // A batch or two listed (the list may ask for one more as it is laid out).
        const int listed = model->rowCount();
        QVERIFY2(listed >= ProblemList::kBatch && listed <= 2 * ProblemList::kBatch,
                 qPrintable(QString::number(listed)));
        QVERIFY(model->canFetchMore(QModelIndex()));
        // Scrolled to the bottom, the list asks for the next batch.
        list->scrollToBottom();
        QTRY_COMPARE(model->rowCount(), listed + ProblemList::kBatch);
        QCOMPARE(model->index(listed, 3).data().toString(),
                 f.window().htmlChecker()->problems()[std::size_t(listed)].message);
        // Shift+F8 from the top wraps to the last problem: its row is listed and current.
        f.text().setSelStart(0);
        QTest::keyClick(&f.text(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(model->rowCount(), int(all));
        QVERIFY(!model->canFetchMore(QModelIndex()));
        QCOMPARE(list->currentIndex().row(), int(all) - 1);
        // A new check lists its first batch again, from the top.
        checkPage(f, kHead + QStringLiteral("<p><foo>x</foo></p>\n").repeated(2500) + kFoot);
        QCoreApplication::processEvents();
        QVERIFY(model->rowCount() <= 2 * ProblemList::kBatch);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
    }

    // Escape while the page is being read, or an edit, drops the result.
    void cancelDropsTheResult()
    {
        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("<p><foo>\n").repeated(20000));
        HtmlChecker* checker = f.window().htmlChecker();
        f.trigger("mnuCheckHtml");
        QVERIFY(checker->isRunning());
        QTest::keyClick(&f.text(), Qt::Key_Escape);
        QVERIFY(!checker->isRunning());
        QCOMPARE(f.doc().statusText(), QStringLiteral("検査を取り消しました"));
        QTest::qWait(50);
        QVERIFY(checker->problems().empty());
        QVERIFY(!panelOf(f)->isVisible());

        f.trigger("mnuCheckHtml");
        QTest::keyClick(&f.text(), Qt::Key_A);
        QVERIFY(!checker->isRunning());
        QCOMPARE(f.doc().statusText(), QStringLiteral("検査を取り消しました"));
        // A later check runs to its end; the earlier ones' results never land.
        f.trigger("mnuCheckHtml");
        checker->waitForCheck();
        QVERIFY(!checker->problems().empty());
        // With no check running, Escape is the focused control's again: it
        // closes the find bar.
        QTest::keyClick(&f.text(), Qt::Key_F, Qt::ControlModifier);
        QWidget* findBar = f.window().findBar();
        QVERIFY(findBar->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!findBar->isVisible());
    }
};

QTEST_MAIN(CheckHtmlTest)
#include "tst_check_html.moc"
