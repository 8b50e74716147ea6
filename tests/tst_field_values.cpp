/*
 * Tests how dialog values are written into and read from the page. Three data-driven pairs check
 * the attribute quoting helpers and the full-width-to-ASCII conversion one string at a time. A
 * fourth pair drives a real window through the fixture. It selects a bracketed twelve-line text
 * and runs a command. When the modal dialog opens, a hook commits full-width text into one line
 * edit through an input method event and presses Return. The test then checks the resulting page
 * text and caret position.
 */
#include "editor/attribute_value.h"
#include "editor/numeric_text.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mh;

namespace
{

// Commands whose name starts with "mnu" are passed to the fixture's trigger; all others go to
// click.
void run(WindowFixture& f, const QByteArray& name)
{
    if (name.startsWith("mnu"))
        f.trigger(name.constData());
    else
        f.click(name.constData());
}

} // namespace

class FieldValuesTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a raw value with the exact text the test expects attributeValue to return.
    void attributeValueQuotesOnlyWhenNeeded_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // Values that cannot break the tag keep their bytes.
        const QStringList plain = {QString(),
                                   QStringLiteral("a.gif"),
                                   QStringLiteral("#FF0000"),
                                   QStringLiteral("+1"),
                                   QStringLiteral("img/a&amp;b.gif?x;y"),
                                   QStringLiteral("MS　ゴシック"),
                                   QStringLiteral("a&quot;b")};
        // Existing entities, the ideographic space and an empty value are not among the breaking
        // characters, so each of these plain rows expects its input back unchanged.
        for (const QString& value : plain)
            QTest::newRow(qPrintable(QStringLiteral("plain ") + value)) << value << value;
        // Each character that ends an unquoted value puts the value in double
        // quotes, wherever it stands.
        const QString breaking = QStringLiteral(" \t\n\f\r'=<>`");
        for (QChar c : breaking) {
            // Names the row by the character's code point, padded to four hex digits, e.g. tab (9)
            // gives "U+0009".
            const QString name = QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            QTest::newRow(qPrintable(name + QStringLiteral(" inside")))
                << QStringLiteral("x") + c + QStringLiteral("y")
                << QStringLiteral("\"x") + c + QStringLiteral("y\"");
            // A breaking character on its own still needs quotes, e.g. "=" is expected as "\"=\"".
            QTest::newRow(qPrintable(name + QStringLiteral(" alone")))
                << QString(c) << QStringLiteral("\"") + c + QStringLiteral("\"");
        }
        // With only double quotes inside, single quotes wrap the value so nothing needs escaping.
        QTest::newRow("double quote only")
            << QStringLiteral("red \"rose\"") << QStringLiteral("'red \"rose\"'");
        QTest::newRow("lone double quote") << QStringLiteral("\"") << QStringLiteral("'\"'");
        // With both quote kinds, double quotes wrap the value, inner double quotes become &quot;
        // and the apostrophe stays.
        QTest::newRow("both quotes")
            << QStringLiteral("it's \"x\"") << QStringLiteral("\"it's &quot;x&quot;\"");
    }

    void attributeValueQuotesOnlyWhenNeeded()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(attributeValue(value), written);
    }

    void singleQuotedValueEscapesOnlySingleQuotes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one quote") << QStringLiteral("it's") << QStringLiteral("it&#39;s");
        QTest::newRow("quotes at both ends")
            << QStringLiteral("'a'") << QStringLiteral("&#39;a&#39;");
        // An existing "&#39;" is expected unchanged, so the helper must not escape ampersands
        // again.
        QTest::newRow("everything else kept") << QStringLiteral("a \"b\" <c> = `d` &#39;")
                                              << QStringLiteral("a \"b\" <c> = `d` &#39;");
    }

    void singleQuotedValueEscapesOnlySingleQuotes()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(singleQuotedValue(value), written);
    }

    void numericTextTakesFullWidthForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read");
        // Each character in U+FF01..U+FF5E is expected as the ASCII character 0xFEE0 below it,
        // e.g. U+FF11 becomes U+0031 "1".
        QTest::newRow("digits") << QStringLiteral("０１２３４５６７８９")
                                << QStringLiteral("0123456789");
        QTest::newRow("mixed widths") << QStringLiteral("1２") << QStringLiteral("12");
        QTest::newRow("signs") << QStringLiteral("＋１－２") << QStringLiteral("+1-2");
        QTest::newRow("first and last of the block")
            << QStringLiteral("！～") << QStringLiteral("!~");
        QTest::newRow("unit letters") << QStringLiteral("３ｐｘ") << QStringLiteral("3px");
        // U+3000 lies outside that block, so numericText leaves it alone and any trimming is left
        // to the dialog.
        QTest::newRow("ideographic spaces kept")
            << QStringLiteral("　３　") << QStringLiteral("　3　");
        // U+FF00, U+FF5F and U+FF70 sit just beyond the converted range and must be kept.
        QTest::newRow("just outside the block")
            << QStringLiteral("＀｟ｰ") << QStringLiteral("＀｟ｰ");
        QTest::newRow("other text kept") << QStringLiteral("無限") << QStringLiteral("無限");
        QTest::newRow("empty") << QString() << QString();
    }

    void numericTextTakesFullWidthForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, read);
        QCOMPARE(numericText(typed), read);
    }

    // Every numeric field of the dialogs, typed with the input method on:
    // the number reaches the page, or the caret, as ASCII digits.
    void numericFieldsTakeFullWidthDigits_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("page");
        // A value of -1 is resolved to page.size() - 1 in the test body.
        QTest::addColumn<int>("caret"); // -1: just before the closing "]"
        // Twelve one-letter lines joined by CRLF, so each line before the last takes three
        // characters.
        const QString lines =
            QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl");
        // Go-to-line leaves the page unchanged and only moves the caret.
        const QString page = QStringLiteral("[") + lines + QStringLiteral("]");
        QTest::newRow("image border")
            << QByteArray("Command13") << QByteArray("BorderSize") << QStringLiteral("１２")
            << QStringLiteral("[") + lines + QStringLiteral("<IMG SRC= BORDER=12 ALT=>]") << -1;
        QTest::newRow("image border, mixed widths")
            << QByteArray("Command13") << QByteArray("BorderSize") << QStringLiteral("1０")
            << QStringLiteral("[") + lines + QStringLiteral("<IMG SRC= BORDER=10 ALT=>]") << -1;
        QTest::newRow("sound loop")
            << QByteArray("mnuBgm") << QByteArray("Text2") << QStringLiteral("９９")
            << QStringLiteral("[") + lines + QStringLiteral("<BGSOUND SRC='' LOOP='99'>]") << -1;
        QTest::newRow("font size")
            << QByteArray("FontOption") << QByteArray("FSize") << QStringLiteral("＋１")
            << QStringLiteral("[<FONT SIZE=+1 FACE='MS　ゴシック' COLOR=black>") + lines +
                   QStringLiteral("</FONT>]")
            << -1;
        QTest::newRow("go to line 12") << QByteArray("mnuGoToLine") << QByteArray("txtLine")
                                       << QStringLiteral("１２") << page << 34;
        QTest::newRow("go to line 3, full-width spaces")
            << QByteArray("mnuGoToLine") << QByteArray("txtLine") << QStringLiteral("　３　")
            << page << 7;
    }

    void numericFieldsTakeFullWidthDigits()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(QString, page);
        QFETCH(int, caret);
        Seams seams;
        WindowFixture f;
        // The selected text here must match the lines used to build the expected page in the data
        // rows.
        f.selectBetweenBrackets(
            QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl"));
        bool closed = false;
        // The hook runs while the dialog is shown, so the dialog can only be inspected from inside
        // it.
        seams.onModal([&](QDialog* d) {
            auto* edit = control<QLineEdit>(d, field.constData());
            edit->setFocus();
            edit->selectAll();
            // What an input method hands over when the user confirms the text.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QCoreApplication::sendEvent(edit, &commit);
            // The edit must hold the typed full-width text as it is; conversion is expected only
            // once the dialog reads the field.
            QCOMPARE(edit->text(), typed);
            // Return confirms the dialog, which reads the field and writes to the page.
            QTest::keyClick(edit, Qt::Key_Return);
            // Visibility is sampled before the hook returns, so "closed" shows whether Return
            // dismissed the dialog.
            closed = !d->isVisible();
        });

        run(f, command);

        // Exactly one modal dialog is expected, so a second prompt or none at all fails the row.
        QCOMPARE(seams.modalForms.size(), 1);
        QVERIFY(closed);
        QCOMPARE(f.text().Text(), page);
        QCOMPARE(f.text().SelStart(), caret < 0 ? int(page.size()) - 1 : caret);
    }
};

// A Q_OBJECT class declared in a .cpp file needs the generated moc file included after it.
QTEST_MAIN(FieldValuesTest)
#include "tst_field_values.moc"
