/*
 * Exercises the insertion dialogs: what each form writes into the page, when it hands its fragment
 * over, and that closing it without OK leaves the page, the selection and the document's Kas value
 * alone. makeForm builds a form on its own, with a selection function that counts its reads and a
 * Handover that records each emission. Otherwise run opens the form from a menu item or tool
 * button on a WindowFixture. Seams.onModal callbacks then act on each modal dialog in the order
 * they were registered, and Seams.answer queues replies for questions and messages. Each expected
 * page is the expected fragment wrapped in "[" and "]".
 */
#include "insert/bgmfrm.h"
#include "insert/formarea.h"
#include "insert/frmmakealert.h"
#include "insert/iframefrm.h"
#include "insert/imagefrm.h"
#include "insert/label.h"
#include "insert/link.h"
#include "insert/normframe.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

namespace
{

// A null QString keeps the default, but an empty non-null one clears it. In the "all empty" image
// row, QStringLiteral("") for the border replaces the default "0" and gives "BORDER=".
void setField(QDialog* d, const char* name, const QString& value)
{
    // A null value leaves the field at its default.
    if (!value.isNull())
        control<QLineEdit>(d, name)->setText(value);
}

// A real left click, so the button's own handlers run as they would for a user.
void clickButton(QDialog* d, const char* name)
{
    QTest::mouseClick(control<QAbstractButton>(d, name), Qt::LeftButton);
}

// What a form shows: the text, state, enabling and tooltip of its controls.
QStringList snapshot(QDialog* d)
{
    QStringList state;
    // Disabled fields are marked, so a change in enabling shows up as well as a change in text.
    for (QLineEdit* edit : d->findChildren<QLineEdit*>()) {
        state << edit->objectName() + QStringLiteral("=") + edit->text() +
                     (edit->isEnabled() ? QString() : QStringLiteral(" disabled"));
    }
    for (QAbstractButton* button : d->findChildren<QAbstractButton*>()) {
        // Each button contributes its checked state as 0 or 1 and its tooltip, so a tooltip set by
        // a click also makes the snapshot differ.
        state << button->objectName() + QStringLiteral(":") + QString::number(button->isChecked()) +
                     button->toolTip();
    }
    return state;
}

// Changes every field and option of a form.
void changeEverything(QDialog* d)
{
    // Only unchecked checkable buttons are clicked, and each click goes through the dialog's
    // handlers. Side effects such as the alert form disabling its name field therefore happen as
    // they would for a user.
    for (QAbstractButton* button : d->findChildren<QAbstractButton*>()) {
        if (button->isCheckable() && !button->isChecked())
            QTest::mouseClick(button, Qt::LeftButton);
    }
    for (QLineEdit* edit : d->findChildren<QLineEdit*>()) {
        // The field is enabled and then given text, so even a field that an earlier click disabled
        // ends up differing from its default.
        edit->setEnabled(true);
        edit->setText(QStringLiteral("changed"));
    }
}

// One way of opening a form. run chooses between triggering and clicking by the name's "mnu"
// prefix.
struct Opener {
    const char* name; // a menu item (mnu...) or a tool button
    const char* form; // object name of the form it shows
    bool asksFirst;   // the split frame asks before its dialog
};

const QList<Opener>& openers()
{
    // Each form except the link and the label has exactly one "mnu" entry here, so
    // secondShowingHasDefaults gets one row per form. The rows with asksFirst need an answer
    // queued before run.
    static const QList<Opener> table = {
        {"mnuImage", "Imagefrm", false},    {"Command13", "Imagefrm", false},
        {"mnuBgm", "BGMFRM", false},        {"mnuAlert", "frmMakeAlert", false},
        {"mnuFormArea", "FormArea", false}, {"frmSet", "FormArea", false},
        {"mnuIFRAME", "IFramefrm", false},  {"iframe", "IFramefrm", false},
        {"mnuFrame", "NormFrame", true},    {"fram", "NormFrame", true},
    };
    return table;
}

void run(WindowFixture& f, const char* name)
{
    // Menu items are actions and must be triggered; the other names are buttons and are clicked.
    if (QByteArray(name).startsWith("mnu"))
        f.trigger(name);
    else
        f.click(name);
}

// What a form handed over, and whether it was still showing each time.
struct Handover {
    // One entry per emission, holding the signal's string arguments: one string for the
    // single-string signals, and head then body for the alert form.
    QList<QStringList> emissions;
    // This starts true and is AND-ed with the form's visibility at every emission. One emission
    // after the form hid turns it false for good.
    bool alwaysWhileShown = true;
};

template <typename Form, typename Signal>
QDialog* watchOne(Form* form, Signal signal, Handover& handover)
{
    // The form is the connection's context, so the lambda is dropped when the form is deleted. The
    // captured Handover must live at least as long as the form.
    QObject::connect(form, signal, form, [form, &handover](const QString& text) {
        handover.emissions.append({text});
        handover.alwaysWhileShown = handover.alwaysWhileShown && form->isVisible();
    });
    return form;
}

QDialog* watchScript(mh::frmMakeAlert* form, Handover& handover)
{
    // The alert form's signal carries two strings, so it needs its own recorder instead of
    // watchOne.
    QObject::connect(form, &mh::frmMakeAlert::scriptChosen, form,
                     [form, &handover](const QString& head, const QString& body) {
                         handover.emissions.append({head, body});
                         handover.alwaysWhileShown = handover.alwaysWhileShown && form->isVisible();
                     });
    return form;
}

// A form as the insertion commands create it, on its own, reading the
// selection through the given function.
QDialog* makeForm(const QByteArray& name, std::function<QString()> selection, Handover& handover)
{
    if (name == "link")
        return watchOne(new mh::link(selection, nullptr), &mh::link::fragmentChosen, handover);
    if (name == "label")
        return watchOne(new mh::label(selection, nullptr), &mh::label::fragmentChosen, handover);
    if (name == "BGMFRM")
        return watchOne(new mh::BGMFRM(selection, nullptr), &mh::BGMFRM::fragmentChosen, handover);
    if (name == "Imagefrm")
        return watchOne(new mh::Imagefrm(selection, nullptr), &mh::Imagefrm::fragmentChosen,
                        handover);
    if (name == "FormArea")
        return watchOne(new mh::FormArea(selection, nullptr), &mh::FormArea::fragmentChosen,
                        handover);
    if (name == "IFramefrm")
        return watchOne(new mh::IFramefrm(nullptr), &mh::IFramefrm::fragmentChosen, handover);
    if (name == "NormFrame")
        return watchOne(new mh::NormFrame(nullptr), &mh::NormFrame::pageChosen, handover);
    if (name == "frmMakeAlert")
        return watchScript(new mh::frmMakeAlert(selection, nullptr), handover);
    failTest(QStringLiteral("no form %1").arg(QString::fromLatin1(name)));
    return nullptr;
}

} // namespace

class InsertDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    // Every insertion form hands over what it built once, on OK, while it is
    // still showing, so the page is written before the dialog closes. The
    // selection is read at that moment only: closing it any other way hands
    // over nothing and copies no selection.
    void formsHandOverOnlyOnOk_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("ok");
        QTest::addColumn<QByteArray>("cancel");
        QTest::addColumn<bool>("readsSelection");
        QTest::addColumn<QString>("how");
        // hasCloseBox drops the "close box" case. The link and label forms therefore get three
        // rows each and the other forms four.
        struct Row {
            const char* form;
            const char* ok;
            const char* cancel;
            bool readsSelection;
            bool hasCloseBox;
        };
        const Row rows[] = {
            {"link", "Command1", "Command2", true, false},
            {"label", "ok", "cncl", true, false},
            {"BGMFRM", "Command1", "Command2", true, true},
            {"Imagefrm", "Command1", "Command2", true, true},
            {"frmMakeAlert", "Command1", "Command2", true, true},
            {"FormArea", "Command1", "Command2", true, true},
            {"IFramefrm", "Command1", "Command2", false, true},
            {"NormFrame", "Command1", "Command2", false, true},
        };
        for (const Row& row : rows) {
            for (const char* how : {"ok", "cancel", "escape", "close box"}) {
                if (QByteArray(how) == "close box" && !row.hasCloseBox)
                    continue;
                QTest::addRow("%s, %s", row.form, how)
                    << QByteArray(row.form) << QByteArray(row.ok) << QByteArray(row.cancel)
                    << row.readsSelection << QString::fromLatin1(how);
            }
        }
    }

    void formsHandOverOnlyOnOk()
    {
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, ok);
        QFETCH(QByteArray, cancel);
        QFETCH(bool, readsSelection);
        QFETCH(QString, how);
        int reads = 0;
        // The handover is declared before d so that it is destroyed after the form whose connected
        // lambda refers to it.
        Handover handover;
        std::unique_ptr<QDialog> d(makeForm(
            form,
            [&reads] {
                ++reads;
                return QStringLiteral("<sel>");
            },
            handover));
        QVERIFY(d);
        QCOMPARE(d->objectName(), QString::fromLatin1(form));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // Focus goes to the first field so that the Escape key reaches the form through a field,
        // as a keypress by the user would.
        QLineEdit* field = d->findChildren<QLineEdit*>().value(0);
        QVERIFY(field);
        field->setFocus();

        if (how == QLatin1String("ok"))
            clickButton(d.get(), ok.constData());
        else if (how == QLatin1String("cancel"))
            clickButton(d.get(), cancel.constData());
        else if (how == QLatin1String("escape"))
            QTest::keyClick(field, Qt::Key_Escape);
        else
            d->close();

        QVERIFY(!d->isVisible());
        // Every way of closing hides the form. Only OK leaves the result Accepted.
        QCOMPARE(d->result(), how == QLatin1String("ok") ? QDialog::Accepted : QDialog::Rejected);
        if (how == QLatin1String("ok")) {
            QCOMPARE(handover.emissions.size(), 1);
            QVERIFY(handover.alwaysWhileShown);
            // The selection is read exactly once, at the moment of OK, and only by forms that were
            // given a selection function.
            QCOMPARE(reads, readsSelection ? 1 : 0);
            QCOMPARE(handover.emissions[0].join(QString()).contains(QStringLiteral("<sel>")),
                     readsSelection);
        } else {
            QVERIFY(handover.emissions.isEmpty());
            QCOMPARE(reads, 0);
        }
    }

    // Cancel, Esc and the close box leave the page alone; Enter in a field
    // presses OK, the default button.
    void closingWithoutOk_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("asksFirst");
        QTest::addColumn<QString>("how");
        for (const Opener& o : openers()) {
            for (const char* how : {"cancel", "escape", "close box", "enter"}) {
                QTest::addRow("%s, %s", o.name, how)
                    << QByteArray(o.name) << QString::fromLatin1(o.form) << o.asksFirst
                    << QString::fromLatin1(how);
            }
        }
    }

    void closingWithoutOk()
    {
        QFETCH(QByteArray, opener);
        QFETCH(QString, form);
        QFETCH(bool, asksFirst);
        QFETCH(QString, how);
        Seams seams;
        WindowFixture f;
        // The fixture page's word "BODY" is selected and Kas is cleared, so any write, caret move
        // or change of Kas shows in the checks at the end.
        const int at = f.text().Text().indexOf(QStringLiteral("BODY"));
        f.text().setSelStart(at);
        f.text().setSelLength(4);
        f.doc().setKas(QString());
        const QString page = f.text().Text();
        // The split frame asks a question before its dialog opens, so one reply is queued for it.
        if (asksFirst)
            seams.answer({6});
        bool closed = false;
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->objectName(), form);
            QLineEdit* field = d->findChildren<QLineEdit*>().value(0);
            QVERIFY(field);
            field->setFocus();
            if (how == QLatin1String("cancel"))
                clickButton(d, "Command2");
            else if (how == QLatin1String("escape"))
                QTest::keyClick(field, Qt::Key_Escape);
            else if (how == QLatin1String("close box"))
                d->close();
            else
                QTest::keyClick(field, Qt::Key_Return);
            // This is recorded inside the modal callback, right after the action, so it shows that
            // the action itself closed the form.
            closed = !d->isVisible();
        });

        run(f, opener.constData());

        // Exactly one modal form was shown, and it was the one this opener maps to.
        QCOMPARE(seams.modalForms, QList<QString>({form}));
        QVERIFY(closed);
        // Enter presses the default button, OK, so the page changes and Kas becomes "*". Every
        // other way keeps the text, the selected "BODY" and the empty Kas.
        if (how == QLatin1String("enter")) {
            QVERIFY(f.text().Text() != page);
            QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        } else {
            QCOMPARE(f.text().Text(), page);
            QCOMPARE(f.text().SelText(), QStringLiteral("BODY"));
            QCOMPARE(f.doc().Kas(), QString());
        }
    }

    // Every showing is a new form with the defaults, whatever was changed in
    // the last one.
    void secondShowingHasDefaults_data()
    {
        QTest::addColumn<QByteArray>("opener");
        QTest::addColumn<bool>("asksFirst");
        for (const Opener& o : openers()) {
            // Only the menu openers are used, so each row is named after its form.
            if (QByteArray(o.name).startsWith("mnu"))
                QTest::newRow(o.form) << QByteArray(o.name) << o.asksFirst;
        }
    }

    void secondShowingHasDefaults()
    {
        QFETCH(QByteArray, opener);
        QFETCH(bool, asksFirst);
        Seams seams;
        WindowFixture f;
        QStringList first;
        QStringList second;
        QPointer<QDialog> firstForm;
        // The first callback serves the first showing and the second callback the second showing.
        seams.onModal([&](QDialog* d) {
            firstForm = d;
            first = snapshot(d);
            changeEverything(d);
            // This guards the test itself: if changeEverything changed nothing, equal snapshots
            // would prove nothing.
            QVERIFY(snapshot(d) != first);
            clickButton(d, "Command2");
        });
        seams.onModal([&](QDialog* d) {
            QVERIFY(d != firstForm);
            second = snapshot(d);
            clickButton(d, "Command2");
        });
        if (asksFirst)
            seams.answer({6, 6});

        run(f, opener.constData());
        // Deferred deletions are delivered here, so a form disposed of with deleteLater is gone.
        // The null QPointer then shows that the first form was destroyed rather than hidden and
        // reused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(firstForm.isNull());
        run(f, opener.constData());

        QCOMPARE(seams.modalForms.size(), 2);
        QVERIFY(!first.isEmpty());
        // A second form that shows exactly what the first one showed before it was changed carries
        // nothing over from the last showing.
        QCOMPARE(second, first);
    }

    void imageWritesElement_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("border");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("expected");
        // With only the path set, the border keeps its default 0 and the empty alt is written as
        // "ALT=". The result is 29 characters long, so the caret check expects 30.
        QTest::newRow("path only") << QString() << QStringLiteral("a.gif") << QString() << QString()
                                   << QStringLiteral("<IMG SRC=a.gif BORDER=0 ALT=>");
        QTest::newRow("all empty") << QString() << QString() << QStringLiteral("") << QString()
                                   << QStringLiteral("<IMG SRC= BORDER= ALT=>");
        QTest::newRow("after the selection")
            << QStringLiteral("logo") << QStringLiteral("a.gif") << QString() << QString()
            << QStringLiteral("logo<IMG SRC=a.gif BORDER=0 ALT=>");
        // A value with a space is double-quoted unless it holds a double quote. Such a value, like
        // the alt here, is single-quoted instead.
        QTest::newRow("space and double quotes")
            << QString() << QStringLiteral("my photo.png") << QString()
            << QStringLiteral("red \"rose\"")
            << QStringLiteral("<IMG SRC=\"my photo.png\" BORDER=0 ALT='red \"rose\"'>");
        // When a value holds both kinds of quote, or characters such as = < > or `, it is
        // double-quoted and its double quotes become &quot;.
        QTest::newRow("= < > ` and both quotes")
            << QString() << QStringLiteral("a=b.gif") << QStringLiteral("1>")
            << QStringLiteral("it's \"<`x`>\"")
            << QStringLiteral("<IMG SRC=\"a=b.gif\" BORDER=\"1>\" ALT=\"it's &quot;<`x`>&quot;\">");
        QTest::newRow("tab in the path")
            << QString() << QStringLiteral("a\tb.gif") << QString() << QString()
            << QStringLiteral("<IMG SRC=\"a\tb.gif\" BORDER=0 ALT=>");
        // Values with none of those characters stay unquoted and unescaped, including an existing
        // "&amp;" and the full-width space in the alt.
        QTest::newRow("plain values kept exactly")
            << QStringLiteral("it's") << QStringLiteral("img/a&amp;b.gif?x") << QStringLiteral("-1")
            << QStringLiteral("ロゴ　画像")
            << QStringLiteral("it's<IMG SRC=img/a&amp;b.gif?x BORDER=-1 ALT=ロゴ　画像>");
        QTest::newRow("spaces quoted")
            << QString() << QStringLiteral("my pics/a b.gif") << QStringLiteral("2")
            << QStringLiteral("my logo")
            << QStringLiteral("<IMG SRC=\"my pics/a b.gif\" BORDER=2 ALT=\"my logo\">");
        QTest::newRow("several lines selected")
            << QStringLiteral("one\r\ntwo") << QStringLiteral("a.gif") << QString()
            << QStringLiteral("x") << QStringLiteral("one\r\ntwo<IMG SRC=a.gif BORDER=0 ALT=x>");
    }

    void imageWritesElement()
    {
        QFETCH(QString, selection);
        QFETCH(QString, path);
        QFETCH(QString, border);
        QFETCH(QString, alt);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(selection);
        seams.onModal([&](QDialog* d) {
            // Defaults of the image form: an empty path, a border of "0" and an empty alt.
            QCOMPARE(control<QLineEdit>(d, "Pat")->text(), QString());
            QCOMPARE(control<QLineEdit>(d, "BorderSize")->text(), QStringLiteral("0"));
            QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QString());
            setField(d, "Pat", path);
            setField(d, "BorderSize", border);
            setField(d, "Text1", alt);
            clickButton(d, "Command1");
        });

        // Opened through its tool button this time, rather than the menu item.
        f.click("Command13");

        QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
        // The caret ends just after the inserted text: 1 for the opening bracket plus the length
        // of the fragment.
        QCOMPARE(f.text().SelStart(), 1 + expected.size());
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // The pictures the caption painter and the dialog's face rely on.
    void imageDialogPictures()
    {
        Seams seams;
        WindowFixture f;
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("画像の追加"));
            auto* caption = control<QLabel>(d, "Image2");
            // The caption label is hidden, but its pixmap must still have the size checked below.
            QVERIFY(!caption->isVisible());
            QCOMPARE(caption->pixmap().size(), QSize(1280, 15));
            QCOMPARE(control<QLabel>(d, "Image1")->pixmap().size(), QSize(32, 32));
            clickButton(d, "Command2");
        });
        f.trigger("mnuImage");
        QCOMPARE(seams.modalForms.size(), 1);
    }

    // The whole page is searched for "<BGSOUND" in any case; a page that has
    // one gets only the message.
    void backgroundSoundCheck_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("default page") << QString() << false;
        QTest::newRow("lower case tag") << QStringLiteral("<bgsound src=x.mid>") << true;
        QTest::newRow("tag in a comment")
            << QStringLiteral("<BODY>\r\n<!-- <BGSOUND SRC='a.mid'> -->\r\n</BODY>") << true;
        QTest::newRow("mixed case, last line")
            << QStringLiteral("<HTML>\r\n<BODY>\r\n</BODY>\r\n<BgSound>") << true;
        QTest::newRow("space after <") << QStringLiteral("< BGSOUND src=x.mid>") << false;
        QTest::newRow("word only") << QStringLiteral("BGSOUND") << false;
    }

    void backgroundSoundCheck()
    {
        QFETCH(QString, page);
        QFETCH(bool, duplicate);
        Seams seams;
        WindowFixture f;
        // A null page keeps the fixture's default page, which has no background sound.
        if (!page.isNull())
            f.text().setText(page);
        // The caret and the selection play no part in the check.
        f.text().setSelStart(0);
        f.text().setSelLength(3);
        f.doc().setKas(QString());
        const QString before = f.text().Text();
        // With a duplicate, only a message appears, and it is answered. Without one, the form
        // opens and is cancelled.
        if (duplicate)
            seams.answer({1});
        else
            seams.onModal([](QDialog* d) { clickButton(d, "Command2"); });

        f.trigger("mnuBgm");

        if (duplicate) {
            QCOMPARE(seams.messages.size(), 1);
            QCOMPARE(seams.messages[0].text,
                     QStringLiteral("この文章にはすでにBGサウンドが存在しています。"));
            // The exact text and style value are checked as given. The message opens no form.
            QCOMPARE(seams.messages[0].style, 64);
            // No title of its own: the application's title is shown.
            QCOMPARE(seams.messages[0].title, QStringLiteral("Markhollow"));
            QVERIFY(seams.modalForms.isEmpty());
        } else {
            QVERIFY(seams.messages.isEmpty());
            QCOMPARE(seams.modalForms, QList<QString>({QStringLiteral("BGMFRM")}));
        }
        // Whichever path was taken, the check writes nothing, leaves the 0..3 selection where it
        // was and keeps Kas empty.
        QCOMPARE(f.text().Text(), before);
        QCOMPARE(f.text().SelStart(), 0);
        QCOMPARE(f.text().SelLength(), 3);
        QCOMPARE(f.doc().Kas(), QString());
    }

    void backgroundSoundWritesElement_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("loop");
        QTest::addColumn<QString>("expected");
        // Both values are always single-quoted, and the loop defaults to 999 when its field is
        // left alone.
        QTest::newRow("location only") << QString() << QStringLiteral("bgm.mid") << QString()
                                       << QStringLiteral("<BGSOUND SRC='bgm.mid' LOOP='999'>");
        QTest::newRow("after the selection")
            << QStringLiteral("music") << QStringLiteral("bgm.mid") << QString()
            << QStringLiteral("music<BGSOUND SRC='bgm.mid' LOOP='999'>");
        QTest::newRow("empty fields") << QString() << QString() << QStringLiteral("")
                                      << QStringLiteral("<BGSOUND SRC='' LOOP=''>");
        QTest::newRow("loop as text")
            << QString() << QStringLiteral("a b.wav") << QStringLiteral("forever")
            << QStringLiteral("<BGSOUND SRC='a b.wav' LOOP='forever'>");
        // Only single quotes become &#39;. Double quotes are kept, and so is the selection "it's",
        // since it is not part of a value.
        QTest::newRow("single quotes escaped, the rest kept")
            << QStringLiteral("it's") << QStringLiteral("it's \"x\".mid") << QStringLiteral("9'")
            << QStringLiteral("it's<BGSOUND SRC='it&#39;s \"x\".mid' LOOP='9&#39;'>");
    }

    void backgroundSoundWritesElement()
    {
        QFETCH(QString, selection);
        QFETCH(QString, location);
        QFETCH(QString, loop);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(selection);
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("BGMサウンドの追加"));
            QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QString());
            QCOMPARE(control<QLineEdit>(d, "Text2")->text(), QStringLiteral("999"));
            setField(d, "Text1", location);
            setField(d, "Text2", loop);
            clickButton(d, "Command1");
        });

        f.trigger("mnuBgm");

        QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
        QCOMPARE(f.text().SelStart(), 1 + expected.size());
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));

        // The page has its sound now: the command only says so.
        seams.answer({1});
        f.trigger("mnuBgm");
        QCOMPARE(seams.modalForms.size(), 1);
        QCOMPARE(seams.messages.size(), 1);
    }

    void alertWritesBlock_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        // Unticked, the alert call is wrapped in "function Main(){" and "}" lines. The block
        // starts with CRLF after whatever was selected.
        QTest::newRow("defaults, Hello")
            << false << QString() << QStringLiteral("Hello") << QString()
            << QStringLiteral("\r\n<SCRIPT Language=\"JAVASCRIPT\">\r\nfunction Main(){\r\n"
                              "alert(\"Hello\");\r\n}\r\n</SCRIPT>");
        // Ticked, the function lines are left empty but the CRLFs around the alert call remain.
        QTest::newRow("ticked, Hi, after abc")
            << true << QString() << QStringLiteral("Hi") << QStringLiteral("abc")
            << QStringLiteral("abc\r\n<SCRIPT Language=\"JAVASCRIPT\">\r\n\r\n"
                              "alert(\"Hi\");\r\n\r\n</SCRIPT>");
        // The name is written exactly as typed, space included.
        QTest::newRow("name with a space")
            << false << QStringLiteral("my f") << QStringLiteral("x") << QString()
            << QStringLiteral("\r\n<SCRIPT Language=\"JAVASCRIPT\">\r\nfunction my f(){\r\n"
                              "alert(\"x\");\r\n}\r\n</SCRIPT>");
        // Double quotes inside the message are not escaped.
        QTest::newRow("double quote, several lines selected")
            << false << QString() << QStringLiteral("say \"hi\"") << QStringLiteral("a\r\nb")
            << QStringLiteral("a\r\nb\r\n<SCRIPT Language=\"JAVASCRIPT\">\r\nfunction Main(){\r\n"
                              "alert(\"say \"hi\"\");\r\n}\r\n</SCRIPT>");
        QTest::newRow("empty message, ticked")
            << true << QString() << QString() << QString()
            << QStringLiteral("\r\n<SCRIPT Language=\"JAVASCRIPT\">\r\n\r\nalert(\"\");\r\n\r\n"
                              "</SCRIPT>");
    }

    void alertWritesBlock()
    {
        QFETCH(bool, tick);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(selection);
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("警告メッセージの追加"));
            if (tick)
                clickButton(d, "Check1");
            setField(d, "Text1", name);
            setField(d, "Text2", message);
            clickButton(d, "Command1");
        });

        f.trigger("mnuAlert");

        QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
        QCOMPARE(f.text().SelStart(), 1 + expected.size());
        // The caret is a plain insertion point after the block, with nothing selected.
        QCOMPARE(f.text().SelLength(), 0);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }

    // The alert's tool button, clicked with the mouse, shows the dialog.
    void alertToolButtonShowsDialog()
    {
        Seams seams;
        WindowFixture f;
        seams.onModal([](QDialog* d) { clickButton(d, "Command2"); });
        // The tool button is clicked, not triggered as a menu action.
        f.click("AlertCmd");
        QCOMPARE(seams.modalForms, QList<QString>({QStringLiteral("frmMakeAlert")}));
    }

    // Each click of the box sets the tooltip, enables the name only when the
    // box is clear, and puts "Main" back in it.
    void alertCheckBoxClick()
    {
        Seams seams;
        WindowFixture f;
        const QString tip =
            QStringLiteral("関数を呼び出すには、OnClickやOnMouseDownメソッドを使用します");
        seams.onModal([&](QDialog* d) {
            auto* box = control<QCheckBox>(d, "Check1");
            auto* name = control<QLineEdit>(d, "Text1");
            // Initial state of the form: unticked, no tooltip, and an enabled name field holding
            // "Main".
            QVERIFY(!box->isChecked());
            QCOMPARE(box->toolTip(), QString());
            QVERIFY(name->isEnabled());
            QCOMPARE(name->text(), QStringLiteral("Main"));
            // Text typed before a click is replaced with "Main" by the click.
            name->setText(QStringLiteral("typed"));

            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(box->isChecked());
            QCOMPARE(box->toolTip(), tip);
            QVERIFY(!name->isEnabled());
            QCOMPARE(name->text(), QStringLiteral("Main"));

            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(!box->isChecked());
            // Unticking keeps the tooltip set by the first click and enables the name field again.
            QCOMPARE(box->toolTip(), tip);
            QVERIFY(name->isEnabled());
            QCOMPARE(name->text(), QStringLiteral("Main"));

            // Two clicks leave the box clear and the field enabled, yet the typed name is still
            // reset to "Main".
            name->setText(QStringLiteral("typed"));
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(name->text(), QStringLiteral("Main"));
            clickButton(d, "Command2");
        });
        f.trigger("mnuAlert");
        QCOMPARE(seams.modalForms.size(), 1);
    }

    void formAreaWritesStartTag_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("defaults") << false << QString() << QString()
                                  << QStringLiteral("<FORM METHOD='GET' ACTION=''>");
        // The FORM start tag goes in front of the selection, while the image, sound and alert
        // forms write after it.
        QTest::newRow("POST before fields")
            << true << QStringLiteral("cgi-bin/post.cgi") << QStringLiteral("fields")
            << QStringLiteral("<FORM METHOD='POST' ACTION='cgi-bin/post.cgi'>fields");
        QTest::newRow("several lines")
            << false << QStringLiteral("a.cgi") << QStringLiteral("one\r\ntwo")
            << QStringLiteral("<FORM METHOD='GET' ACTION='a.cgi'>one\r\ntwo");
        // As with the sound form, only the single quote is escaped, as &#39;, and everything else
        // in the action is kept.
        QTest::newRow("quote in action")
            << false << QStringLiteral("it's.cgi") << QString()
            << QStringLiteral("<FORM METHOD='GET' ACTION='it&#39;s.cgi'>");
        QTest::newRow("other characters kept")
            << true << QStringLiteral("a b.cgi?x=\"<1>\"") << QStringLiteral("it's")
            << QStringLiteral("<FORM METHOD='POST' ACTION='a b.cgi?x=\"<1>\"'>it's");
    }

    void formAreaWritesStartTag()
    {
        QFETCH(bool, post);
        QFETCH(QString, action);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        Seams seams;
        WindowFixture f;
        f.selectBetweenBrackets(selection);
        seams.onModal([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("フォームタグを使用可能にする"));
            auto* get = control<QRadioButton>(d, "Option1");
            auto* postOption = control<QRadioButton>(d, "Option2");
            QVERIFY(get->isChecked());
            QVERIFY(!postOption->isChecked());
            QCOMPARE(control<QLineEdit>(d, "Text1")->text(), QString());
            if (post) {
                // The two options are exclusive: choosing POST clears GET.
                QTest::mouseClick(postOption, Qt::LeftButton);
                QVERIFY(!get->isChecked());
            }
            setField(d, "Text1", action);
            clickButton(d, "Command1");
        });

        f.trigger("mnuFormArea");

        QCOMPARE(f.text().Text(), QStringLiteral("[") + expected + QStringLiteral("]"));
        QCOMPARE(f.text().SelStart(), 1 + expected.size());
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
    }
};

// The full QTEST_MAIN is used because the dialogs are widgets and need an application object.
QTEST_MAIN(InsertDialogsTest)
#include "tst_insert_dialogs.moc"
