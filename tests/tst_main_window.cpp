// The main window: menus, tool bar, layout, shortcuts, preview, version box.
#include "app/command_table.h"
#include "app/tool_bar_surface.h"
#include "app/version.h"
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace mh;

namespace
{
// One line per menu entry: depth, object name, caption, shortcut; "-" is a
// separator. Written from the menus as the user must see them.
const char* const kMenus[] = {
    "0 mnuFile ファイル(&F)",
    "1 mnuFileNew 新規作成(&N) Ctrl+N",
    "1 mnuFileOpen 開く(&O) Ctrl+O",
    "1 mnuFileSave 上書き保存(&S) Ctrl+S",
    "1 mnuFileSaveAs 名前をつけて保存(&A) Ctrl+A",
    "1 mnuEncoding 文字コード(&E)",
    "2 mnuEncodingShiftJis Shift_JIS(&S)",
    "2 mnuEncodingUtf8 UTF-8(&U)",
    "2 mnuEncodingEucJp EUC-JP(&E)",
    "2 -",
    "2 mnuLineEndingCrLf 改行 CRLF(&C)",
    "2 mnuLineEndingLf 改行 LF(&L)",
    "2 mnuLineEndingCr 改行 CR(&R)",
    "2 -",
    "2 mnuEncodingUtf16Le UTF-16LE(&1)",
    "2 mnuEncodingUtf16Be UTF-16BE(&2)",
    "2 mnuEncodingIso2022Jp ISO-2022-JP(&J)",
    "2 -",
    "2 mnuReread 指定した文字コードで開き直す(&O)",
    "3 mnuRereadShiftJis Shift_JIS(&S)",
    "3 mnuRereadUtf8 UTF-8(&U)",
    "3 mnuRereadEucJp EUC-JP(&E)",
    "3 mnuRereadUtf16Le UTF-16LE(&1)",
    "3 mnuRereadUtf16Be UTF-16BE(&2)",
    "3 mnuRereadIso2022Jp ISO-2022-JP(&J)",
    "1 -",
    "1 mnuFileRecent 最近使ったファイル(&R)",
    "2 -",
    "2 mnuRecentClear 一覧を消去(&C)",
    "1 -",
    "1 mnuFilePrint 印刷(&P)... Ctrl+P",
    "1 mnuFilePrintPreview 印刷プレビュー(&V)",
    "1 -",
    "1 mnuFileExit 終了(&X) Alt+Backspace",
    "0 mnuEdit 編集(&E)",
    "1 mnuEditCut 切り取り(&X)",
    "1 mnuEditCopy コピー(&C)",
    "1 mnuEditPaste 貼り付け(&P)",
    "1 -",
    "1 mnuSelAll すべて選択(&A)",
    "1 -",
    "1 mnuFind 検索(&F)... Ctrl+F",
    "1 mnuFindNext 次を検索(&N) F3",
    "1 mnuFindPrevious 前を検索(&V) Shift+F3",
    "1 mnuReplace 置換(&R)... Ctrl+H",
    "1 mnuGoToLine 行へ移動(&G)... Ctrl+G",
    "1 -",
    "1 mnuEditUndo 元に戻す(&U) Ctrl+Z",
    "1 mnuEditRedo やり直し(&D) Ctrl+Y",
    "1 -",
    "1 mnuFindInFolder フォルダー内を検索(&I)... Ctrl+Shift+F",
    "0 mnuHyoji 表示(&V)",
    "1 mnuBrowser ブラウザで観覧(&B)",
    "1 -",
    "1 mnuLineNumbers 行番号(&L)",
    "1 mnuWordWrap 折り返し(&W)",
    "1 -",
    "1 mnuZoomIn 拡大(&I) Ctrl++",
    "1 mnuZoomOut 縮小(&O) Ctrl+-",
    "1 mnuZoomReset 標準の大きさ(&Z) Ctrl+0",
    "1 -",
    "1 mnuEditorFont エディタのフォント(&F)...",
    "1 -",
    "1 mnuPreviewPane プレビュー(&P) F12",
    "1 mnuPreviewFocus プレビューとの間を移動(&M) F6",
    "0 mnuAdd 追加(&A)",
    "1 mnuImage 画像(&IP)",
    "1 mnuLink ハイパーリンク(&L)",
    "1 mnuBgm BGM(&B)",
    "1 mnuLabel ラベル(&L)",
    "1 mnuAlert 警告(&A)",
    "1 mnuScript スクリプト(&S)",
    "1 mnuMarquee マーキー(&M)",
    "1 mnuForm フォーム(&F)",
    "2 mnuFormArea フォームエリア(&F)",
    "2 -",
    "2 mnuTextBox テキストボックス(&T)",
    "2 mnuRadio ラジオボタン(&R)",
    "2 mnuCheckBox チェックボックス(&C)",
    "2 mnuTextArea テキストエリア(&A)",
    "2 mnuFileSelect ファイルの選択ボタン(&F)",
    "2 mnuFormButton ボタン(&B)",
    "3 mnuSubmit 送信ボタン(&S)",
    "3 mnuReset リセットボタン(&R)",
    "3 mnuNormButton 標準ボタン(&N)",
    "3 mnuImgButton イメージボタン(&I)",
    "1 -",
    "1 mnuIFRAME 挿入フレーム(&I)",
    "1 mnuFrame 分裂フレーム(&F)",
    "1 -",
    "1 mnuHR 水平線(&H)",
    "1 mnuComments コメント(&C)",
    "0 mnuShien 支援(&U)",
    "1 mnuTag タグの詳細(&T)",
    "1 -",
    "1 mnuPartnerTag 対応するタグへ移動(&M) Ctrl+M",
    "1 mnuCloseTags 閉じタグを補完(&C)",
    "1 -",
    "1 mnuCheckHtml HTMLの検査(&K) F7",
    "1 mnuNextProblem 次の問題(&N) F8",
    "1 mnuPreviousProblem 前の問題(&P) Shift+F8",
    "1 -",
    "1 mnuCheckLinks リンクの検査(&L) Shift+F7",
    "0 mnuHelp ヘルプ(&H)",
    "1 mnuVersion バージョン情報(&V)",
};

// Builds the menu dump in the same form as kMenus: depth first, then object name, caption and any
// shortcut. It walks depth-first, so a submenu's entries come right after the entry that opens
// them, one level deeper. For example, the File entry gives "0 mnuFile ファイル(&F)" and its first
// item gives "1 mnuFileNew 新規作成(&N) Ctrl+N".
void describe(const QList<QAction*>& actions, int depth, QStringList& out)
{
    for (QAction* action : actions) {
        // A separator has no name or caption worth comparing, so only its depth and "-" are
        // written. This still pins down where each separator stands.
        if (action->isSeparator()) {
            out << QStringLiteral("%1 -").arg(depth);
            continue;
        }
        QString line =
            QStringLiteral("%1 %2 %3").arg(depth).arg(action->objectName(), action->text());
        // PortableText gives a fixed form such as "Ctrl+Shift+F" whatever the platform or locale,
        // so the dump can be compared with the table. An entry without a shortcut ends after its
        // caption.
        if (!action->shortcut().isEmpty())
            line += QLatin1Char(' ') + action->shortcut().toString(QKeySequence::PortableText);
        out << line;
        // Only entries that open a submenu recurse, and nesting has no limit. The reparse entry
        // sits at depth 2 and its encodings at depth 3.
        if (action->menu())
            describe(action->menu()->actions(), depth + 1, out);
    }
}

// The pointer coming onto a widget, and leaving it.
void enter(QWidget* widget)
{
    // Sends the enter event straight to the widget instead of moving the real pointer, so hover
    // handlers run before sendEvent returns. The status panel can then be read on the next line.
    // Local, scene and global points all describe the spot (5, 5) inside the widget.
    QEnterEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    // A bare Leave event is enough to run the widget's leave handling, again with no pointer
    // moved.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The texts of a menu's entries, separators left out.
QStringList entryTexts(const QMenu* menu)
{
    // Used for the context menu check below, where separators would only add empty captions.
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// A move with no button held, delivered at once. It stands for the pointer hovering, and the hover
// hints are expected to follow from moves alone.
void moveMouse(QWidget* widget, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// One expected tool button: its object name and its designed top-left corner.
struct ButtonPlace {
    const char* name;
    int left;
    int top;
};
// Left and top edges in twips.
const ButtonPlace kButtons[] = {
    {"newCmd", 120, 120},     {"opeCmd", 480, 120},      {"savCmd", 840, 120},
    {"cutCmd", 1320, 120},    {"copCmd", 1680, 120},     {"PasCmd", 2040, 120},
    {"infoCmd", 2520, 120},   {"frmSet", 3000, 120},     {"TexBox", 3480, 120},
    {"Button", 3840, 120},    {"submit", 4200, 120},     {"reset", 4560, 120},
    {"radio", 4920, 120},     {"check", 5280, 120},      {"Browser", 5760, 120},
    {"bldCmd", 120, 600},     {"itlCmd", 480, 600},      {"undCmd", 840, 600},
    {"strCmd", 1200, 600},    {"FontOption", 1680, 600}, {"LeftDiv", 2160, 600},
    {"CenterDiv", 2520, 600}, {"RightDiv", 2880, 600},   {"Command13", 3360, 600},
    {"Command14", 3840, 600}, {"labelEdit", 4200, 600},  {"iframe", 4680, 600},
    {"fram", 5040, 600},      {"AlertCmd", 5520, 600},
};
} // namespace

// Each test builds its own WindowFixture, so no window, binding or status text carries over from
// one test to the next.
class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // Compares the whole dump with kMenus as one list. Any added, dropped, reordered or renamed
    // entry fails, as does a changed caption or shortcut.
    void menusAreAsDesigned()
    {
        WindowFixture f;
        QStringList actual;
        describe(f.window().menuBar()->actions(), 0, actual);
        QStringList expected;
        for (const char* line : kMenus)
            expected << QString::fromUtf8(line);
        QCOMPARE(actual, expected);
    }

    // Checks the link in both directions. Every menu item or tool button named by a command row
    // must exist in the window, and every placed button must have a row. A row whose menuItem or
    // toolButton is null skips that check.
    void everyMenuItemAndButtonHasACommandRow()
    {
        WindowFixture f;
        for (const CommandRow& row : commandTable()) {
            if (row.menuItem)
                QVERIFY2(f.window().menuItem(QString::fromLatin1(row.menuItem)), row.menuItem);
            if (row.toolButton)
                QVERIFY2(f.window().toolButton(QString::fromLatin1(row.toolButton)),
                         row.toolButton);
        }
        // This direction catches a button that is laid out but has no command row.
        for (const ButtonPlace& place : kButtons)
            QVERIFY2(findRowByToolButton(place.name), place.name);
    }

    // Walks every MenuItem and Submenu index from 0 up to its count. Each handle must give a live
    // object whose objectName equals the name table's entry, so the enum and the name table cannot
    // drift apart.
    void everyMenuHandleNamesItsEntry()
    {
        WindowFixture f;
        for (std::size_t i = 0; i < kMenuItemCount; ++i) {
            const char* name = objectNameOf(MenuItem(i));
            QAction* item = f.window().item(MenuItem(i));
            QVERIFY2(item, name);
            QCOMPARE(item->objectName(), QString::fromLatin1(name));
        }
        for (std::size_t i = 0; i < kSubmenuCount; ++i) {
            const char* name = objectNameOf(Submenu(i));
            QMenu* menu = f.window().submenu(Submenu(i));
            QVERIFY2(menu, name);
            QCOMPARE(menu->objectName(), QString::fromLatin1(name));
        }
    }

    void toolButtonsStandWhereDesigned()
    {
        WindowFixture f;
        for (const ButtonPlace& place : kButtons) {
            QToolButton* button = f.window().toolButton(QString::fromLatin1(place.name));
            QVERIFY2(button, place.name);
            // Twips become pixels by dividing by 15. For example, savCmd at (840, 120) must stand
            // at QRect(56, 8, 25, 25), and the second row's top of 600 gives y = 40.
            QCOMPARE(button->geometry(), QRect(place.left / 15, place.top / 15, 25, 25));
            QCOMPARE(button->iconSize(), QSize(16, 16));
            QVERIFY2(!button->icon().isNull(), place.name);
            // A button may carry text only while its style keeps that text hidden.
            QVERIFY2(button->text().isEmpty() ||
                         button->toolButtonStyle() == Qt::ToolButtonIconOnly,
                     place.name);
            // Of all the listed buttons, only cutCmd and copCmd are expected to start disabled.
            const bool startsDisabled =
                qstrcmp(place.name, "cutCmd") == 0 || qstrcmp(place.name, "copCmd") == 0;
            QCOMPARE(button->isEnabled(), !startsDisabled);
            // Only infoCmd may have a tooltip. Its exact wording is checked after the loop.
            const bool hasTip = qstrcmp(place.name, "infoCmd") == 0;
            QCOMPARE(button->toolTip().isEmpty(), !hasTip);
        }
        QCOMPARE(f.window().toolButton(QStringLiteral("infoCmd"))->toolTip(),
                 QStringLiteral("現在ひらいているHTML文章の情報を表示します"));
    }

    void layoutFitsTheEditingAreaBetweenTheBars()
    {
        WindowFixture f;
        QWidget* surface = f.window().centralWidget();
        f.window().resize(600, 400);
        // The layout is applied later, so QTRY waits until the central surface has taken the new
        // width before any geometry is read.
        QTRY_COMPARE(surface->width(), 600);
        // The editing area starts at y = 72 and leaves 90 pixels of the surface's height to the
        // bars. For example, a surface 380 high gives a height of 290, so the area ends at y =
        // 362.
        const int expected = surface->height() - 17 - 73;
        QCOMPARE(f.text().geometry(), QRect(0, 72, 600, expected));
        auto* toolBar = f.window().findChild<ToolBarSurface*>(QStringLiteral("ToolBar"));
        // The tool bar's line must run the full width of the window's frame, not just the width of
        // the client area.
        QCOMPARE(toolBar->lineEnd(), f.window().frameGeometry().width());

        // Too small for both bars: the editing area shrinks to nothing.
        f.window().resize(600, 60);
        // Below 90 pixels the formula above would go negative. The area must clamp to zero height
        // rather than take a negative or stale size.
        QTRY_VERIFY(surface->height() < 90);
        QCOMPARE(f.text().height(), 0);
    }

    // Columns hold ints because the values are passed through QTest's data table. Each row pairs a
    // key with the command its menu entry should run. Ctrl+A is Save As here, so the text box must
    // not select all.
    void menuShortcutsWinOverTheTextBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("command");
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier)
                                << int(Command::NewPage);
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << int(Command::Open);
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << int(Command::Save);
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier)
                                << int(Command::SaveAs);
        QTest::newRow("Alt+Backspace")
            << int(Qt::Key_Backspace) << int(Qt::AltModifier) << int(Command::Exit);
    }
    void menuShortcutsWinOverTheTextBox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, command);
        WindowFixture f;
        // Clears the change mark first. Any keystroke the text box handled would then show up as a
        // non-empty mark at the end.
        f.doc().setKas(QString());
        QList<Trigger> runs;
        // Replaces the command's handler with a recorder. Exactly one run, marked as coming from a
        // menu item, is expected.
        f.window().bindings().bind(Command(command), [&runs](Trigger t) { runs << t; });
        // A collapsed caret at 20 also shows whether Ctrl+A slipped through as select-all, since
        // that would change the selection length.
        f.text().setSelStart(20);
        QTest::keyClick(&f.text(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(runs, QList<Trigger>{Trigger::MenuItem});
        // The text box saw nothing: no selection, no undo, no key code.
        QCOMPARE(f.text().SelStart(), 20);
        QCOMPARE(f.text().SelLength(), 0);
        QCOMPARE(f.doc().Kas(), QString());
    }

    // Qt's own texts are Japanese whatever the locale: the buttons of the
    // unsaved-changes question, with their access keys, and the editing
    // area's context menu.
    void qtTextsAreJapanese()
    {
        WindowFixture f;
        QStringList buttons;
        // The zero timer fires inside the event loop of the question that close() opens. It
        // records the Yes, No and Cancel captions, then clicks Cancel so that close() returns with
        // the window still open. If no modal box is active, the test fails instead of waiting.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                failTest(QStringLiteral("no question"));
                return;
            }
            for (const QMessageBox::StandardButton which :
                 {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
                if (QAbstractButton* button = box->button(which))
                    buttons << button->text();
            }
            box->button(QMessageBox::Cancel)->click();
        });
        // This call blocks until the timer above has answered, so buttons is already filled when
        // the comparison runs.
        f.window().close();
        QCOMPARE(buttons, (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"),
                                       QStringLiteral("キャンセル")}));
        // Cancel on the question must leave the window open, not close it.
        QVERIFY(f.window().isVisible());

        // A synthetic mouse context-menu request on the viewport. QTRY waits for the popup,
        // because it may only appear once events are processed.
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    f.text().viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(f.text().viewport(), &menuAsked);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        const QStringList texts = entryTexts(menu);
        // The popup is closed before any check, so a failed check does not leave it open for later
        // tests.
        menu->close();
        // An entry's text may carry its key after a tab.
        for (const char* expected : {"元に戻す(&U)", "切り取り(&T)", "すべてを選択"}) {
            const QString wanted = QString::fromUtf8(expected);
            // Only the text before a tab is compared. For example, "元に戻す(&U)\tCtrl+Z" counts as
            // "元に戻す(&U)". On failure every entry is shown, joined by "|".
            QVERIFY2(std::any_of(
                         texts.begin(), texts.end(),
                         [&](const QString& text) { return text.section(u'\t', 0, 0) == wanted; }),
                     qPrintable(texts.join(u'|')));
        }
    }

    // Every tool button names its command in the status bar while the
    // pointer is on it and to assistive tools; only infoCmd has a tooltip.
    void toolButtonsNameTheirCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        // The hint defaults to the name. Browser is the only row whose status hint differs from
        // its accessible name.
        const auto row = [](const char* button, const char* name, const char* hint = nullptr) {
            QTest::newRow(button) << QString::fromLatin1(button) << QString::fromUtf8(name)
                                  << QString::fromUtf8(hint ? hint : name);
        };
        row("newCmd", "新規作成");
        row("opeCmd", "開く");
        row("savCmd", "上書き保存");
        row("PasCmd", "貼り付け");
        row("infoCmd", "HTML文章の情報");
        row("Browser", "ブラウザで観覧", "ブラウザで観覧します");
        row("bldCmd", "太字");
        row("CenterDiv", "中央揃え");
        row("Command13", "画像"); // from "画像(&IP)": the key and its extra letter go
        row("fram", "分裂フレーム");
    }
    // Checks three things for each button: its accessible name, the status hint shown when the
    // pointer enters, and an empty panel after it leaves.
    void toolButtonsNameTheirCommand()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, hint);
        WindowFixture f;
        QLabel* panel = f.window().findChild<QLabel*>(QStringLiteral("StatusPanel"));
        QToolButton* tool = f.window().toolButton(button);
        QCOMPARE(tool->accessibleName(), name);
        enter(tool);
        QCOMPARE(panel->text(), hint);
        leave(tool);
        QCOMPARE(panel->text(), QString());
    }

    void everyToolButtonHasAName()
    {
        WindowFixture f;
        QSet<QString> names;
        for (const ButtonPlace& place : kButtons) {
            const QString name =
                f.window().toolButton(QString::fromLatin1(place.name))->accessibleName();
            // A '&' would mean an access-key marker was left in the name.
            QVERIFY2(!name.isEmpty() && !name.contains(u'&'), place.name);
            names << name;
        }
        // Duplicate names collapse in the set. Its size must equal the 29 listed buttons, so no
        // two buttons share a name.
        QCOMPARE(names.size(), int(std::size(kButtons)));
    }

    // Leaving a button takes only its own hint away; a message given while
    // the pointer was on it stays, and Browser's moves do not cover it.
    void leavingKeepsAMessage()
    {
        WindowFixture f;
        Seams seams;
        QToolButton* browser = f.window().toolButton(QStringLiteral("Browser"));
        enter(browser);
        // The click leaves its own status message, which must differ from the button's hover hint.
        QTest::mouseClick(browser, Qt::LeftButton);
        const QString note = f.doc().statusText();
        QVERIFY(!note.isEmpty() && note != QStringLiteral("ブラウザで観覧します"));
        // A move while still on the button must not bring the hint back over the message.
        moveMouse(browser, QPoint(6, 6));
        leave(browser);
        QCOMPARE(f.doc().statusText(), note);
        // The next visit shows the hint again.
        enter(browser);
        moveMouse(browser, QPoint(7, 7));
        // After a fresh enter, a move shows the hint again and replaces the message.
        QCOMPARE(f.doc().statusText(), QStringLiteral("ブラウザで観覧します"));
    }

    // Ctrl+B, Ctrl+I and Ctrl+U run their buttons' commands and nothing else:
    // the editing area neither types nor marks the key.
    void styleKeysRunTheirButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("fragment");
        // Each fragment is the bracketed text with "abc" wrapped in the style's tags.
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << QStringLiteral("[<B>abc</B>]");
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << QStringLiteral("[<I>abc</I>]");
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << QStringLiteral("[<U>abc</U>]");
    }
    void styleKeysRunTheirButtons()
    {
        QFETCH(int, key);
        QFETCH(QString, fragment);
        WindowFixture f;
        Seams seams;
        f.selectBetweenBrackets(QStringLiteral("abc"));
        // An empty spy proves the key never reached the editing area's own key handling.
        QSignalSpy keys(&f.text(), &FreeSpace::KeyPress);
        QTest::keyClick(&f.text(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(f.text().Text(), fragment);
        QVERIFY(keys.isEmpty());
        // The caret lands just before the closing bracket. For example, "[<B>abc</B>]" has 12
        // characters, so SelStart is 11.
        QCOMPARE(f.text().SelStart(), int(fragment.size() - 1));
        QVERIFY(f.text().hasFocus());

        // Through the button's command: the warning about tags in the
        // selection, whose Cancel changes nothing, and the button's trigger.
        f.selectBetweenBrackets(QStringLiteral("<P>"));
        // Queues Cancel as the answer to the single warning about tags in the selection. The text
        // and the change mark must stay untouched.
        seams.answer({toolkit::IDCANCEL});
        QTest::keyClick(&f.text(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(f.text().Text(), QStringLiteral("[<P>]"));
        QCOMPARE(f.doc().Kas(), QString());
        QList<Trigger> runs;
        // Maps the tested key to its command, so that command can be bound in the next step.
        const Command command = key == Qt::Key_B   ? Command::Bold
                                : key == Qt::Key_I ? Command::Italic
                                                   : Command::Underline;
        // Once the command is bound, the next key press only records its trigger. A ToolButton
        // trigger shows that the key goes through the button's path, not a menu item.
        f.window().bindings().bind(command, [&runs](Trigger t) { runs << t; });
        QTest::keyClick(&f.text(), Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(runs, QList<Trigger>{Trigger::ToolButton});
    }

    void toolButtonsGiveTheFocusBackByTheirRow()
    {
        WindowFixture f;
        // Only rows with a tool button take part. Each binding records whether the editing area
        // had the focus while the command ran.
        for (const CommandRow& row : commandTable()) {
            if (!row.toolButton)
                continue;
            bool focusedDuringCommand = false;
            f.window().bindings().bind(row.command,
                                       [&] { focusedDuringCommand = f.text().hasFocus(); });
            QToolButton* button = f.window().toolButton(QString::fromLatin1(row.toolButton));
            // Enabled first because cutCmd and copCmd start disabled. Focus is put on the button
            // so a true result proves the focus was moved back.
            button->setEnabled(true);
            button->setFocus();
            QTest::mouseClick(button, Qt::LeftButton);
            // Browser's own mouse-up gives the focus back before its click.
            const bool expected =
                row.focus == ButtonFocus::GiveBackFirst || qstrcmp(row.toolButton, "Browser") == 0;
            QVERIFY2(focusedDuringCommand == expected, row.toolButton);
        }
    }

    void statusHintsAndFocusAfterMouseUp()
    {
        WindowFixture f;
        QLabel* panel = f.window().findChild<QLabel*>(QStringLiteral("StatusPanel"));
        QToolButton* browser = f.window().toolButton(QStringLiteral("Browser"));
        // A move alone, with no enter event, must put up Browser's hint.
        moveMouse(browser, QPoint(5, 5));
        QCOMPARE(panel->text(), QStringLiteral("ブラウザで観覧します"));
        // The window's own surface clears it.
        moveMouse(f.window().centralWidget(), QPoint(10, 10));
        QCOMPARE(panel->text(), QString());

        // The mouse coming up gives the focus back before the click opens
        // the alert dialog, which is seen with the focus already there.
        Seams seams;
        bool focusedWhenShown = false;
        // Records the focus at the moment the modal dialog opens. The check then covers the order
        // of steps, not just the state afterwards.
        seams.onModal([&](QDialog*) { focusedWhenShown = f.text().hasFocus(); });
        f.window().toolButton(QStringLiteral("AlertCmd"))->setFocus();
        QTest::mouseClick(f.window().toolButton(QStringLiteral("AlertCmd")), Qt::LeftButton);
        // Exactly one modal form must open, and it must be the alert form.
        QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("frmMakeAlert")});
        QVERIFY(focusedWhenShown);
        QVERIFY(f.text().hasFocus());
    }

    void previewHandsTheSavedPathToTheDesktop_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("never saved") << QString();
        // The non-ASCII path checks that the path reaches the shell request unchanged.
        QTest::newRow("saved") << QStringLiteral("/tmp/ページ.htm");
    }
    void previewHandsTheSavedPathToTheDesktop()
    {
        QFETCH(QString, path);
        WindowFixture f;
        Seams seams;
        // An empty tag stands for a page never saved. The expected shell request then carries an
        // empty file.
        f.window().setTag(path);
        // Setting text marks the page as changed. The last check shows that previewing neither
        // saves the page nor clears that mark.
        f.text().setText(QStringLiteral("unsaved"));
        // The button and the menu entry must each send exactly one open request, with the same
        // path and the window as owner.
        f.click("Browser");
        QCOMPARE(seams.shellRequests.size(), 1);
        f.trigger("mnuBrowser");
        QCOMPARE(seams.shellRequests.size(), 2);
        for (const auto& request : seams.shellRequests) {
            QCOMPARE(request.file, path);
            QCOMPARE(request.operation, QStringLiteral("open"));
            QCOMPARE(request.owner, &f.window());
        }
        QVERIFY(seams.messages.isEmpty());
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // The status bar says what the preview cannot show: a page never saved,
    // or changes made since the page was saved.
    void previewSaysWhatItShows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("note");
        QTest::newRow("never saved")
            << QString() << true
            << QStringLiteral("保存したページをブラウザで表示します。先に保存してください。");
        QTest::newRow("saved, changed since")
            << QStringLiteral("/tmp/a.htm") << true
            << QStringLiteral("保存された内容を表示しています（未保存の変更は含まれません）");
        QTest::newRow("saved, as shown") << QStringLiteral("/tmp/a.htm") << false << QString();
    }
    void previewSaysWhatItShows()
    {
        QFETCH(QString, path);
        QFETCH(bool, changed);
        QFETCH(QString, note);
        WindowFixture f;
        Seams seams;
        f.window().setTag(path);
        f.doc().setKas(changed ? QStringLiteral("*") : QString());
        // The panel is cleared first, so whatever text it holds afterwards comes from the preview
        // trigger alone. A saved, unchanged page must leave it empty.
        f.doc().setStatusText(QString());
        f.trigger("mnuBrowser");
        QCOMPARE(seams.shellRequests.size(), 1);
        QCOMPARE(f.doc().statusText(), note);
        QVERIFY(seams.messages.isEmpty());
    }

    void versionBoxIsModelessAndSingle()
    {
        WindowFixture f;
        f.trigger("mnuVersion");
        // A second trigger must not create a second box. Only one version child may exist
        // afterwards.
        f.trigger("mnuVersion");
        QList<version*> boxes = f.window().findChildren<version*>();
        QCOMPARE(boxes.size(), 1);
        version* box = boxes.first();
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowTitle(), QStringLiteral("バージョン情報"));
        QCOMPARE(control<QLabel>(box, "Label1")->text(),
                 QStringLiteral("Vostrakel Markhollow SDI"));
        QCOMPARE(control<QLabel>(box, "Label2")->text(), QStringLiteral("Version 5.0 SDI"));
        // The main window still takes input.
        QTest::keyClick(&f.text(), Qt::Key_X);
        // A lower-case 'x' at the start shows that the key reached the main window's text box
        // while the box was still open.
        QVERIFY(f.text().Text().startsWith(QLatin1Char('x')));

        QTest::mouseClick(control<QPushButton>(box, "Command1"), Qt::LeftButton);
        // QTRY waits for the box to leave the window's children, which may happen only after later
        // events are processed.
        QTRY_VERIFY(f.window().findChildren<version*>().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
