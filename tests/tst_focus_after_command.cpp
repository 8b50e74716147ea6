// Where the keyboard focus is after each command, or while its warning or
// form shows: most commands give it to the editing area, some menu items
// leave it where the user had it, and a refused bold, underline or strike
// leaves it on the tool button that was clicked.
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace
{

enum class Focus {
    EditingArea,
    Unmoved, // on newCmd, where it stood before the command
    Trigger, // on the tool button that was clicked
};

// No warning is asked for this row.
constexpr int kNoQuestion = 0;
constexpr int kOk = 1;
constexpr int kCancel = 2;

} // namespace

Q_DECLARE_METATYPE(Focus)

class FocusAfterCommandTest : public QObject
{
    Q_OBJECT
private slots:
    void focusAfterEachCommand_data()
    {
        QTest::addColumn<QByteArray>("trigger"); // a menu item (mnu...) or a tool button
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("answer");       // to the warning the command asks
        QTest::addColumn<Focus>("whileAsked"); // read only when it asks one
        QTest::addColumn<QByteArray>("form");  // the form it shows, read while it shows
        QTest::addColumn<Focus>("focus");
        QTest::addColumn<bool>("changesPage"); // shows that the command ran

        const auto EA = Focus::EditingArea;
        const auto unmoved = Focus::Unmoved;
        const auto button = Focus::Trigger;
        // A command that asks nothing.
        const auto row = [](const char* name, const char* trigger, const char* selection,
                            const char* form, Focus focus, bool changesPage) {
            QTest::newRow(name) << QByteArray(trigger) << QString::fromLatin1(selection)
                                << kNoQuestion << focus << QByteArray(form) << focus << changesPage;
        };

        // The clipboard; a cut from the menu alone leaves the focus.
        row("cut button", "cutCmd", "word", "", EA, true);
        row("cut menu", "mnuEditCut", "word", "", unmoved, true);
        row("copy button", "copCmd", "word", "", EA, false);
        row("copy menu", "mnuEditCopy", "word", "", EA, false);
        row("paste button", "PasCmd", "word", "", EA, true);
        row("paste menu", "mnuEditPaste", "word", "", EA, true);
        row("select all menu", "mnuSelAll", "word", "", EA, false);

        row("save menu", "mnuFileSave", "", "", EA, false);

        // Direct insertions: the text box menu item leaves the focus, the
        // tool buttons give it to the editing area.
        row("text box menu", "mnuTextBox", "", "", unmoved, true);
        row("TexBox tool button", "TexBox", "OK", "", EA, true);
        row("radio tool button", "radio", "OK", "", EA, true);
        row("check tool button", "check", "OK", "", EA, true);
        row("submit tool button", "submit", "OK", "", EA, true);
        row("reset tool button", "reset", "OK", "", EA, true);
        row("Button tool button", "Button", "OK", "", EA, true);

        // Dialog menu items run their tool buttons' handlers and so give the
        // focus before the form shows; the form area and background sound
        // items leave it where the user had it.
        row("image menu", "mnuImage", "", "Imagefrm", EA, false);
        row("alert menu", "mnuAlert", "", "frmMakeAlert", EA, false);
        row("inline frame menu", "mnuIFRAME", "", "IFramefrm", EA, false);
        row("hyperlink menu", "mnuLink", "", "link", EA, false);
        row("anchor menu", "mnuLabel", "", "label", EA, false);
        row("form area menu", "mnuFormArea", "", "FormArea", unmoved, false);
        row("background sound menu", "mnuBgm", "", "BGMFRM", unmoved, false);

        // Wraps: bold, underline and strike give the focus back only after
        // their warning, and not at all when it is refused; italic gives it
        // before asking.
        struct Wrap {
            const char* name;
            const char* button;
            const char* selection;
            int answer;
            Focus whileAsked;
            Focus focus;
        };
        const Wrap wraps[] = {
            {"bold, empty", "bldCmd", "", kNoQuestion, button, EA},
            {"bold, plain", "bldCmd", "word", kNoQuestion, button, EA},
            {"bold, only > , OK", "bldCmd", "a > b", kOk, button, EA},
            {"bold, tagged, OK", "bldCmd", "<P>", kOk, button, EA},
            {"bold, tagged, Cancel", "bldCmd", "<P>x</P>", kCancel, button, button},
            {"italic, plain", "itlCmd", "word", kNoQuestion, EA, EA},
            {"italic, tagged, OK", "itlCmd", "<P>", kOk, EA, EA},
            {"italic, tagged, Cancel", "itlCmd", "<P>x</P>", kCancel, EA, EA},
            {"italic, lines", "itlCmd", "one\r\ntwo", kNoQuestion, EA, EA},
            {"underline, tagged, OK", "undCmd", "<P>x</P>", kOk, button, EA},
            {"underline, tagged, Cancel", "undCmd", "<P>x</P>", kCancel, button, button},
            {"underline, lines with a tag, OK", "undCmd", "a\r\n<BR>\r\nb", kOk, button, EA},
            {"strike, empty", "strCmd", "", kNoQuestion, button, EA},
            {"strike, only <, OK", "strCmd", "a<b", kOk, button, EA},
            {"strike, only <, Cancel", "strCmd", "a<b", kCancel, button, button},
            {"left, empty", "LeftDiv", "", kNoQuestion, button, EA},
            {"left, tagged", "LeftDiv", "<P>x</P>", kNoQuestion, button, EA},
            {"centre, tagged", "CenterDiv", "<B>t</B>", kNoQuestion, button, EA},
            {"centre, empty", "CenterDiv", "", kNoQuestion, button, EA},
            {"right, plain", "RightDiv", "word", kNoQuestion, button, EA},
            {"right, lines", "RightDiv", "a\r\nb", kNoQuestion, button, EA},
        };
        for (const Wrap& wrap : wraps) {
            QTest::newRow(wrap.name)
                << QByteArray(wrap.button) << QString::fromLatin1(wrap.selection) << wrap.answer
                << wrap.whileAsked << QByteArray() << wrap.focus << (wrap.answer != kCancel);
        }
    }

    void focusAfterEachCommand()
    {
        QFETCH(QByteArray, trigger);
        QFETCH(QString, selection);
        QFETCH(int, answer);
        QFETCH(Focus, whileAsked);
        QFETCH(QByteArray, form);
        QFETCH(Focus, focus);
        QFETCH(bool, changesPage);
        QTemporaryDir dir;
        WindowFixture f;
        Seams seams;
        // The page has a file, so a save writes it without asking where.
        f.doc().setTag(dir.filePath(QStringLiteral("p.htm")));
        const QString before = QStringLiteral("x\r\n");
        const QString page = before + selection + QStringLiteral("\r\ny");
        // Selected with the mouse, the only way that enables cut and copy.
        f.text().setText(page);
        f.text().setSelStart(int(before.size()));
        shiftClickAt(f.text(), int(before.size() + selection.size()));
        QCOMPARE(f.text().SelText(), selection);
        f.doc().setKas(QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("p"));

        // The focus stands elsewhere, as after tabbing away from the page.
        QToolButton* elsewhere = f.window().toolButton(QStringLiteral("newCmd"));
        elsewhere->setFocus();
        QCOMPARE(QApplication::focusWidget(), elsewhere);

        const bool byMenu = trigger.startsWith("mnu");
        QToolButton* button =
            byMenu ? nullptr : f.window().toolButton(QString::fromLatin1(trigger));
        QVERIFY(byMenu || button);
        QList<QWidget*> focusWhileAsked;
        mh::toolkit::setMessageBoxResponder([&](const QString&, int, const QString&) {
            focusWhileAsked.append(QApplication::focusWidget());
            return answer;
        });
        // A form shows over the window: the window's own focus is read.
        QWidget* focusWhileShown = nullptr;
        if (!form.isEmpty())
            seams.onModal([&](QDialog*) { focusWhileShown = f.window().focusWidget(); });

        if (byMenu)
            f.trigger(trigger.constData());
        else
            f.click(trigger.constData());

        QWidget* found = QApplication::focusWidget();
        if (!form.isEmpty()) {
            if (seams.modalForms.isEmpty()) {
                // A modeless form stays open after the command.
                auto* shown = f.window().findChild<QDialog*>(QString::fromLatin1(form));
                QVERIFY(shown && shown->isVisible());
                focusWhileShown = f.window().focusWidget();
                shown->close();
            } else {
                QCOMPARE(seams.modalForms, QList<QString>{QString::fromLatin1(form)});
            }
            found = focusWhileShown;
        }
        const auto widget = [&](Focus where) -> QWidget* {
            return where == Focus::EditingArea ? static_cast<QWidget*>(&f.text())
                   : where == Focus::Unmoved   ? elsewhere
                                               : button;
        };
        QCOMPARE(found, widget(focus));
        QCOMPARE(focusWhileAsked.size(), answer == kNoQuestion ? 0 : 1);
        if (!focusWhileAsked.isEmpty())
            QCOMPARE(focusWhileAsked[0], widget(whileAsked));
        QCOMPARE(f.text().Text() != page, changesPage);
    }
};

QTEST_MAIN(FocusAfterCommandTest)
#include "tst_focus_after_command.moc"
