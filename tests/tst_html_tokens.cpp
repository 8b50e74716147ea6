// Splitting HTML source into the spans the editing area colours.
#include "editor/html_tokens.h"

#include <QTest>

using namespace mh;

// Lets a list of spans be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<HtmlSpan>)

namespace
{
// Short names that keep the expected span lists in the data rows on one line.
constexpr auto Tag = HtmlToken::TagName;
constexpr auto Attr = HtmlToken::AttributeName;
constexpr auto Value = HtmlToken::AttributeValue;
constexpr auto Comment = HtmlToken::Comment;
constexpr auto Ref = HtmlToken::CharacterReference;

// Renders each span as its kind number and the text it covers, so a failed comparison prints
// readable text instead of offsets.
QString describe(const QString& line, const QList<HtmlSpan>& spans)
{
    QStringList parts;
    for (const HtmlSpan& s : spans)
        parts << QStringLiteral("%1:%2").arg(int(s.kind)).arg(line.mid(s.start, s.length));
    return parts.join(QLatin1Char(' '));
}
} // namespace

class HtmlTokensTest : public QObject
{
    Q_OBJECT
private slots:
    void linesSplitIntoSpans_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<HtmlSpan>>("spans");
        QTest::newRow("plain text") << "日本語 text" << QList<HtmlSpan>{};
        QTest::newRow("start and end tag")
            << "<B>x</B>" << QList<HtmlSpan>{{Tag, 1, 1}, {Tag, 6, 1}};
        QTest::newRow("quoted and bare values")
            << "<IMG SRC='a b.gif' BORDER=0 ALT=\"x\">"
            << QList<HtmlSpan>{{Tag, 1, 3},    {Attr, 5, 3},  {Value, 9, 9}, {Attr, 19, 6},
                               {Value, 26, 1}, {Attr, 28, 3}, {Value, 32, 3}};
        QTest::newRow("comment") << "a<!-- c -->b" << QList<HtmlSpan>{{Comment, 1, 10}};
        QTest::newRow("references") << "&amp; &#38; &#x26; & &bogus"
                                    << QList<HtmlSpan>{{Ref, 0, 5}, {Ref, 6, 5}, {Ref, 12, 6}};
        QTest::newRow("a lone angle bracket is text") << "a < b" << QList<HtmlSpan>{};
        QTest::newRow("doctype") << "<!DOCTYPE html>"
                                 << QList<HtmlSpan>{{Tag, 2, 7}, {Attr, 10, 4}};
    }
    void linesSplitIntoSpans()
    {
        QFETCH(QString, line);
        QFETCH(QList<HtmlSpan>, spans);
        auto state = HtmlLineState::Text;
        const QList<HtmlSpan> actual = tokenizeHtmlLine(line, state);
        // Comparing the described text first gives a readable failure; the second comparison also
        // checks the exact kinds and offsets.
        QCOMPARE(describe(line, actual), describe(line, spans));
        QCOMPARE(actual, spans);
    }

    void statesCarryOverLines()
    {
        auto state = HtmlLineState::Text;
        // The comment that stays open runs to the end of the line and leaves the state at Comment.
        // The next line is then a comment up to and including "-->".
        QCOMPARE(tokenizeHtmlLine(u"x <!-- open", state), (QList<HtmlSpan>{{Comment, 2, 9}}));
        QCOMPARE(state, HtmlLineState::Comment);
        QCOMPARE(tokenizeHtmlLine(u"still -->", state), (QList<HtmlSpan>{{Comment, 0, 9}}));
        QCOMPARE(state, HtmlLineState::Text);

        // An unclosed single-quoted value carries over the line break. On the next line, its span
        // runs through the closing quote, 6 characters.
        QCOMPARE(tokenizeHtmlLine(u"<A HREF='long", state),
                 (QList<HtmlSpan>{{Tag, 1, 1}, {Attr, 3, 4}, {Value, 8, 5}}));
        QCOMPARE(state, HtmlLineState::InSingleQuoted);
        QCOMPARE(tokenizeHtmlLine(u"value' NAME=x>t", state),
                 (QList<HtmlSpan>{{Value, 0, 6}, {Attr, 7, 4}, {Value, 12, 1}}));
        QCOMPARE(state, HtmlLineState::Text);
    }
};

QTEST_APPLESS_MAIN(HtmlTokensTest)
#include "tst_html_tokens.moc"
