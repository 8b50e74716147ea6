// The HTML reading behind the tag pairs and the closing tags, on plain
// strings: which tag pairs with which, and what a typed "</" is completed
// with. The pair search gives up on pages nested past its bounds.
#include "editor/close_tags.h"
#include "editor/tag_pairs.h"

#include <QTest>

using namespace mh;

// Registers HtmlLineState with the meta-type system so it can serve as a data column and be read
// with QFETCH.
Q_DECLARE_METATYPE(mh::HtmlLineState)

class TagLogicTest : public QObject
{
    Q_OBJECT
private slots:
    // In each page '|' is the caret and '^' the start of the expected
    // partner; both are taken out before the search.
    void partners_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("inTag");
        // state is the reading state the page starts in; inTag says whether the caret falls within
        // a tag.
        QTest::addColumn<HtmlLineState>("state");
        const auto text = HtmlLineState::Text;
        // Unmarked, '<div>' 0-4, '<div>' 5-9, 'a' 10, '</div>' 11-16: the inner end tag closes the
        // inner start, so the outer '<div>' pairs with the end tag at 17.
        QTest::newRow("start tag, nested same name") << "<d|iv><div>a</div>^</div>" << true << text;
        QTest::newRow("end tag, nested same name") << "^<div><div>a</div></d|iv>" << true << text;
        QTest::newRow("inner pair") << "<div>^<div>a</di|v></div>" << true << text;
        QTest::newRow("caret on the '<'") << "|<b>x^</b>" << true << text;
        QTest::newRow("any case") << "<D|IV>x^</div>" << true << text;
        // Void elements never pair, even with a written "</br>"; the same holds for the
        // self-closing '<xy/>'.
        QTest::newRow("void element") << "<b|r><p>x</p></br>" << true << text;
        QTest::newRow("void, any case") << "<IMG SRC=x|>" << true << text;
        QTest::newRow("self-closing") << "<x|y/>a</xy>" << true << text;
        // A <DIV> ends the open <P>, so the later </P> has no partner; a <SPAN> does not end it.
        QTest::newRow("P ended by DIV") << "<|P>a<DIV>b</DIV></P>" << true << text;
        QTest::newRow("P with its end tag") << "<|P>a<B>b</B>^</P>" << true << text;
        QTest::newRow("P kept across a SPAN") << "<|P>a<SPAN>b</SPAN>^</P>" << true << text;
        QTest::newRow("LI ended by LI") << "<UL><L|I>a<LI>b</UL>" << true << text;
        QTest::newRow("LI ended by the list") << "<UL><L|I>a</UL>" << true << text;
        // The </UL> closes both unclosed items and pairs with the <UL> at 0.
        QTest::newRow("list over unclosed items") << "^<UL><LI>a<LI>b</U|L>" << true << text;
        QTest::newRow("LI with its end tag") << "<UL>^<LI>a</L|I>" << true << text;
        QTest::newRow("TD ended by TD") << "<TABLE><TR><T|D>a<TD>b</TABLE>" << true << text;
        QTest::newRow("TR ended by TR") << "<TABLE><T|R><TD>a<TR><TD>b</TABLE>" << true << text;
        QTest::newRow("comment stepped over") << "<d|iv><!-- </div> -->^</div>" << true << text;
        QTest::newRow("script body stepped over")
            << "<d|iv><script>if (a</div>) x</script>^</div>" << true << text;
        QTest::newRow("'>' in a value") << "<d|iv title=\"</div>\">^</div>" << true << text;
        QTest::newRow("tag over lines") << "<d|iv\u2029class=x>\u2029^</div>" << true << text;
        QTest::newRow("unclosed") << "<d|iv><span>x</span>" << true << text;
        QTest::newRow("stray end tag") << "<b>x</b></d|iv>" << true << text;
        // The </b> closes the <i> left open inside it; the later </i> is then stray, as the next
        // row checks.
        QTest::newRow("misnested: B ends I") << "^<b><i>x</b|></i>" << true << text;
        QTest::newRow("misnested: I stray") << "<b><i>x</b></|i>" << true << text;
        QTest::newRow("caret in text") << "<div>t|ext</div>" << false << text;
        QTest::newRow("caret after '>'") << "<div>|text</div>" << false << text;
        QTest::newRow("tag in a comment") << "<!-- <d|iv> --></div>" << false << text;
        // The caret sits in the quoted title, so the tag is the <a>, which has no partner here.
        QTest::newRow("tag in a value: the A is meant")
            << "<a title=\"<d|iv>\"></div>" << true << text;
        // Read from the Comment state, '<div> -->' is still comment, so the caret's '<div>' at 9
        // pairs with the end tag at 14.
        QTest::newRow("starting in a comment")
            << "<div> --><d|iv>^</div>" << true << HtmlLineState::Comment;
        // From InSingleQuoted, the first quote ends a value begun before the page and the '>'
        // after x=1 ends that tag.
        QTest::newRow("starting in a value")
            << "<b>' x=1><d|iv>^</div>" << true << HtmlLineState::InSingleQuoted;
    }
    void partners()
    {
        QFETCH(QString, page);
        QFETCH(bool, inTag);
        QFETCH(HtmlLineState, state);
        const int expected = int(page.indexOf(u'^'));
        page.remove(u'^');
        // The '^' is removed first, so when it lay after the '|' its index is one too high and the
        // partnerStart check below takes that one off: in the first row '^' is at 18 and the
        // partner starts at 17.
        const int caret = int(page.indexOf(u'|'));
        page.remove(u'|');
        const TagPartner found = findTagPartner(page, caret, state);
        QCOMPARE(found.hasTag(), inTag);
        if (inTag) {
            // A found tag must cover the caret and run from '<' to '>'.
            QVERIFY(found.tagStart <= caret && caret < found.tagStart + found.tagLength);
            QCOMPARE(page[found.tagStart], QChar(u'<'));
            QCOMPARE(page[found.tagStart + found.tagLength - 1], QChar(u'>'));
        }
        QCOMPARE(found.partnerStart, expected < 0 ? -1 : expected - (expected > caret ? 1 : 0));
        if (found.hasPartner())
            QCOMPARE(page[found.partnerStart + found.partnerLength - 1], QChar(u'>'));
    }

    // The caret is on the outermost start tag, or on the innermost end tag;
    // the partner is the other end of the same element.
    void deepNesting_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("caretAt");
        QTest::addColumn<bool>("paired");
        // nested(3, "x") is "<div><div><div>x</div></div></div>".
        const auto nested = [](int depth, const QString& inside) {
            return QString("<div>").repeated(depth) + inside + QString("</div>").repeated(depth);
        };
        const int limit = kMaxPairDepth;
        QTest::newRow("shallow, outer") << nested(100, "x") << "<div>" << true;
        QTest::newRow("just within, outer") << nested(limit, "x") << "<div>" << true;
        QTest::newRow("just within, inner") << nested(limit, "x") << "x</div>" << true;
        QTest::newRow("past it, outer") << nested(limit + 1, "x") << "<div>" << false;
        QTest::newRow("past it, inner") << nested(limit + 1, "x") << "x</div>" << false;
        QTest::newRow("20 000 deep") << nested(20000, "x") << "<div>" << false;
        // Many tags, little depth: the bound is not on the tags read.
        QTest::newRow("40 000 siblings inside")
            << nested(3, QString("<p>a<b>b</b></p>").repeated(10000)) << "<div>" << true;
        // Each <li> is ended by the next, so 20000 items never stack deeper than one.
        QTest::newRow("unclosed items inside")
            << nested(1, "<ul>" + QString("<li>a").repeated(20000) + "</ul>") << "<div>" << true;
        // Stray end tags deep inside: each looks past every open element.
        QTest::newRow("stray end tags deep inside")
            << nested(1, QString("<span>").repeated(1000) + QString("</b>").repeated(100))
            << "<div>" << false;
        QTest::newRow("a few stray end tags deep inside")
            << nested(1, QString("<span>").repeated(1000) + QString("</b>").repeated(10) +
                             QString("</span>").repeated(1000))
            << "<div>" << true;
    }
    void deepNesting()
    {
        QFETCH(QString, page);
        QFETCH(QString, caretAt);
        QFETCH(bool, paired);
        // The caret is put just after the '<' of the first match: on the 'd' of the outermost
        // '<div>', or on the '/' of the innermost '</div>'.
        const int caret = int(page.indexOf(caretAt)) + int(caretAt.indexOf(u'<')) + 1;
        const TagPartner found = findTagPartner(page, caret);
        QCOMPARE(found.hasPartner(), paired);
        // Every unpaired row here must report gaveUp, and every paired row must not.
        QCOMPARE(found.gaveUp, !paired);
        // Giving up is final: a wider window would not be read for it.
        QVERIFY(!found.undecided);
        if (paired) {
            // The caret's tag and its partner are the two ends of the same element.
            const bool onStart = page.at(caret) != u'/';
            const int start = onStart ? found.tagStart : found.partnerStart;
            const int end = onStart ? found.partnerStart : found.tagStart;
            QCOMPARE(page.mid(start, 5), QStringLiteral("<div>"));
            QCOMPARE(page.mid(end, 6), QStringLiteral("</div>"));
            // The start tag has as many '<div>' before it as the end tag has '</div>' after it;
            // for the innermost pair at depth 3 that is 2 before, and 3 from the end tag on.
            QCOMPARE(page.left(start).count(QStringLiteral("<div>")),
                     page.mid(end).count(QStringLiteral("</div>")) - 1);
        }
    }

    // The text is what comes before the '<' of a typed "</".
    void closingTags_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<HtmlLineState>("state");
        // startsPage says whether the text begins the page; when it does not, earlier text may
        // have opened elements.
        QTest::addColumn<bool>("startsPage");
        QTest::addColumn<QString>("name");
        const auto text = HtmlLineState::Text;
        QTest::newRow("open P") << "<P>text" << text << true << "P";
        QTest::newRow("name as written") << "<Div class=a>" << text << true << "Div";
        QTest::newRow("closed inner element") << "<p>a<b>x</b>" << text << true << "p";
        QTest::newRow("void element") << "<P>a<BR><IMG SRC=x>" << text << true << "P";
        QTest::newRow("self-closing") << "<p><x/>" << text << true << "p";
        QTest::newRow("LI ended by LI") << "<ul><li>a<li>b" << text << true << "li";
        QTest::newRow("P ended by DIV") << "<p>a<div>" << text << true << "div";
        // An outer end tag closes everything opened inside it, so nothing is offered.
        QTest::newRow("all closed by an outer end") << "<div><p>a</div>" << text << true << "";
        QTest::newRow("nothing open") << "<p>a</p>" << text << true << "";
        QTest::newRow("empty page") << "" << text << true << "";
        QTest::newRow("in a comment") << "<div><!-- x" << text << true << "";
        QTest::newRow("after a comment") << "<div><!-- <b> -->" << text << true << "div";
        QTest::newRow("in a script") << "<div><script>var s = 1;" << text << true << "";
        QTest::newRow("after a script") << "<div><script>x</script>" << text << true << "div";
        QTest::newRow("in an attribute value") << "<a title=\"x" << text << true << "";
        QTest::newRow("in a tag") << "<a title=x " << text << true << "";
        // The '>' inside the quoted title does not end the <a> tag.
        QTest::newRow("'>' in a value") << "<a title=\"<b>\">" << text << true << "a";
        // At the start of the page the stray </div> is passed over and <b> is offered; when the
        // text does not start the page, the same text offers nothing.
        QTest::newRow("stray end tag at the start of the page")
            << "<b>x</div>" << text << true << "b";
        QTest::newRow("end tag from before the window") << "<b>x</div>" << text << false << "";
        // From the Comment state '<b>' is still comment, so only <i> is open.
        QTest::newRow("starting in a comment")
            << "<b> --><i>" << HtmlLineState::Comment << false << "i";
    }
    void closingTags()
    {
        QFETCH(QString, before);
        QFETCH(HtmlLineState, state);
        QFETCH(bool, startsPage);
        QFETCH(QString, name);
        QCOMPARE(closingTagName(before, state, startsPage).toString(), name);
    }
};

// Only string functions are tested, so no application object is created.
QTEST_APPLESS_MAIN(TagLogicTest)
#include "tst_tag_logic.moc"
