// Searching a copy of the page: folding of widths and kana with the exact
// original characters each match covers, regular expressions with captures
// and line breaks, whole words in Japanese text, replacement templates and
// replace all, on the functions the find bar runs off the window's thread.
#include "find/page_search.h"

#include <QTest>

using namespace mh;

namespace
{
// Each letter in flags switches on one option: c case sensitive, w whole word, x regular
// expression, z width folding, k kana folding. Order and other characters don't matter. All five
// fields are assigned, so an empty string leaves each of them false.
FindOptions optionsFrom(const QString& flags)
{
    FindOptions options;
    options.caseSensitive = flags.contains(QLatin1Char('c'));
    options.wholeWord = flags.contains(QLatin1Char('w'));
    options.regularExpression = flags.contains(QLatin1Char('x'));
    options.fold.width = flags.contains(QLatin1Char('z'));
    options.fold.kana = flags.contains(QLatin1Char('k'));
    return options;
}

// Every match of the search in the page, as the original text each covers.
QStringList matchesOf(const QString& page, const QString& search, const QString& flags)
{
    // Counts once over the whole page, then calls findNext as many times as the count found. Each
    // call starts where the previous match ended, so both paths must agree on every match. A
    // disagreement is written into the list as a marker string, so the QCOMPARE diff shows where
    // it happened.
    const FindOptions options = optionsFrom(flags);
    // Matching runs on the folded copy. Match ranges are then turned back into original positions,
    // which is why page.mid below returns the original characters of each match.
    const FoldedText folded(page, options.fold);
    const Matcher matcher(search, options);
    const MatchCount count = countMatches(folded, matcher, {0, page.size()}, {});
    QStringList found;
    qsizetype from = 0;
    for (std::size_t i = 0; i < count.starts.size(); ++i) {
        const auto match = findNext(folded, matcher, from, {0, page.size()});
        // A wrapped result means findNext went past the end of the page back to the start. That
        // can only happen if count promised more matches than find can reach from here.
        if (!match || match->wrapped) {
            found << QStringLiteral("(count and find disagree)");
            break;
        }
        // Both count.starts and the found range are original positions, so they compare directly.
        if (match->range.start != count.starts[i])
            found << QStringLiteral("(count starts elsewhere)");
        found << page.mid(match->range.start, match->range.end - match->range.start);
        from = match->range.end;
    }
    return found;
}

// Runs replace all over the whole page and splices the returned text into a copy of the page, over
// the single span all.replaced. The optional count out-parameter receives how many matches were
// replaced.
QString replaced(const QString& page, const QString& search, const QString& replacement,
                 const QString& flags, qsizetype* count = nullptr)
{
    const FindOptions options = optionsFrom(flags);
    const FoldedText folded(page, options.fold);
    const ReplaceAll all = replaceAllMatches(
        folded, Matcher(search, options),
        ReplacementTemplate(replacement, options.regularExpression), {0, page.size()}, {});
    if (count)
        *count = all.count;
    // QString::replace changes the string in place, and page is const, so a copy is made first.
    QString result = page;
    return result.replace(all.replaced.start, all.replaced.end - all.replaced.start, all.text);
}
} // namespace

// Data-driven Qt Test: each x_data slot declares columns and rows, and QTest runs slot x once per
// row. QFETCH reads the row's values, so names and types must match the addColumn calls.
class FindMatchingTest : public QObject
{
    Q_OBJECT
private slots:
    void folding_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("found");
        // z: full-width and half-width alike; k: hiragana and katakana alike.
        QTest::newRow("full-width letters, width folded") << "xＡＢＣx abc"
                                                          << "abc"
                                                          << "z" << QStringList{"ＡＢＣ", "abc"};
        // Without z only the half-width abc matches. Case is still folded by default, so this is
        // the only difference from the row above.
        QTest::newRow("full-width letters, not folded") << "xＡＢＣx abc"
                                                        << "abc"
                                                        << "" << QStringList{"abc"};
        QTest::newRow("full-width digits and signs") << "＜Ｐ＞１２ <p>12"
                                                     << "<p>12"
                                                     << "z" << QStringList{"＜Ｐ＞１２", "<p>12"};
        QTest::newRow("full-width space") << "a　b a b"
                                          << "a b"
                                          << "z" << QStringList{"a　b", "a b"};
        QTest::newRow("search text in full width") << "<td> ＜ｔｄ＞"
                                                   << "＜ＴＤ＞"
                                                   << "z" << QStringList{"<td>", "＜ｔｄ＞"};
        // With z, each half-width kana and its following voiced mark fold into one full-width
        // character. The reported match still spans all five original characters ｶﾞｲﾄﾞ, even
        // though the folded match is three long.
        QTest::newRow("half-width voiced mark is part of the match")
            << "ｶﾞｲﾄﾞ ガイド"
            << "ガイド"
            << "z" << QStringList{"ｶﾞｲﾄﾞ", "ガイド"};
        QTest::newRow("half-width semi-voiced mark") << "ﾊﾟﾝ パン ﾊﾝ"
                                                     << "パン"
                                                     << "z" << QStringList{"ﾊﾟﾝ", "パン"};
        // Folding applies to the search text too, so half-width search text finds both the
        // full-width and the half-width form.
        QTest::newRow("half-width search text finds full width")
            << "パン ﾊﾟﾝ"
            << "ﾊﾟﾝ"
            << "z" << QStringList{"パン", "ﾊﾟﾝ"};
        // ｶﾞ folds to ガ, not to カ plus a mark, so searching カ must not match inside it.
        QTest::newRow("voiced ka is not ka") << "ｶﾞ カ"
                                             << "カ"
                                             << "z" << QStringList{"カ"};
        QTest::newRow("vu from u and a mark") << "ｳﾞｧ"
                                              << "ヴァ"
                                              << "z" << QStringList{"ｳﾞｧ"};
        // ｱ has no voiced form, so ｱﾞ folds to ア followed by a stand-alone full-width mark. That
        // pair is exactly the search text.
        QTest::newRow("a mark that combines with nothing stays a mark") << "ｱﾞ"
                                                                        << "ア゛"
                                                                        << "z" << QStringList{"ｱﾞ"};
        QTest::newRow("widths not folded keep half-width apart") << "ｶﾞ ガ"
                                                                 << "ガ"
                                                                 << "" << QStringList{"ガ"};
        QTest::newRow("hiragana finds katakana") << "がっこう ガッコウ"
                                                 << "ガッコウ"
                                                 << "k" << QStringList{"がっこう", "ガッコウ"};
        QTest::newRow("vu both ways") << "ゔ ヴ"
                                      << "ゔ"
                                      << "k" << QStringList{"ゔ", "ヴ"};
        QTest::newRow("kana not folded: クラス is not くらす") << "くらす クラス"
                                                               << "クラス"
                                                               << "" << QStringList{"クラス"};
        // Kana folding alone does not fold widths, so half-width ｸﾗｽ stays unmatched while
        // hiragana くらす matches.
        QTest::newRow("kana folding leaves half-width alone") << "ｸﾗｽ くらす"
                                                              << "クラス"
                                                              << "k" << QStringList{"くらす"};
        QTest::newRow("both: hiragana finds half-width with marks")
            << "ｶﾞｯｺｳ がっこう"
            << "がっこう"
            << "zk" << QStringList{"ｶﾞｯｺｳ", "がっこう"};
        // The character class is applied to the folded text, where ﾀﾞﾝｽ has become ダンス. The match
        // is mapped back to all four half-width characters, leaving x and y out.
        QTest::newRow("regular expression on folded text maps back")
            << "xﾀﾞﾝｽy ダンス"
            << "[ァ-ヶ]+"
            << "zx" << QStringList{"ﾀﾞﾝｽ", "ダンス"};
        // Although z folds ＋ to the same width as +, the expected list shows it matches a literal
        // plus rather than acting as a quantifier. So aab is not found.
        QTest::newRow("full-width operator stays a character in an expression")
            << "a+b ａ＋ｂ aab"
            << "a＋b"
            << "zx" << QStringList{"a+b", "ａ＋ｂ"};
        QTest::newRow("case folded by default") << "Html HTML"
                                                << "html"
                                                << "" << QStringList{"Html", "HTML"};
        QTest::newRow("case kept when asked") << "Html HTML"
                                              << "HTML"
                                              << "c" << QStringList{"HTML"};
        // Width folding and default case folding combine, so lower-case full-width letters match
        // upper-case ASCII.
        QTest::newRow("full-width case folded with widths") << "ｈｔｍｌ"
                                                            << "HTML"
                                                            << "z" << QStringList{"ｈｔｍｌ"};
    }
    void folding()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QString, flags);
        QFETCH(QStringList, found);
        QCOMPARE(matchesOf(page, search, flags), found);
    }

    // The original "ｶﾞxﾊﾟy" has six characters and the folded text has four. The array below maps
    // every folded position, including the end position 4, to its original position. The end maps
    // to 6.
    void foldedPositionsMapBothWays()
    {
        // ｶﾞ and ﾊﾟ each become one character: folded 0..4 is "ガxパy".
        const FoldedText text(QStringLiteral("ｶﾞxﾊﾟy"), {true, false});
        QCOMPARE(text.folded(), QStringLiteral("ガxパy"));
        const qsizetype original[] = {0, 2, 3, 5, 6};
        for (qsizetype folded = 0; folded < 5; ++folded) {
            QCOMPARE(text.toOriginal(folded), original[folded]);
            QCOMPARE(text.toFolded(original[folded]), folded);
        }
        // Between a kana and its mark: the position after the pair.
        QCOMPARE(text.toFolded(1), 1);
        QCOMPARE(text.toFolded(4), 3);
    }

    void wholeWords_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // The underscore in cat_ and the letters of concat join cat into longer words, while the
        // period ends one. That leaves the first cat and "cat.".
        QTest::newRow("latin words") << "cat concat cat_ cat."
                                     << "cat" << QStringList{"cat", "cat"};
        // Digits count as word characters, so only the a standing alone matches.
        QTest::newRow("digits join letters") << "a1 a 1a"
                                             << "a" << QStringList{"a"};
        // A change between kana and kanji ends a word, so 東京 in これは東京です is whole. In 東京都 the next
        // kanji continues the word.
        QTest::newRow("kanji between kana is a word") << "これは東京です。東京都"
                                                      << "東京" << QStringList{"東京"};
        // クラス after the kanji 新型 is a word of its own. In クラスター the katakana run continues.
        QTest::newRow("katakana word after kanji") << "新型クラスとクラスター"
                                                   << "クラス" << QStringList{"クラス"};
        // The prolonged mark ー counts as part of the katakana run, so データー is one longer word.
        QTest::newRow("prolonged mark belongs to kana") << "データ、データー"
                                                        << "データ" << QStringList{"データ"};
        // HTML followed by hiragana の is a whole word. Inside XHTML it is not.
        QTest::newRow("latin beside kana") << "HTMLの書き方、XHTML"
                                           << "HTML" << QStringList{"HTML"};
    }
    void wholeWords()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        QCOMPARE(matchesOf(page, search, QStringLiteral("w")), found);
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("found");
        // The page as the search sees it: one '\n' per break.
        QTest::newRow("pasted CR LF matches a break") << "</P>\n<P>\n</P> <P>"
                                                      << "</P>\r\n<P>"
                                                      << "" << QStringList{"</P>\n<P>"};
        // With x the two typed characters \n form an escape matching a line break. Without x, as
        // in the next row, they are a backslash and an n.
        QTest::newRow("typed \\n in an expression") << "a\nb ab"
                                                    << "a\\nb"
                                                    << "x" << QStringList{"a\nb"};
        QTest::newRow("\\n typed without expressions is text") << "a\nb a\\nb"
                                                               << "a\\nb"
                                                               << "" << QStringList{"a\\nb"};
        // ^ and $ match at every line start and end: the first two lines are ab, while xab fails
        // the ^.
        QTest::newRow("line anchors") << "ab\nab\nxab"
                                      << "^ab$"
                                      << "x" << QStringList{"ab", "ab"};
    }
    void lineBreaks()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QString, flags);
        QFETCH(QStringList, found);
        QCOMPARE(matchesOf(page, search, flags), found);
    }

    void invalidExpressionSaysWhy()
    {
        // The group is never closed, so the expression can't compile.
        const Matcher matcher(QStringLiteral("(ab"), optionsFrom(QStringLiteral("x")));
        QVERIFY(!matcher.isValid());
        // Counted in the pattern as typed.
        QVERIFY(matcher.errorText().endsWith(QStringLiteral("(4 文字目)")));
        const FoldedText page(QStringLiteral("(ab"), {});
        // An invalid matcher is not an error for the callers: find returns nothing and count
        // returns zero starts.
        QVERIFY(!findNext(page, matcher, 0, {0, 3}));
        QCOMPARE(countMatches(page, matcher, {0, 3}, {}).starts.size(), std::size_t(0));
        // Plain text with the same characters is fine.
        QVERIFY(Matcher(QStringLiteral("(ab"), {}).isValid());
    }

    // Patterns that make the engine backtrack without end or match only
    // empty strings: each gives the right matches or says it gave up, in
    // find, find previous, count and replace all alike. When it gave up,
    // found holds the matches before the trouble.
    void hostilePatterns_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("gaveUp");
        QTest::addColumn<QStringList>("found");
        // Sixty-four a's: with (a+)+c the number of ways to split the run grows exponentially with
        // its length. With no c present every split is tried, which no bounded search can finish.
        const QString as = QString(64, u'a');
        QTest::newRow("nested quantifier gives up") << as + "b"
                                                    << "(a+)+c|b"
                                                    << "x" << true << QStringList{};
        QTest::newRow("nested quantifier, short run finishes") << "aaab"
                                                               << "(a+)+c|b"
                                                               << "x" << false << QStringList{"b"};
        QTest::newRow("overlapping alternatives give up") << as + "!"
                                                          << "(a|aa)+$"
                                                          << "x" << true << QStringList{};
        // The b at the start is matched before the run of a's causes the engine to give up. That
        // is why found holds b even though gaveUp is true.
        QTest::newRow("gives up after a match") << "b " + as + "b"
                                                << "(a+)+c|b"
                                                << "x" << true << QStringList{"b"};
        // q* matches the empty string at every position. Empty matches are not reported, so
        // nothing is found.
        QTest::newRow("only empty matches") << "xyz\nxyz"
                                            << "q*"
                                            << "x" << false << QStringList{};
        QTest::newRow("empty or more finds the run") << "xqqy q"
                                                     << "q*"
                                                     << "x" << false << QStringList{"qq", "q"};
        // a*? would prefer to match nothing. Because empty matches are never reported, each match
        // takes one character, giving two single a's.
        QTest::newRow("lazy star takes one character") << "aa"
                                                       << "a*?"
                                                       << "x" << false << QStringList{"a", "a"};
        QTest::newRow("anchors and lookarounds alone") << "ab\ncd"
                                                       << "^|$|\\b|(?=b)"
                                                       << "x" << false << QStringList{};
        // Every a inside the 5000-long run matches the text but fails the whole-word test.
        // Rejecting all those candidates must not count as giving up, and only the final lone a is
        // found.
        QTest::newRow("whole word among many joined") << QString(5000, u'a') + " a"
                                                      << "a"
                                                      << "w" << false << QStringList{"a"};
    }
    void hostilePatterns()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QString, flags);
        QFETCH(bool, gaveUp);
        QFETCH(QStringList, found);
        // The same matcher goes through find next, find previous, count and replace all, so each
        // row checks all four paths against one expectation.
        const FindOptions options = optionsFrom(flags);
        const FoldedText folded(page, options.fold);
        const Matcher matcher(search, options);
        QVERIFY(matcher.isValid());
        const TextRange all{0, page.size()};
        const auto next = findNext(folded, matcher, 0, all);
        const auto previous = findPrevious(folded, matcher, page.size(), all);
        const MatchCount count = countMatches(folded, matcher, all, {});
        const ReplaceAll replace = replaceAllMatches(
            folded, matcher, ReplacementTemplate(QStringLiteral("#"), false), all, {});
        // Count always runs to the end here, even when the engine gave up. complete and gaveUp are
        // separate flags.
        QVERIFY(count.complete);
        QCOMPARE(count.gaveUp, gaveUp);
        QCOMPARE(replace.gaveUp, gaveUp);
        if (gaveUp) {
            // found: the matches before the trouble; the first is still found.
            QVERIFY(next);
            if (found.isEmpty())
                QVERIFY(next->gaveUp);
            else
                QCOMPARE(page.mid(next->range.start, next->range.end - next->range.start),
                         found.front());
            // Searching back from the end of the page reaches the trouble first, so previous
            // always reports giving up.
            QVERIFY(previous && previous->gaveUp);
            // Replace all that gave up changes nothing, even when a match was found earlier.
            QCOMPARE(replace.count, 0);
            QVERIFY(replace.text.isEmpty());
            return;
        }
        // Without giving up, the whole walk of matches, the count and the number replaced must all
        // equal the expected list.
        QCOMPARE(matchesOf(page, search, flags), found);
        QCOMPARE(count.starts.size(), std::size_t(found.size()));
        QCOMPARE(replace.count, found.size());
        QCOMPARE(bool(next), !found.isEmpty());
        QCOMPARE(bool(previous), !found.isEmpty());
        if (next) {
            // Find next from 0 gives the first match, and find previous from the end gives the
            // last.
            QVERIFY(!next->gaveUp && !previous->gaveUp);
            QCOMPARE(page.mid(next->range.start, next->range.end - next->range.start),
                     found.front());
            QCOMPARE(page.mid(previous->range.start, previous->range.end - previous->range.start),
                     found.back());
        }
    }

    void findWrapsAndGoesBack()
    {
        const FoldedText page(QStringLiteral("ab ab ab"), {});
        const Matcher matcher(QStringLiteral("ab"), {});
        const TextRange all{0, 8};
        // The matches are at 0..2, 3..5 and 6..8. From position 1 the match at 0 has already
        // started, so the next is 3..5.
        QCOMPARE(findNext(page, matcher, 1, all)->range, (TextRange{3, 5}));
        // Nothing starts at or after 7, so the search wraps to the first match and marks it
        // wrapped.
        const auto wrapped = findNext(page, matcher, 7, all);
        QVERIFY(wrapped->wrapped);
        QCOMPARE(wrapped->range, (TextRange{0, 2}));
        // From position 6 the match at 6..8 is not counted as before it, so 3..5 is returned.
        QCOMPARE(findPrevious(page, matcher, 6, all)->range, (TextRange{3, 5}));
        const auto back = findPrevious(page, matcher, 0, all);
        QVERIFY(back->wrapped);
        QCOMPARE(back->range, (TextRange{6, 8}));
        // A scope keeps the search inside it, wrapping to its own start.
        QCOMPARE(findNext(page, matcher, 6, {2, 6})->range, (TextRange{3, 5}));
        // No match lies wholly inside 1..4: 0..2 starts before the scope and 3..5 ends after it.
        QVERIFY(!findNext(page, matcher, 0, {1, 4}));
    }

    void countGivesLines()
    {
        const FoldedText page(QStringLiteral("a\nxa\n\nax\n"), {});
        const MatchCount count = countMatches(page, Matcher(QStringLiteral("a"), {}), {0, 9}, {});
        QVERIFY(count.complete);
        QCOMPARE(count.starts, (std::vector<qsizetype>{0, 3, 6}));
        QCOMPARE(count.lines, (std::vector<int>{0, 1, 3}));
        QCOMPARE(count.lineCount, 5);
    }

    void replacementTemplates_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("result");
        // In the pattern, \1 is a back-reference, so the closing tag must repeat the opening
        // letter. In the template, \0 is the whole match, and \2 and \1 are the two groups.
        QTest::newRow("captures swapped") << "<b>x</b> <i>y</i>"
                                          << "<(\\w)>(\\w)</\\1>"
                                          << "\\2=\\1\\0"
                                          << "x"
                                          << "x=b<b>x</b> y=i<i>y</i>";
        QTest::newRow("line break, tab, backslash") << "a;b"
                                                    << ";"
                                                    << "\\n\\t\\\\\\q"
                                                    << "x"
                                                    << "a\n\t\\\\qb";
        // (a) matched and (z) did not, so \2 comes out empty.
        QTest::newRow("missing capture is empty") << "ab"
                                                  << "(a)|(z)"
                                                  << "[\\2]"
                                                  << "x"
                                                  << "[]b";
        QTest::newRow("plain replacement is literal") << "a;b"
                                                      << ";"
                                                      << "\\n"
                                                      << ""
                                                      << "a\\nb";
        QTest::newRow("break across lines replaced") << "</P>\n<P>x"
                                                     << "</P>\\n<P>"
                                                     << "<BR>"
                                                     << "x"
                                                     << "<BR>x";
        // Width and case folding let (ab) match ＡＢ, but each capture yields the original
        // characters, so \1 gives ＡＢ.
        QTest::newRow("captures keep the original widths") << "ＡＢ12"
                                                           << "(ab)(\\d+)"
                                                           << "\\2\\1"
                                                           << "zx"
                                                           << "12ＡＢ";
        // The match covers all five half-width characters, marks included, so none is left behind
        // after the replacement.
        QTest::newRow("folded match replaces every original character") << "ｶﾞｲﾄﾞ!"
                                                                        << "ガイド"
                                                                        << "案内"
                                                                        << "z"
                                                                        << "案内!";
    }
    void replacementTemplates()
    {
        QFETCH(QString, page);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(QString, flags);
        QFETCH(QString, result);
        QCOMPARE(replaced(page, search, replacement, flags), result);
    }

    void replaceAllCountsAndStops()
    {
        qsizetype count = 0;
        QCOMPARE(replaced(QStringLiteral("a-a-a"), QStringLiteral("a"), QStringLiteral("bb"),
                          QString(), &count),
                 QStringLiteral("bb-bb-bb"));
        // Each of the three single-character matches is replaced by two characters.
        QCOMPARE(count, 3);
        // Asked to stop, it gives nothing to change.
        const QString many = QStringLiteral("a").repeated(5000);
        // The callback receives a double and returns false, which asks replace all to stop. The
        // result is marked cancelled, with no count and no text, so nothing partial is ever
        // spliced in.
        const ReplaceAll stopped =
            replaceAllMatches(FoldedText(many, {}), Matcher(QStringLiteral("a"), {}),
                              ReplacementTemplate(QStringLiteral("b"), false), {0, many.size()},
                              [](double) { return false; });
        QVERIFY(stopped.cancelled);
        QCOMPARE(stopped.count, 0);
        QVERIFY(stopped.text.isEmpty());
    }

    void loneSurrogateIsKeptAndSkipped()
    {
        // Searched as U+FFFD, written back as it was.
        const QString page = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("ab ab");
        QCOMPARE(matchesOf(page, QStringLiteral("ab"), QString()),
                 (QStringList{QStringLiteral("ab"), QStringLiteral("ab")}));
        // Only the b's change, and the surrogate is copied back unchanged.
        QCOMPARE(replaced(page, QStringLiteral("b"), QStringLiteral("c"), QString()),
                 QStringLiteral("x") + QChar(0xD800) + QStringLiteral("ac ac"));
    }

    // replacementAt returns the replacement text only when the given range is itself a match under
    // the matcher's options.
    void oneReplacementOnlyOnAMatch()
    {
        const FoldedText page(QStringLiteral("ab abc"), {});
        const Matcher matcher(QStringLiteral("ab"), optionsFrom(QStringLiteral("w")));
        const ReplacementTemplate template_(QStringLiteral("X"), false);
        QCOMPARE(replacementAt(page, matcher, template_, {0, 2}), std::optional<QString>("X"));
        // The range 3..5 holds ab, but in abc it is not a whole word.
        QVERIFY(!replacementAt(page, matcher, template_, {3, 5})); // not a whole word
        // The range 0..1 holds just a, which is not a match of ab.
        QVERIFY(!replacementAt(page, matcher, template_, {0, 1}));
    }
};

// This creates main and runs the test object without constructing an application object. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_APPLESS_MAIN(FindMatchingTest)
#include "tst_find_matching.moc"
