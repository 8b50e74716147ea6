/*
 * Checks the New command: the newPage dialog it shows, the page skeleton it writes and the state
 * it leaves the document in. Each test installs a handler through Seams::onModal that fills the
 * form by key input and presses Command1. It then starts New from the menu item, the button or
 * Ctrl+N, and compares the editor text, Tag, caption and Kas. skeleton builds the expected page,
 * and kColourBoxes names the four colour combo boxes in the order the data rows list their
 * colours.
 */
#include "support/seams.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "toolkit/colour_list.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{

// Replaces what the field shows by typing, as a user would.
void typeInto(QLineEdit* field, const QString& text)
{
    // All text is selected first, so typing replaces it; for an empty value, Delete clears the
    // selection, since typing an empty string would change nothing.
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

// The expected page, with CRLF line ends; `body` is the whole BODY tag, followed by a blank line
// and the closing tags.
QString skeleton(const QString& title, const QString& body)
{
    return QStringLiteral(
               "<HTML>\r\n<HEAD>\r\n<META NAME=GENERATOR VALUE=MARKHOLLOW5>\r\n<TITLE>") +
           title + QStringLiteral("</TITLE>\r\n</HEAD>\r\n") + body +
           QStringLiteral("\r\n\r\n</BODY>\r\n</HTML>");
}

// Also the order of the colours column in okWritesTheSkeleton_data; the written tag orders them
// differently: text, LINK, VISITED, BGCOLOR.
const char* const kColourBoxes[] = {"BackCol", "TextCol", "LinkCol", "Visited"};

} // namespace

class FilesNewPageTest : public QObject
{
    Q_OBJECT
private slots:
    void okWritesTheSkeleton_data()
    {
        // A null entry leaves the field as the dialog shows it.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("colours"); // BackCol, TextCol, LinkCol, Visited
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("page");
        // Four null strings, so no colour box is typed into and each keeps its default.
        const QStringList untouched = {QString(), QString(), QString(), QString()};
        QTest::newRow("defaults, title Top")
            << "Top" << untouched << QString()
            << skeleton("Top", "<BODY text='Black' LINK='Blue' VISITED='Purple' BGCOLOR='White' "
                               "BACKGROUND=''>");
        // A null title leaves the field untouched; it starts empty, as
        // everyShowingStartsFromTheDefaults checks.
        QTest::newRow("empty title")
            << QString() << untouched << QString()
            << skeleton("", "<BODY text='Black' LINK='Blue' VISITED='Purple' BGCOLOR='White' "
                            "BACKGROUND=''>");
        // "" clears LinkCol and gives LINK=''; the spaces in " red " are kept; the title's quote
        // and <, >, & stay as typed.
        QTest::newRow("typed colours and background")
            << "a'b\"<c>&" << QStringList{"#FFFFCC", "navy", "", " red "} << "img/bg.gif"
            << skeleton("a'b\"<c>&", "<BODY text='navy' LINK='' VISITED=' red ' BGCOLOR='#FFFFCC' "
                                     "BACKGROUND='img/bg.gif'>");
        // The title is content and stays as typed; a "'" in a value is escaped.
        QTest::newRow("single quotes in values")
            << "it's" << QStringList{"'red'", "a\"b", "x y", "<c>"} << "it's.gif"
            << skeleton("it's",
                        "<BODY text='a\"b' LINK='x y' VISITED='<c>' BGCOLOR='&#39;red&#39;' "
                        "BACKGROUND='it&#39;s.gif'>");
    }
    void okWritesTheSkeleton()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, colours);
        QFETCH(QString, background);
        QFETCH(QString, page);
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        // A tag is set first, so the check that Tag() is empty afterwards shows New cleared it.
        f.doc().setTag(QStringLiteral("/pages/old.htm"));
        seams.onModal([&](QDialog* form) {
            if (!title.isNull())
                typeInto(control<QLineEdit>(form, "TitleText"), title);
            // The index i pairs colours.at(i) with kColourBoxes[i].
            for (int i = 0; i < 4; ++i) {
                if (!colours.at(i).isNull())
                    typeInto(control<QComboBox>(form, kColourBoxes[i])->lineEdit(), colours.at(i));
            }
            if (!background.isNull())
                typeInto(control<QLineEdit>(form, "BgSrc"), background);
            QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
        });
        f.trigger("mnuFileNew");

        // Exactly one modal form was shown, and it was newPage.
        QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("newPage")});
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.doc().Kas(), QStringLiteral("*"));
        // The new page has no path, and the caption returns to the plain program name.
        QCOMPARE(f.doc().Tag(), QString());
        QCOMPARE(f.doc().caption(), QStringLiteral("Markhollow 5"));
    }

    // The new page belongs to no file: Save asks for a path instead of
    // writing the skeleton over the page that was open before.
    void newPageHasNoPathSoSaveAsks()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old.htm"));
        writeFile(old, "<P>old\r\n");
        WindowFixture f;
        Seams seams;
        f.doc().setTag(old);
        f.doc().setCaption(old);
        f.doc().setKas(QString());
        seams.onModal([](QDialog* form) {
            QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
        });
        // Ctrl+N is sent to the editor, reaching New through its shortcut rather than the menu.
        QTest::keyClick(&f.text(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("newPage")});
        QCOMPARE(f.doc().Tag(), QString());
        QCOMPARE(f.doc().caption(), QStringLiteral("Markhollow 5"));

        // The Save dialog is given no path, so the save ends without writing anywhere.
        seams.choose({std::nullopt});
        QTest::keyClick(&f.text(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(seams.fileDialogs.size(), 1);
        QCOMPARE(seams.fileDialogs[0].kind, toolkit::FileDialogKind::Save);
        // The file that was open before New is left as it was.
        QCOMPARE(contentsOf(old), QByteArray("<P>old\r\n"));
    }

    void colourChosenFromTheList()
    {
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.onModal([](QDialog* form) {
            auto* back = control<QComboBox>(form, "BackCol");
            // The colour is picked from the list by index instead of being typed, and must be one
            // of the list's items.
            back->setCurrentIndex(back->findText(QStringLiteral("silver")));
            QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
        });
        f.click("newCmd");
        // The surrounding spaces make this match the whole attribute.
        QVERIFY(f.text().Text().contains(QStringLiteral(" BGCOLOR='silver' ")));
    }

    // The first handler changes every field; the second, serving the next showing, expects every
    // default back, so nothing typed carries over between showings.
    void everyShowingStartsFromTheDefaults()
    {
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        seams.onModal([](QDialog* form) {
            typeInto(control<QLineEdit>(form, "TitleText"), QStringLiteral("first"));
            typeInto(control<QLineEdit>(form, "BgSrc"), QStringLiteral("x.gif"));
            for (const char* name : kColourBoxes)
                typeInto(control<QComboBox>(form, name)->lineEdit(), QStringLiteral("red"));
            QTest::mouseClick(control<QPushButton>(form, "Command1"), Qt::LeftButton);
        });
        bool inspected = false;
        seams.onModal([&inspected](QDialog* form) {
            QCOMPARE(form->windowTitle(), QStringLiteral("新規作成"));
            // The dialog has no close button in its title bar.
            QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(control<QLineEdit>(form, "TitleText")->text(), QString());
            QCOMPARE(control<QLineEdit>(form, "BgSrc")->text(), QString());
            const QStringList initial = {"White", "Black", "Blue", "Purple"};
            for (int i = 0; i < 4; ++i) {
                auto* box = control<QComboBox>(form, kColourBoxes[i]);
                QVERIFY(box->isEditable());
                QCOMPARE(box->currentText(), initial.at(i));
                QStringList items;
                for (int item = 0; item < box->count(); ++item)
                    items << box->itemText(item);
                // Each colour box offers exactly the items of colourList, in order.
                QCOMPARE(items, colourList());
            }
            // OK is the only button and the default one.
            const auto buttons = form->findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons.at(0)->objectName(), QStringLiteral("Command1"));
            QCOMPARE(buttons.at(0)->text(), QStringLiteral("OK"));
            QVERIFY(buttons.at(0)->isDefault());
            inspected = true;
            QTest::mouseClick(buttons.at(0), Qt::LeftButton);
        });
        f.trigger("mnuFileNew");
        // Kas is cleared again before the second New, as it was before the first.
        f.doc().setKas(QString());
        f.trigger("mnuFileNew");
        QVERIFY(inspected);
        QCOMPARE(seams.modalForms.size(), 2);
    }

    // The same keys are tried in a plain field and in an editable colour box.
    void escapeDoesNotLeaveAndEnterPressesOk_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("in the title") << "TitleText";
        QTest::newRow("in a colour box") << "BackCol";
    }
    void escapeDoesNotLeaveAndEnterPressesOk()
    {
        QFETCH(QString, field);
        WindowFixture f;
        Seams seams;
        f.doc().setKas(QString());
        bool stayedOpen = false;
        seams.onModal([&](QDialog* form) {
            QWidget* target = form->findChild<QWidget*>(field);
            QVERIFY(target);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            // Read after Escape and before Return, so it records whether Escape closed the form.
            stayedOpen = form->isVisible();
            QTest::keyClick(target, Qt::Key_Return);
        });
        f.trigger("mnuFileNew");
        QVERIFY(stayedOpen);
        // Return pressed the default OK button, so the skeleton was written.
        QVERIFY(f.text().Text().startsWith(QStringLiteral("<HTML>\r\n<HEAD>\r\n<META")));
    }
};

// As in the other test file, the moc include is needed for the Q_OBJECT class declared here.
QTEST_MAIN(FilesNewPageTest)
#include "tst_files_new_page.moc"
