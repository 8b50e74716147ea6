// The find bar in the main window: opening it with the menu keys, the
// incremental search, find next and previous with the wrap, options that fold
// widths and kana selecting exactly the original characters, invalid
// patterns, replace and replace all as one undo step, in-selection, Escape,
// the go-to-line dialog and the options kept between runs.
#include "find/find_bar.h"
#include "find/find_controller.h"
#include "find/match_marks.h"
#include "find/page_snapshot.h"
#include "find/visible_matches.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QtConcurrent>

using namespace mh;

namespace
{
// A line this long was once cut into pieces by the editing area; searches
// across the old cuts still find what lies there.
constexpr int kLongLine = 1024;
struct Bar {
    explicit Bar(WindowFixture& f)
        : bar(f.window().findBar()), find(control<QLineEdit>(bar, "txtFind")),
          replace(control<QLineEdit>(bar, "txtReplace")), count(control<QLabel>(bar, "lblCount")),
          hint(control<QLabel>(bar, "lblFindHint"))
    {
    }
    QCheckBox* check(const char* name) const { return control<QCheckBox>(bar, name); }
    QPushButton* button(const char* name) const { return control<QPushButton>(bar, name); }

    FindBar* bar;
    QLineEdit* find;
    QLineEdit* replace;
    QLabel* count;
    QLabel* hint;
};

// The page with the caret at the start and nothing to save.
void setPage(WindowFixture& f, const QString& text)
{
    f.text().setText(text);
    f.text().setSelStart(0);
    f.doc().setKas(QString());
}

// Key presses carrying each character, Japanese ones too (QTest::keyClicks
// takes Latin-1 only).
void typeInto(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types into the search field as the user does, then waits for the
// searches the keys started.
void typeSearch(WindowFixture& f, const QString& text)
{
    typeInto(f.window().findBar()->findChild<QLineEdit*>(QStringLiteral("txtFind")), text);
    f.window().findController()->waitForSearch();
}

void settle(WindowFixture& f)
{
    f.window().findController()->waitForSearch();
}
} // namespace

class FindBarTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Every test starts from the default options.
        saveFindOptions({});
    }

    void ctrlFTakesTheSelectionAndEscapeGivesTheMatchBack()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("<P>alpha</P>\r\n<P>beta alpha</P>"));
        f.text().setSelStart(3);
        f.text().setSelLength(5);
        const int statusTop = f.window().findChild<QWidget*>(QStringLiteral("StatusBar"))->y();
        const int pageHeight = f.text().height();
        QTest::keyClick(&f.text(), Qt::Key_F, Qt::ControlModifier);
        Bar b(f);
        QVERIFY(b.bar->isVisible());
        QVERIFY(!b.replace->isVisible());
        QCOMPARE(b.find->text(), QStringLiteral("alpha"));
        QCOMPARE(b.find->selectedText(), QStringLiteral("alpha"));
        QVERIFY(b.find->hasFocus());
        // The bar sits above the status bar and the editing area gives way.
        QCOMPARE(b.bar->geometry().bottom() + 1, statusTop);
        QCOMPARE(f.text().height(), pageHeight - b.bar->height());
        settle(f);
        QCOMPARE(b.count->text(), QStringLiteral("1 / 2 件"));

        QTest::keyClick(b.find, Qt::Key_Return);
        QCOMPARE(f.text().SelStart(), 22);
        QCOMPARE(b.count->text(), QStringLiteral("2 / 2 件"));
        QTest::keyClick(b.find, Qt::Key_Escape);
        QVERIFY(!b.bar->isVisible());
        QVERIFY(f.text().hasFocus());
        QCOMPARE(f.text().SelStart(), 22);
        QCOMPARE(f.text().SelText(), QStringLiteral("alpha"));
        QCOMPARE(f.text().height(), pageHeight);
        QVERIFY(!f.window().findController()->holdsCopy());
        QCOMPARE(f.doc().Kas(), QString());

        // A selection over two lines is not taken.
        f.text().setSelStart(0);
        f.text().setSelLength(20);
        f.trigger("mnuFind");
        QCOMPARE(b.find->text(), QStringLiteral("alpha"));
    }

    void ctrlHShowsTheReplaceRowAndTabReachesIt()
    {
        WindowFixture f;
        Seams seams;
        QTest::keyClick(&f.text(), Qt::Key_H, Qt::ControlModifier);
        Bar b(f);
        QVERIFY(b.replace->isVisible());
        QVERIFY(b.find->hasFocus());
        QTest::keyClick(b.find, Qt::Key_Tab);
        QVERIFY(b.replace->hasFocus());
        // The buttons and check boxes answer to their access keys.
        QTest::keyClick(b.replace, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(b.check("chkWord")->isChecked());
        QTest::keyClick(b.replace, Qt::Key_Z, Qt::AltModifier);
        QTRY_VERIFY(b.check("chkWidth")->isChecked());
    }

    void incrementalSearchFromTheCaretWithoutTouchingKas()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("abc\r\nabd\r\nxabc\r\nab"));
        f.text().setSelStart(6); // in the second line
        f.doc().setKas(QStringLiteral("*"));
        f.trigger("mnuFind");
        Bar b(f);
        typeSearch(f, QStringLiteral("a"));
        QCOMPARE(f.text().SelStart(), 11);
        typeSearch(f, QStringLiteral("bc"));
        QCOMPARE(f.text().SelStart(), 11);
        QCOMPARE(f.text().SelText(), QStringLiteral("abc"));
        QCOMPARE(b.count->text(), QStringLiteral("2 / 2 件"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // Every match in view is highlighted; the marks stand by their lines.
        QCOMPARE(f.window().findController()->visibleMatches()->count(), 2);
        QCOMPARE(f.window().findController()->marks()->lines(), (std::vector<int>{0, 2}));
        // Taking a character away searches again from the same caret.
        QTest::keyClick(b.find, Qt::Key_Backspace);
        settle(f);
        QCOMPARE(f.text().SelStart(), 11);
        QCOMPARE(b.count->text(), QStringLiteral("3 / 4 件"));
        typeSearch(f, QStringLiteral("zz"));
        QCOMPARE(b.hint->text(), QStringLiteral("見つかりません"));
        QCOMPARE(b.count->text(), QStringLiteral("0 / 0 件"));
        f.doc().setKas(QString());
    }

    void findNextAndPreviousWrapWithAHint()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("ab ab ab"));
        f.trigger("mnuFind");
        Bar b(f);
        typeSearch(f, QStringLiteral("ab"));
        QCOMPARE(f.text().SelStart(), 0);
        QTest::keyClick(b.find, Qt::Key_Return);
        QTest::keyClick(b.find, Qt::Key_F3);
        QCOMPARE(f.text().SelStart(), 6);
        QVERIFY(b.hint->text().isEmpty());
        QTest::keyClick(b.find, Qt::Key_Return);
        QCOMPARE(f.text().SelStart(), 0);
        QCOMPARE(b.hint->text(), QStringLiteral("ページの先頭に戻りました"));
        QTest::keyClick(b.find, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(f.text().SelStart(), 6);
        QCOMPARE(b.hint->text(), QStringLiteral("ページの末尾に戻りました"));
        QTest::keyClick(b.find, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(f.text().SelStart(), 3);
        // F3 from the page with the bar closed goes on with the same text.
        QTest::keyClick(b.find, Qt::Key_Escape);
        QTest::keyClick(&f.text(), Qt::Key_F3);
        QCOMPARE(f.text().SelStart(), 6);
        QTest::keyClick(&f.text(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(f.text().SelStart(), 3);
        QTest::keyClick(&f.text(), Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClick(&f.text(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(f.text().SelStart(), 6);
        QCOMPARE(b.hint->text(), QStringLiteral("ページの末尾に戻りました"));
        QVERIFY(!b.bar->isVisible());
        QVERIFY(!f.window().findController()->holdsCopy());
        QCOMPARE(f.doc().Kas(), QString());
    }

    void foldingSelectsTheOriginalCharacters_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("checks");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("start");
        QTest::newRow("half-width with voiced mark") << "x\r\nｶﾞｲﾄﾞ"
                                                     << "ガイド"
                                                     << "chkWidth"
                                                     << "ｶﾞｲﾄﾞ" << 3;
        QTest::newRow("full-width tag") << "a ＜ＢＲ＞"
                                        << "<br>"
                                        << "chkWidth"
                                        << "＜ＢＲ＞" << 2;
        QTest::newRow("hiragana for katakana") << "ガッコウ"
                                               << "がっこう"
                                               << "chkKana"
                                               << "ガッコウ" << 0;
        QTest::newRow("both at once") << "-ﾊﾟﾝ"
                                      << "ぱん"
                                      << "chkWidth chkKana"
                                      << "ﾊﾟﾝ" << 1;
        QTest::newRow("expression over folded text") << "x ｶﾞﾗｽ"
                                                     << "[ァ-ヶ]+"
                                                     << "chkWidth chkRegex"
                                                     << "ｶﾞﾗｽ" << 2;
    }
    void foldingSelectsTheOriginalCharacters()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QString, checks);
        QFETCH(QString, selected);
        QFETCH(int, start);
        WindowFixture f;
        Seams seams;
        setPage(f, page);
        f.trigger("mnuFind");
        Bar b(f);
        for (const QString& name : checks.split(QLatin1Char(' ')))
            b.check(name.toLatin1().constData())->setChecked(true);
        typeSearch(f, search);
        QCOMPARE(f.text().SelText(), selected);
        QCOMPARE(f.text().SelStart(), start);
        QCOMPARE(b.count->text(), QStringLiteral("1 / 1 件"));
    }

    void invalidPatternIsShownInTheBar()
    {
        WindowFixture f;
        Seams seams; // any message box would fail the test
        setPage(f, QStringLiteral("a(b"));
        f.trigger("mnuFind");
        Bar b(f);
        b.check("chkRegex")->setChecked(true);
        typeSearch(f, QStringLiteral("(b"));
        QVERIFY(b.find->property("invalid").toBool());
        QVERIFY(b.hint->text().contains(QStringLiteral("文字目")));
        QCOMPARE(f.text().SelLength(), 0);
        QTest::keyClick(b.find, Qt::Key_Return);
        b.button("cmdReplaceAll")->click();
        settle(f);
        QCOMPARE(f.text().Text(), QStringLiteral("a(b"));
        // Without expressions the same text is found.
        b.check("chkRegex")->setChecked(false);
        settle(f);
        QVERIFY(!b.find->property("invalid").toBool());
        QCOMPARE(f.text().SelText(), QStringLiteral("(b"));
        QVERIFY(seams.messages.isEmpty());
    }

    void replaceAllIsOneUndoStep()
    {
        WindowFixture f;
        Seams seams;
        const QString page = QStringLiteral("<b>x</b>\r\n<b>y</b>\r\n<i>z</i>\r\n");
        setPage(f, page);
        QTest::keyClick(&f.text(), Qt::Key_H, Qt::ControlModifier);
        Bar b(f);
        b.check("chkRegex")->setChecked(true);
        typeSearch(f, QStringLiteral("<b>(.)</b>\\n"));
        typeInto(b.replace, QStringLiteral("<strong>\\1</strong> "));
        QCOMPARE(f.doc().Kas(), QString());
        b.button("cmdReplaceAll")->click();
        settle(f);
        QCOMPARE(b.hint->text(), QStringLiteral("2 件を置換しました"));
        QCOMPARE(f.text().Text(),
                 QStringLiteral("<strong>x</strong> <strong>y</strong> <i>z</i>\r\n"));
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        f.text().undo();
        QCOMPARE(f.text().Text(), page);
        QVERIFY(!f.doc().isUndoAvailable());
    }

    // A line of more than a block's worth is held as several blocks; a
    // match across the cut is found, selected and replaced as one.
    void searchAndReplaceAcrossALongLinesCut()
    {
        WindowFixture f;
        Seams seams;
        const int before = kLongLine - 3;
        const QString page = QString(before, u'x') + QStringLiteral("NEEDLE") +
                             QString(5000, u'x') + QStringLiteral("\r\n");
        setPage(f, page);
        QCOMPARE(f.doc().lineCount(), 2);
        QTest::keyClick(&f.text(), Qt::Key_H, Qt::ControlModifier);
        Bar b(f);
        typeSearch(f, QStringLiteral("NEEDLE"));
        QCOMPARE(f.text().SelStart(), before);
        QCOMPARE(f.text().SelText(), QStringLiteral("NEEDLE"));
        QCOMPARE(b.count->text(), QStringLiteral("1 / 1 件"));
        typeInto(b.replace, QStringLiteral("<b>n</b>"));
        b.button("cmdReplaceAll")->click();
        settle(f);
        QCOMPARE(f.text().Text(),
                 QString(page).replace(QStringLiteral("NEEDLE"), QStringLiteral("<b>n</b>")));
        f.text().undo();
        QCOMPARE(f.text().Text(), page);
    }

    void replaceOneThenNext()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("cat cat cat"));
        f.trigger("mnuReplace");
        Bar b(f);
        typeSearch(f, QStringLiteral("cat"));
        QTest::keyClicks(b.replace, QStringLiteral("dog"));
        QTest::keyClick(b.replace, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(f.text().Text(), QStringLiteral("dog cat cat"));
        QCOMPARE(f.text().SelStart(), 4);
        QCOMPARE(f.text().SelText(), QStringLiteral("cat"));
        // A selection that is no match is not replaced; the next match is found.
        f.text().setSelStart(1);
        f.text().setSelLength(2);
        b.button("cmdReplace")->click();
        QCOMPARE(f.text().Text(), QStringLiteral("dog cat cat"));
        QCOMPARE(f.text().SelStart(), 4);
    }

    void inSelectionKeepsToTheSelectionOfTheSwitch()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("a a [a a] a"));
        f.trigger("mnuReplace");
        Bar b(f);
        typeSearch(f, QStringLiteral("a"));
        QCOMPARE(b.count->text(), QStringLiteral("1 / 5 件"));
        f.text().setSelStart(4);
        f.text().setSelLength(5);
        b.check("chkSelection")->setChecked(true);
        settle(f);
        QCOMPARE(b.count->text(), QStringLiteral("1 / 2 件"));
        QCOMPARE(f.text().SelStart(), 5);
        // Finding moves the selection; the scope stays.
        QTest::keyClick(b.find, Qt::Key_Return);
        QTest::keyClick(b.find, Qt::Key_Return);
        QCOMPARE(f.text().SelStart(), 5);
        QCOMPARE(b.hint->text(), QStringLiteral("ページの先頭に戻りました"));
        QTest::keyClicks(b.replace, QStringLiteral("b"));
        b.button("cmdReplaceAll")->click();
        settle(f);
        QCOMPARE(f.text().Text(), QStringLiteral("a a [b b] a"));
        // Without a selection the switch does not stay on.
        b.check("chkSelection")->setChecked(false);
        f.text().setSelStart(0);
        b.check("chkSelection")->setChecked(true);
        QVERIFY(!b.check("chkSelection")->isChecked());
        QCOMPARE(b.hint->text(), QStringLiteral("範囲を選択してください"));
    }

    // The scope is the text the switch was set on: an edit before it moves
    // it along, an edit inside it makes it longer or shorter.
    void inSelectionFollowsEdits()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("a [a a] a"));
        f.trigger("mnuReplace");
        Bar b(f);
        typeSearch(f, QStringLiteral("a"));
        f.text().setSelStart(2);
        f.text().setSelLength(5);
        b.check("chkSelection")->setChecked(true);
        settle(f);
        QCOMPARE(b.count->text(), QStringLiteral("1 / 2 件"));
        f.text().setSelStart(0);
        f.text().setSelText(QStringLiteral("a a "));
        f.text().setSelStart(7);
        f.text().setSelText(QStringLiteral("a "));
        QCOMPARE(f.text().Text(), QStringLiteral("a a a [a a a] a"));
        typeInto(b.replace, QStringLiteral("b"));
        b.button("cmdReplaceAll")->click();
        settle(f);
        QCOMPARE(b.hint->text(), QStringLiteral("3 件を置換しました"));
        QCOMPARE(f.text().Text(), QStringLiteral("a a a [b b b] a"));
    }

    // Escape cancels replace all wherever the focus is in the window, both
    // while the page is still being copied and while the new text is built.
    void escapeBeforeTheChangeLeavesThePage_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("copied");
        for (const char* focus : {"txtReplace", "txtFind", "page", "window"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, building").arg(focus)))
                << QString::fromLatin1(focus) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, copying").arg(focus)))
                << QString::fromLatin1(focus) << false;
        }
    }
    void escapeBeforeTheChangeLeavesThePage()
    {
        QFETCH(QString, focus);
        QFETCH(bool, copied);
        WindowFixture f;
        Seams seams;
        const QString page = QStringLiteral("x y\r\n").repeated(20000);
        setPage(f, page);
        f.trigger("mnuReplace");
        Bar b(f);
        typeSearch(f, QStringLiteral("x"));
        QTest::keyClicks(b.replace, QStringLiteral("z"));
        if (!copied) {
            // An edit drops the copy of the page; replace all makes it again first.
            f.text().setSelStart(0);
            QTest::keyClick(&f.text(), Qt::Key_Delete);
            f.text().undo();
            QVERIFY(!f.window().findController()->holdsCopy());
        }
        const int undoSteps = f.text().undoSteps();
        const QString before = f.text().Text();
        QCOMPARE(before, page);
        b.button("cmdReplaceAll")->click();
        QVERIFY(f.window().findController()->isReplacing());
        QVERIFY(f.text().isReadOnly());
        QWidget* target = focus == QLatin1String("page")     ? static_cast<QWidget*>(&f.text())
                          : focus == QLatin1String("window") ? static_cast<QWidget*>(&f.window())
                                                             : b.bar->findChild<QLineEdit*>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        settle(f);
        QCOMPARE(b.hint->text(), QStringLiteral("置換を取り消しました"));
        QVERIFY(b.bar->isVisible());
        QVERIFY(!f.text().isReadOnly());
        QVERIFY(!f.window().findController()->isReplacing());
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.text().undoSteps(), undoSteps);
        // Once the run is over, Escape closes the bar again.
        QTest::keyClick(b.find, Qt::Key_Escape);
        QVERIFY(!b.bar->isVisible());
    }

    // The new text is ready, but an Escape already waits in the queue: it
    // is served before the page changes.
    void escapeQueuedWithTheResultStillCancels()
    {
        WindowFixture f;
        Seams seams;
        const QString page = QStringLiteral("x y\r\n").repeated(100);
        setPage(f, page);
        f.trigger("mnuReplace");
        Bar b(f);
        typeSearch(f, QStringLiteral("x"));
        QTest::keyClicks(b.replace, QStringLiteral("z"));
        b.button("cmdReplaceAll")->click();
        // The result's report is queued first, the key after it.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::postEvent(
            &f.text(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        settle(f);
        QCOMPARE(b.hint->text(), QStringLiteral("置換を取り消しました"));
        QVERIFY(b.bar->isVisible());
        QCOMPARE(f.text().Text(), page);
        QVERIFY(!f.doc().isUndoAvailable());
    }

    // Patterns the engine cannot finish, or that match only empty strings,
    // in the bar: never a silent "見つかりません" or "0 件" for a search that
    // gave up, and replace all then changes nothing.
    void hostilePatternsInTheBar_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("replaceHint");
        const QString gaveUp = QStringLiteral("パターンが複雑すぎて検索を終えられませんでした");
        const QString as = QString(64, u'a');
        QTest::newRow("backtracking without end")
            << as + "b"
            << "(a+)+c|b" << gaveUp << QString() << as + "b" << gaveUp;
        QTest::newRow("only empty matches") << "xyz\r\nxyz"
                                            << "q*"
                                            << "見つかりません"
                                            << "0 / 0 件"
                                            << "xyz\r\nxyz"
                                            << "0 件を置換しました";
        QTest::newRow("empty or more") << "xqqy q"
                                       << "q*" << QString() << "1 / 2 件"
                                       << "x#y #"
                                       << "2 件を置換しました";
    }
    void hostilePatternsInTheBar()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QString, hint);
        QFETCH(QString, count);
        QFETCH(QString, replaced);
        QFETCH(QString, replaceHint);
        WindowFixture f;
        Seams seams;
        setPage(f, page);
        f.trigger("mnuReplace");
        Bar b(f);
        b.check("chkRegex")->setChecked(true);
        typeSearch(f, search);
        QCOMPARE(b.hint->text(), hint);
        QCOMPARE(b.count->text(), count);
        f.text().setSelStart(0);
        QTest::keyClick(&f.text(), Qt::Key_F3);
        settle(f);
        QCOMPARE(b.hint->text(), hint);
        typeInto(b.replace, QStringLiteral("#"));
        b.button("cmdReplaceAll")->click();
        settle(f);
        QCOMPARE(b.hint->text(), replaceHint);
        QCOMPARE(f.text().Text(), replaced);
        QCOMPARE(f.doc().isUndoAvailable(), replaced != page);
    }

    // A pattern the engine takes long over even on a short page, each start
    // within its backtracking limit: F3 hands it off the window's thread
    // rather than holding the window, and the answer follows.
    void slowPatternLeavesTheWindowFree()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, (QString(18, u'a') + QStringLiteral(" ")).repeated(200));
        f.trigger("mnuFind");
        Bar b(f);
        b.check("chkRegex")->setChecked(true);
        typeSearch(f, QStringLiteral("(a+)+[^a ]"));
        QCOMPARE(b.count->text(), QStringLiteral("0 / 0 件"));
        f.text().setSelStart(0);
        QTest::keyClick(b.find, Qt::Key_Return);
        QVERIFY(f.window().findController()->isFinding());
        QCOMPARE(b.hint->text(), QStringLiteral("検索しています…"));
        settle(f);
        QVERIFY(!f.window().findController()->isFinding());
        QCOMPARE(b.hint->text(), QStringLiteral("見つかりません"));
        QCOMPARE(f.text().SelLength(), 0);
    }

    // Beyond the stretch near the caret, F3 goes on off the window's thread;
    // an edit or a caret move meanwhile drops it.
    void findFarAwayGoesOnOffTheThread()
    {
        WindowFixture f;
        Seams seams;
        const QString line = QString(98, u'x') + QStringLiteral("\r\n");
        const QString page = line.repeated(3000) + QStringLiteral("NEEDLE ") + QString(64, u'a') +
                             QStringLiteral("b\r\n");
        setPage(f, page);
        const int needle = int(line.size()) * 3000;
        f.trigger("mnuFind");
        Bar b(f);
        typeSearch(f, QStringLiteral("NEEDLE"));
        QTest::keyClick(b.find, Qt::Key_Escape);
        f.text().setSelStart(0);
        QTest::keyClick(&f.text(), Qt::Key_F3);
        settle(f);
        QCOMPARE(f.text().SelStart(), needle);
        QCOMPARE(f.text().SelText(), QStringLiteral("NEEDLE"));
        QVERIFY(!f.window().findController()->holdsCopy());
        // Moved away before the answer came, the caret stays.
        f.text().setSelStart(0);
        QTest::keyClick(&f.text(), Qt::Key_F3);
        f.text().setSelStart(5);
        settle(f);
        QCOMPARE(f.text().SelStart(), 5);
        QCOMPARE(f.text().SelLength(), 0);
        // A pattern the engine gives up on far away says so.
        f.trigger("mnuFind");
        b.check("chkRegex")->setChecked(true);
        b.find->clear();
        typeSearch(f, QStringLiteral("(a+)+c|b"));
        f.text().setSelStart(0);
        QTest::keyClick(b.find, Qt::Key_Return);
        settle(f);
        QCOMPARE(b.hint->text(), QStringLiteral("パターンが複雑すぎて検索を終えられませんでした"));
        QCOMPARE(f.text().SelStart(), 0);
        QCOMPARE(f.text().Text(), page);
    }

    void highlightsOnlyWhatIsInView()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("match line\r\n").repeated(5000));
        f.trigger("mnuFind");
        Bar b(f);
        typeSearch(f, QStringLiteral("match"));
        QCOMPARE(b.count->text(), QStringLiteral("1 / 5000 件"));
        const int shown = f.window().findController()->visibleMatches()->count();
        QVERIFY(shown > 0);
        QVERIFY(shown < 100);
        QCOMPARE(f.window().findController()->marks()->lines().size(), std::size_t(5000));
        // Scrolling to the end highlights the lines there.
        f.text().setSelStart(f.text().textLength());
        QTRY_VERIFY(f.window().findController()->visibleMatches()->count() > 0);
        // An edit in the page drops the count, and counts again after a pause.
        QVERIFY(f.window().findController()->holdsCopy());
        QTest::keyClick(&f.text(), Qt::Key_X);
        QCOMPARE(b.count->text(), QString());
        QVERIFY(!f.window().findController()->holdsCopy());
        QTRY_COMPARE(b.count->text(), QStringLiteral("0 / 5000 件"));
    }

    // The search's copy is the page as its snapshot holds it, each line
    // break '\n' and nothing where a long line is cut into blocks, so a
    // position in it is the page's own; made once, shared by the searches.
    void copyIsThePageAsSearched()
    {
        WindowFixture f;
        Seams seams;
        const QString longLine = QString(kLongLine + 500, u'x') + "NEEDLE";
        const QString page = QStringLiteral("a\u00a0b\r\n\r\nｶﾞ\r\n").repeated(3000) + longLine +
                             QStringLiteral("\r\nend");
        setPage(f, page);
        QCOMPARE(f.doc().lineCount(), 3 * 3000 + 2);
        SearchCopy copy(f.doc().page());
        QVERIFY(!copy.isMade());
        using Copies = QList<std::shared_ptr<const FoldedText>>;
        const Copies made = QtConcurrent::blockingMapped<Copies>(
            QList<int>{0, 1, 2, 3}, [&copy](int) { return copy.folded({}); });
        QVERIFY(copy.isMade());
        for (const auto& one : made)
            QCOMPARE(one, made.front());
        const QString& text = made.front()->original();
        QCOMPARE(text, QString(page).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        const qsizetype needle = text.indexOf(QStringLiteral("NEEDLE"));
        f.doc().select(needle, needle + 6);
        QCOMPARE(f.text().SelText(), QStringLiteral("NEEDLE"));
        FoldOptions width;
        width.width = true;
        QVERIFY(copy.folded(width)->folded().startsWith(QStringLiteral("a\u00a0b\n\nガ\n")));
        QVERIFY(copy.folded(width)->folded().endsWith(QStringLiteral("NEEDLE\nend")));
        QCOMPARE(copy.folded({}), made.front());
    }

    void optionsAreRemembered()
    {
        {
            WindowFixture f;
            Seams seams;
            f.trigger("mnuFind");
            Bar b(f);
            b.check("chkKana")->setChecked(true);
            b.check("chkCase")->setChecked(true);
        }
        WindowFixture f;
        Seams seams;
        Bar b(f);
        QVERIFY(b.check("chkKana")->isChecked());
        QVERIFY(b.check("chkCase")->isChecked());
        QVERIFY(!b.check("chkWidth")->isChecked());
        QVERIFY(!b.check("chkSelection")->isChecked());
    }

    void goToLine()
    {
        WindowFixture f;
        Seams seams;
        setPage(f, QStringLiteral("one\r\ntwo\nthree\r\nfour"));
        QString refusal;
        seams.onModal([&refusal](QDialog* dialog) {
            control<QLineEdit>(dialog, "txtLine")->setText(QStringLiteral("9"));
            control<QPushButton>(dialog, "cmdOK")->click();
            QVERIFY(dialog->isVisible());
            refusal = control<QLabel>(dialog, "lblLineRange")->text();
            control<QLineEdit>(dialog, "txtLine")->setText(QStringLiteral("3"));
            control<QPushButton>(dialog, "cmdOK")->click();
        });
        QTest::keyClick(&f.text(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("GoToLine")});
        QCOMPARE(refusal, QStringLiteral("1 から 4 までの数を入れてください"));
        QCOMPARE(f.doc().lineOf(f.doc().caret()), 2);
        QCOMPARE(f.text().SelStart(), 10);
        QCOMPARE(f.doc().Kas(), QString());
        // Cancel leaves the caret.
        seams.onModal([](QDialog* dialog) {
            control<QLineEdit>(dialog, "txtLine")->setText(QStringLiteral("1"));
            control<QPushButton>(dialog, "cmdCancel")->click();
        });
        f.trigger("mnuGoToLine");
        QCOMPARE(f.text().SelStart(), 10);
    }
};

QTEST_MAIN(FindBarTest)
#include "tst_find_bar.moc"
