/*
 * Drives the font-properties command both through the main-window fixture and on a standalone
 * FonOpt. It checks the dialog's captions and defaults, the FONT element that OK wraps around the
 * selection, and that every way of cancelling leaves the page and Kas alone. Handlers queued with
 * seams.onModal are used one per dialog showing, as the first test's count of two shows. The data
 * rows encode field input as strings: an empty column leaves the field as shown, "<empty>" clears
 * it, and a "list:" prefix picks a colour item instead of typing it.
 */
#include "commands/fonopt.h"
#include "support/editing_area.h"
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/colour_list.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace mh;

namespace
{
// Face expected in the face field and inside every default FONT element. It is assembled from
// pieces, including a QChar, so the comparison holds that exact code point.
const QString kDefaultFace = QStringLiteral("MS") + QChar(0x3000) + QStringLiteral("ゴシック");

// Presses OK (Command1) with a real mouse click, so the button's clicked path runs instead of a
// direct accept().
void clickOk(QDialog* d)
{
    QTest::mouseClick(control<QPushButton>(d, "Command1"), Qt::LeftButton);
}
} // namespace

class FontDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void opensWithItsDefaults()
    {
        WindowFixture f;
        Seams seams;
        // First showing checks the captions, the default field values, that the colour items match
        // colourList() item for item, and that OK is the default button. It then leaves size 7 and
        // colour red in the fields without accepting.
        seams.onModal([&f](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("FonOpt"));
            QCOMPARE(d->windowTitle(), QStringLiteral("フォントのプロパティ"));
            QVERIFY(d->isModal());
            QCOMPARE(control<QLabel>(d, "Label1")->text(), QStringLiteral("フォントのサイズ"));
            QCOMPARE(control<QLabel>(d, "Label2")->text(), QStringLiteral("フォントの種類"));
            QCOMPARE(control<QLabel>(d, "Label3")->text(), QStringLiteral("色"));
            QCOMPARE(control<QLineEdit>(d, "FSize")->text(), QStringLiteral("3"));
            QCOMPARE(control<QLineEdit>(d, "Text1")->text(), kDefaultFace);
            auto* colour = control<QComboBox>(d, "TextCol");
            QVERIFY(colour->isEditable());
            QCOMPARE(colour->currentText(), QStringLiteral("black"));
            QStringList items;
            for (int i = 0; i < colour->count(); ++i)
                items << colour->itemText(i);
            QCOMPARE(items, colourList());
            auto* ok = control<QPushButton>(d, "Command1");
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->isDefault());
            QCOMPARE(control<QPushButton>(d, "Command2")->text(), QStringLiteral("キャンセル"));
            // The editing area had the focus back before the dialog came up.
            QCOMPARE(f.window().focusWidget(), static_cast<QWidget*>(&f.text()));
            // Changed here and cancelled: the next showing must not keep it.
            control<QLineEdit>(d, "FSize")->setText(QStringLiteral("7"));
            control<QComboBox>(d, "TextCol")->setEditText(QStringLiteral("red"));
        });
        // Second showing must be back at size 3 and black, so edits from a cancelled showing are
        // not kept. Rejecting ends it.
        seams.onModal([](QDialog* d) {
            QCOMPARE(control<QLineEdit>(d, "FSize")->text(), QStringLiteral("3"));
            QCOMPARE(control<QComboBox>(d, "TextCol")->currentText(), QStringLiteral("black"));
            d->reject();
        });
        // Putting focus on a toolbar button first gives the first handler's focus check its
        // meaning; otherwise the editing area could have held focus all along.
        f.window().toolButton(QStringLiteral("newCmd"))->setFocus();
        f.click("FontOption");
        f.click("FontOption");
        // Two clicks must give exactly two handled dialogs, so neither click may skip the modal
        // and no queued handler may go unused.
        QCOMPARE(seams.modalForms.size(), 2);
    }

    void okWrapsTheSelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("colour"); // typed; "list:" picks from the list
        QTest::addColumn<QString>("element");

        // Element expected when no field is touched: size 3, the default face in single quotes,
        // and COLOR=black.
        const QString defaults =
            QStringLiteral("<FONT SIZE=3 FACE='") + kDefaultFace + QStringLiteral("' COLOR=black>");
        QTest::newRow("defaults") << "abc"
                                  << ""
                                  << ""
                                  << "" << defaults + "abc</FONT>";
        QTest::newRow("nothing selected") << ""
                                          << ""
                                          << ""
                                          << "" << defaults + "</FONT>";
        // Cleared fields still produce all three attributes, each with nothing after its equals
        // sign.
        QTest::newRow("empty fields") << "abc"
                                      << "<empty>"
                                      << "<empty>"
                                      << "<empty>"
                                      << "<FONT SIZE= FACE='' COLOR=>abc</FONT>";
        QTest::newRow("typed colour") << "abc"
                                      << "+1"
                                      << "Arial"
                                      << "#FF0000"
                                      << "<FONT SIZE=+1 FACE='Arial' COLOR=#FF0000>abc</FONT>";
        QTest::newRow("colour from the list") << "abc"
                                              << "5"
                                              << "Arial"
                                              << "list:white"
                                              << "<FONT SIZE=5 FACE='Arial' COLOR=white>abc</FONT>";
        // A single quote would end the single-quoted FACE value, so the expected output encodes it
        // as &#39;.
        QTest::newRow("quote in the face")
            << "abc"
            << "2"
            << "Tom's Hand"
            << "red"
            << "<FONT SIZE=2 FACE='Tom&#39;s Hand' COLOR=red>abc</FONT>";
        // A space or double quote forces quoting. The size with a space gets double quotes, and
        // the colour holding double quotes gets single quotes. The face keeps its double quote as
        // is inside its single quotes.
        QTest::newRow("size and colour quoted when they must be")
            << "abc"
            << "2 px"
            << "a\"b"
            << "dark \"red\""
            << "<FONT SIZE=\"2 px\" FACE='a\"b' COLOR='dark \"red\"'>abc</FONT>";
        // An equals sign in the size or a single quote in the colour also forces double quotes: =3
        // becomes SIZE="=3" and Tom's becomes COLOR="Tom's".
        QTest::newRow("size with = and colour with '")
            << "abc"
            << "=3"
            << "Arial"
            << "Tom's"
            << "<FONT SIZE=\"=3\" FACE='Arial' COLOR=\"Tom's\">abc</FONT>";
        // Tags and CRLF inside the selection are wrapped unchanged, and the empty seams.messages
        // check confirms no message box comes up for them.
        QTest::newRow("tags and lines, no warning") << "<B>a</B>\r\nb"
                                                    << ""
                                                    << ""
                                                    << "" << defaults + "<B>a</B>\r\nb</FONT>";
    }

    void okWrapsTheSelection()
    {
        QFETCH(QString, selection);
        QFETCH(QString, size);
        QFETCH(QString, face);
        QFETCH(QString, colour);
        QFETCH(QString, element);
        WindowFixture f;
        Seams seams;
        // Turns the "<empty>" marker into an empty string. A row can then clear a field, which an
        // empty column cannot express because empty means leave the field alone.
        const auto typed = [](const QString& value) {
            return value == QLatin1String("<empty>") ? QString() : value;
        };
        seams.onModal([&](QDialog* d) {
            if (!size.isEmpty())
                control<QLineEdit>(d, "FSize")->setText(typed(size));
            if (!face.isEmpty())
                control<QLineEdit>(d, "Text1")->setText(typed(face));
            auto* box = control<QComboBox>(d, "TextCol");
            // mid(5) strips the five-character "list:" prefix, and findText gives the index of the
            // matching item.
            if (colour.startsWith(QLatin1String("list:")))
                box->setCurrentIndex(box->findText(colour.mid(5)));
            else if (!colour.isEmpty())
                box->setEditText(typed(colour));
            clickOk(d);
            // OK must have closed the dialog by the time the handler returns.
            QVERIFY(!d->isVisible());
        });
        // Framing the selection with x and y shows the element replaces exactly the selection. The
        // selection starts at offset 1 and is as long as the selection string.
        setPageAndSelect(f.text(), QStringLiteral("x") + selection + QStringLiteral("y"), 1,
                         selection.size());
        // Clearing Kas first lets the final check prove that the command itself set it to "*".
        f.doc().setKas(QString());
        f.click("FontOption");
        QCOMPARE(f.text().Text(), QStringLiteral("x") + element + QStringLiteral("y"));
        // The caret lands just after the inserted element with nothing selected. For example, a
        // 40-character element leaves SelStart at 1 + 40 = 41.
        QCOMPARE(f.text().SelStart(), 1 + int(element.size()));
        QCOMPARE(f.text().SelLength(), 0);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        QVERIFY(seams.messages.isEmpty());
    }

    void enterInTheColourBoxIsOk()
    {
        WindowFixture f;
        Seams seams;
        seams.onModal([](QDialog* d) {
            auto* box = control<QComboBox>(d, "TextCol");
            box->setEditText(QString());
            box->setFocus();
            QTest::keyClicks(box->lineEdit(), QStringLiteral("navy"));
            // Return in the editable combo's line edit must reach the default OK button, close the
            // dialog and use the typed colour, here navy.
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QVERIFY(!d->isVisible());
        });
        setPageAndSelect(f.text(), QStringLiteral("abc"), 0, 3);
        f.click("FontOption");
        QCOMPARE(f.text().Text(), QStringLiteral("<FONT SIZE=3 FACE='") + kDefaultFace +
                                      QStringLiteral("' COLOR=navy>abc</FONT>"));
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }

    void cancelChangesNothing()
    {
        QFETCH(QString, how);
        WindowFixture f;
        Seams seams;
        seams.onModal([&how](QDialog* d) {
            control<QLineEdit>(d, "FSize")->setText(QStringLiteral("7"));
            if (how == QLatin1String("button"))
                QTest::mouseClick(control<QPushButton>(d, "Command2"), Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(control<QLineEdit>(d, "FSize"), Qt::Key_Escape);
            else
                d->close();
            QVERIFY(!d->isVisible());
        });
        // Snapshot of the fixture's default page. Selecting its first six characters is expected
        // to give "<HTML>", which the later SelText check confirms survives the cancel.
        const QString page = f.text().Text();
        f.text().setSelStart(0);
        f.text().setSelLength(6);
        // Kas is cleared so that its staying empty shows cancelling marks nothing as changed.
        f.doc().setKas(QString());
        f.click("FontOption");
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.text().SelText(), QStringLiteral("<HTML>"));
        QCOMPARE(f.doc().Kas(), QString());
    }

    // OK hands the element over once, while the dialog still shows, and reads
    // the selection at that moment only; Cancel, Esc and the close box hand
    // over nothing and copy no selection.
    void handsOverOnlyOnOk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "ok";
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }

    void handsOverOnlyOnOk()
    {
        QFETCH(QString, how);
        int reads = 0;
        QStringList handed;
        bool whileShown = true;
        // FonOpt is built on its own with a selection-reading callback, so no main window or Seams
        // takes part. The lambda counts its calls and always returns "abc".
        FonOpt form([&reads] {
            ++reads;
            return QStringLiteral("abc");
        });
        // whileShown is ANDed on every emission, so a single emission made after the form was
        // hidden turns it false for good.
        connect(&form, &FonOpt::fragmentChosen, &form, [&](const QString& fragment) {
            handed << fragment;
            whileShown = whileShown && form.isVisible();
        });
        form.show();
        // Waiting until the window is exposed ensures the key and mouse events reach a mapped
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (how == QLatin1String("ok"))
            clickOk(&form);
        else if (how == QLatin1String("button"))
            QTest::mouseClick(control<QPushButton>(&form, "Command2"), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(control<QLineEdit>(&form, "FSize"), Qt::Key_Escape);
        else
            form.close();

        QVERIFY(!form.isVisible());
        if (how == QLatin1String("ok")) {
            // Exactly one fragment, built from the untouched defaults around "abc".
            QCOMPARE(handed, QStringList{QStringLiteral("<FONT SIZE=3 FACE='") + kDefaultFace +
                                         QStringLiteral("' COLOR=black>abc</FONT>")});
            QVERIFY(whileShown);
            QCOMPARE(reads, 1);
        } else {
            QVERIFY(handed.isEmpty());
            QCOMPARE(reads, 0);
        }
    }
};

QTEST_MAIN(FontDialogTest)
#include "tst_commands_font.moc"
