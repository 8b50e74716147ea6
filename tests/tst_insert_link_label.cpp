/*
 * Checks the link and label commands, which open modeless dialogs. The link dialog wraps the
 * selection in an A HREF element; the label dialog writes an A NAME start tag before it. Helpers
 * find the visible dialog among the main window's children by object name and press OK while the
 * focus is elsewhere. They then verify the page, caret and Kas, that the dialog was deleted and
 * that the focus came back. Because the dialog stays open while the user edits, tests cover that
 * OK uses the selection of its own moment and that asking again raises the same instance. Others
 * check that Cancel, Esc and Enter write nothing, and what closing the main window does to the
 * dialogs.
 */
#include "insert/label.h"
#include "insert/link.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace
{

// The two modeless dialogs differ only in names; the shared behaviour runs
// over both.
struct DialogNames {
    // Tool button that opens the dialog.
    const char* toolButton;
    // Menu action that opens the dialog.
    const char* menuItem;
    // OK button inside the dialog.
    const char* ok;
    // Cancel button inside the dialog.
    const char* cancel;
};

// Any form other than "link" maps to the label names.
DialogNames namesOf(const QByteArray& form)
{
    if (form == "link")
        return {"Command14", "mnuLink", "Command1", "Command2"};
    return {"labelEdit", "mnuLabel", "ok", "cncl"};
}

// Several children may share the name, such as a closed dialog still awaiting deletion, so only a
// visible one counts; nullptr if none is shown.
QDialog* openDialog(WindowFixture& f, const QByteArray& form)
{
    const QList<QDialog*> open = f.window().findChildren<QDialog*>(QString::fromLatin1(form));
    for (QDialog* d : open) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

void flushDeletes()
{
    // Runs pending deleteLater deletions now, so a QPointer shows whether a closed dialog was
    // destroyed; otherwise deletion would wait for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The user has left the focus elsewhere in the main window and presses OK:
// the fragment replaces the selection between the brackets, the caret
// follows it, the page is modified, the dialog is gone and the focus is back
// in the editing area.
void pressOkFromElsewhere(WindowFixture& f, QPointer<QDialog>& d, const char* ok,
                          const QString& expected)
{
    // The focus is moved away first so the last check proves OK brings it back to the editing
    // area.
    f.window().toolButton(QStringLiteral("newCmd"))->setFocus();
    QTest::mouseClick(control<QPushButton>(d, ok), Qt::LeftButton);

    QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
    QCOMPARE(f.text().SelStart(), 1 + expected.size());
    QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    QVERIFY(!d->isVisible());
    flushDeletes();
    QVERIFY(d.isNull());
    // The focus widget is only reliable once the main window is active again, so this waits for
    // that.
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QCOMPARE(QApplication::focusWidget(), &f.text());
}

// Selects the first occurrence of word in the page.
void selectWord(WindowFixture& f, const QString& word)
{
    // Takes the first occurrence only; the QVERIFY fails the test if the word is absent.
    const int at = f.text().Text().indexOf(word);
    QVERIFY(at >= 0);
    f.text().setSelStart(at);
    f.text().setSelLength(word.size());
    QCOMPARE(f.text().SelText(), word);
}

// Shared data function that runs a test once for each dialog.
void addFormColumn()
{
    QTest::addColumn<QByteArray>("form");
    QTest::newRow("link") << QByteArray("link");
    QTest::newRow("label") << QByteArray("label");
}

} // namespace

class LinkLabelTest : public QObject
{
    Q_OBJECT
private slots:
    void linkWritesElement_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("defaults, nothing selected")
            << QString() << QString() << QString()
            << QStringLiteral("<A HREF='http://' TARGET='_self'></A>");
        QTest::newRow("defaults around a word")
            << QString() << QString() << QStringLiteral("top")
            << QStringLiteral("<A HREF='http://' TARGET='_self'>top</A>");
        QTest::newRow("typed target and quote in URL")
            << QStringLiteral("http://x/it's.htm") << QStringLiteral("main")
            << QStringLiteral("top")
            << QStringLiteral("<A HREF='http://x/it&#39;s.htm' TARGET='main'>top</A>");
        // Only single quotes in the fields are escaped; the quote in the selection is kept as it
        // is.
        QTest::newRow("only single quotes escaped")
            << QStringLiteral("a b.htm?x=\"1\"&y=<2>") << QStringLiteral("'top'")
            << QStringLiteral("it's")
            << QStringLiteral("<A HREF='a b.htm?x=\"1\"&y=<2>' TARGET='&#39;top&#39;'>it's</A>");
        QTest::newRow("empty fields") << QStringLiteral("") << QStringLiteral("") << QString()
                                      << QStringLiteral("<A HREF='' TARGET=''></A>");
        QTest::newRow("several lines")
            << QStringLiteral("a.htm") << QStringLiteral("_blank") << QStringLiteral("one\r\ntwo")
            << QStringLiteral("<A HREF='a.htm' TARGET='_blank'>one\r\ntwo</A>");
    }

    void linkWritesElement()
    {
        QFETCH(QString, url);
        QFETCH(QString, target);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(selection);

        f.click("Command14");
        QPointer<QDialog> d = openDialog(f, "link");
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("ハイパーリンクの追加"));
        auto* combo = control<QComboBox>(d, "Combo1");
        QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QStringLiteral("http://"));
        QCOMPARE(combo->currentText(), QStringLiteral("_self"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The target list must hold these four items in this order.
        QCOMPARE(items, QStringList({"_top", "_blank", "_parent", "_self"}));
        if (!url.isNull())
            control<QLineEdit>(d, "Text1")->setText(url);
        // Free text in the combo becomes the TARGET value, as the quote-escaping row shows.
        if (!target.isNull())
            combo->setEditText(target);

        pressOkFromElsewhere(f, d, "Command1", expected);
        QVERIFY(seams.modalForms.isEmpty());
    }

    void labelWritesStartTag_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        // Only a start tag is written, before the selection; no closing </A> follows.
        QTest::newRow("default, nothing selected")
            << QString() << QString() << QStringLiteral("<A NAME=Default>");
        QTest::newRow("default before a word")
            << QString() << QStringLiteral("top") << QStringLiteral("<A NAME=Default>top");
        // A name that would break the tag is quoted; any other stays as typed.
        QTest::newRow("name with a space")
            << QStringLiteral("my place") << QString() << QStringLiteral("<A NAME=\"my place\">");
        // With only double quotes inside, single quotes enclose the name.
        QTest::newRow("double quote only")
            << QStringLiteral("say \"hi\"") << QString() << QStringLiteral("<A NAME='say \"hi\"'>");
        // With both quote kinds, double quotes enclose the name and inner double quotes become
        // &quot;.
        QTest::newRow("both quotes and a backtick")
            << QStringLiteral("it's `\"x\"`") << QString()
            << QStringLiteral("<A NAME=\"it's `&quot;x&quot;`\">");
        // A plain name, even with "&amp;" or a slash, is written unquoted and unchanged.
        QTest::newRow("plain name kept exactly")
            << QStringLiteral("章1&amp;2/") << QStringLiteral("top")
            << QStringLiteral("<A NAME=章1&amp;2/>top");
        QTest::newRow("empty name")
            << QStringLiteral("") << QString() << QStringLiteral("<A NAME=>");
        QTest::newRow("several lines") << QStringLiteral("p1") << QStringLiteral("one\r\ntwo")
                                       << QStringLiteral("<A NAME=p1>one\r\ntwo");
    }

    void labelWritesStartTag()
    {
        QFETCH(QString, name);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(selection);

        f.click("labelEdit");
        QPointer<QDialog> d = openDialog(f, "label");
        QVERIFY(d);
        // The label dialog has no window frame.
        QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QStringLiteral("Default"));
        if (!name.isNull())
            control<QLineEdit>(d, "Text1")->setText(name);

        pressOkFromElsewhere(f, d, "ok", expected);
    }

    // The user goes on editing while the dialog is open: OK takes the
    // selection of its own moment, in a page that has changed meanwhile.
    void okTakesSelectionOfItsMoment_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QString>("expected");
        QTest::newRow("link") << QByteArray("link")
                              << QStringLiteral("<A HREF='http://' TARGET='_self'>second</A>");
        QTest::newRow("label") << QByteArray("label") << QStringLiteral("<A NAME=Default>second");
    }

    void okTakesSelectionOfItsMoment()
    {
        QFETCH(QByteArray, form);
        QFETCH(QString, expected);
        const DialogNames names = namesOf(form);
        Seams seams;
        WindowFixture f;
        // Trace: the dialog opens with "first" selected. A ">" is then typed at 0, giving ">first
        // second", and "second" is selected at 7. OK must wrap "second" and leave "first" alone.
        f.text().setText(QStringLiteral("first second"));
        selectWord(f, QStringLiteral("first"));
        f.click(names.toolButton);
        QDialog* d = openDialog(f, form);
        QVERIFY(d);

        f.text().setSelStart(0);
        f.text().setSelLength(0);
        f.text().setSelText(QStringLiteral(">"));
        selectWord(f, QStringLiteral("second"));
        QTest::mouseClick(control<QPushButton>(d, names.ok), Qt::LeftButton);

        QCOMPARE(f.text().Text(), QStringLiteral(">first ") + expected);
    }

    // Choosing the command again raises the open dialog with its fields as
    // left; once closed, the next showing starts from the defaults.
    void oneAtATimeThenFreshDefaults_data() { addFormColumn(); }

    void oneAtATimeThenFreshDefaults()
    {
        QFETCH(QByteArray, form);
        const DialogNames names = namesOf(form);
        Seams seams;
        WindowFixture f;
        f.click(names.toolButton);
        QPointer<QDialog> first = openDialog(f, form);
        QVERIFY(first);
        auto* field = control<QLineEdit>(first, "Text1");
        const QString defaultText = field->text();
        field->setText(QStringLiteral("typed"));

        // Both openers used again while the dialog is open: still one dialog of that name, the
        // same object, with the typed text kept.
        f.click(names.toolButton);
        f.trigger(names.menuItem);
        QCOMPARE(f.window().findChildren<QDialog*>(QString::fromLatin1(form)).size(), 1);
        QCOMPARE(openDialog(f, form), first.data());
        QCOMPARE(field->text(), QStringLiteral("typed"));

        // Cancel then flush destroys the dialog, so the next opening builds a new one with
        // defaults.
        QTest::mouseClick(control<QPushButton>(first, names.cancel), Qt::LeftButton);
        flushDeletes();
        QVERIFY(first.isNull());
        f.trigger(names.menuItem);
        QDialog* second = openDialog(f, form);
        QVERIFY(second);
        QCOMPARE(control<QLineEdit>(second, "Text1")->text(), defaultText);
    }

    // Esc and Cancel close without writing; Enter in a field writes nothing
    // and leaves the dialog open, since there is no default button.
    void closingWithoutWriting_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QString>("how");
        for (const char* form : {"link", "label"}) {
            for (const char* how : {"cancel", "escape", "enter"})
                QTest::addRow("%s, %s", form, how) << QByteArray(form) << QString::fromLatin1(how);
        }
    }

    void closingWithoutWriting()
    {
        QFETCH(QByteArray, form);
        QFETCH(QString, how);
        const DialogNames names = namesOf(form);
        Seams seams;
        WindowFixture f;
        selectWord(f, QStringLiteral("BODY"));
        // Kas is cleared so the check below proves closing left it untouched.
        f.doc().setKas(QString());
        const QString page = f.text().Text();
        f.trigger(names.menuItem);
        QPointer<QDialog> d = openDialog(f, form);
        QVERIFY(d);
        auto* field = control<QLineEdit>(d, "Text1");
        // Focus in the field so the key presses below go to it.
        field->setFocus();

        if (how == QLatin1String("cancel"))
            QTest::mouseClick(control<QPushButton>(d, names.cancel), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else
            QTest::keyClick(field, Qt::Key_Return);

        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.text().SelText(), QStringLiteral("BODY"));
        QCOMPARE(f.doc().Kas(), QString());
        flushDeletes();
        // The dialog may survive only after Enter; after Cancel or Esc it must be deleted or
        // hidden.
        QCOMPARE(!d.isNull() && d->isVisible(), how == QLatin1String("enter"));
    }

    // The modeless dialogs do not outlive the main window: closing it closes
    // them, so the program can end.
    void closingTheWindowClosesBoth()
    {
        Seams seams;
        WindowFixture f;
        f.click("Command14");
        f.click("labelEdit");
        QPointer<QDialog> linkForm = openDialog(f, "link");
        QPointer<QDialog> labelForm = openDialog(f, "label");
        QVERIFY(linkForm && labelForm);
        // Kas is cleared before closing, and the test requires no message at all.
        f.doc().setKas(QString());

        // close() returning true means the main window accepted closing.
        QVERIFY(f.window().close());

        // Each dialog is either destroyed or hidden.
        QVERIFY(!linkForm || !linkForm->isVisible());
        QVERIFY(!labelForm || !labelForm->isVisible());
        QVERIFY(seams.messages.isEmpty());
    }

    // Cancel at the unsaved-changes question keeps the window and the
    // dialogs open.
    void cancelledClosingKeepsThem()
    {
        Seams seams;
        WindowFixture f;
        f.click("Command14");
        QPointer<QDialog> linkForm = openDialog(f, "link");
        QVERIFY(linkForm);
        // One queued answer for the unsaved-changes question, with Kas left as the fixture set it.
        seams.answer({2});

        // close() returning false means the main window refused to close.
        QVERIFY(!f.window().close());

        // The question was asked once, and the link dialog must still exist and be visible.
        QCOMPARE(seams.messages.size(), 1);
        QVERIFY(linkForm && linkForm->isVisible());
    }
};

QTEST_MAIN(LinkLabelTest)
#include "tst_insert_link_label.moc"
