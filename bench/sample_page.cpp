/*
 * Builds a repeatable HTML report page in Japanese whose size stays within a requested byte count,
 * counted in code page 932 or in UTF-8. samplePage picks one of the two size counters and adds a
 * fixed head and then numbered sections, line by line. Each line costs its text plus two bytes for
 * CR LF, and adding stops at the first line that would pass the budget left after the closing
 * tail. Sections draw their titles, sentences, branch names and counts from fixed tables through
 * one generator with a fixed seed, so the same size always yields the same page.
 */
#include "sample_page.h"

#include <QRandomGenerator>
#include <QStringList>

#include <array>

namespace bench
{

namespace
{

const std::array<const char16_t*, 12> kSentences = {
    u"本日の会議では、来年度の予算案について議論しました。",
    u"新しい製品の発売日は四月一日に決まりました。",
    u"詳しくは担当者までお問い合わせください。",
    u"東京都千代田区の事務所は、来月から新しい住所に移転いたします。",
    u"システムの保守作業のため、土曜日の夜はサービスを一時停止します。",
    u"お客様の声をもとに、画面の表示と操作の手順を改善しました。",
    u"売上は前年同月比で１２％増加し、利益も堅調に推移しています。",
    u"ログイン履歴：２０２４年３月５日　午前９時１５分　成功",
    u"この資料は社外秘です。取り扱いには十分に注意してください。",
    u"図表の番号は本文の順序に合わせて振り直しました。",
    u"アンケートの回答は、集計のうえ次回の報告書に掲載します。",
    u"Webサイトの更新履歴はこのページの末尾にまとめてあります。",
};

const std::array<const char16_t*, 8> kTitles = {
    u"概要",       u"売上の推移", u"顧客からの意見", u"今後の予定",
    u"保守と運用", u"資料一覧",   u"よくある質問",   u"更新履歴",
};

const std::array<const char16_t*, 6> kItems = {
    u"東京支店", u"大阪支店", u"名古屋営業所", u"福岡営業所", u"札幌出張所", u"本社",
};

QString sentence(QRandomGenerator& random)
{
    // Picks one of the twelve sentences; bounded(n) returns 0 to n - 1.
    return QString::fromUtf16(kSentences[random.bounded(int(kSentences.size()))]);
}

QString paragraph(QRandomGenerator& random)
{
    QString text = QStringLiteral("<P>");
    // One to four sentences, since bounded(4) yields 0 to 3.
    const int count = 1 + random.bounded(4);
    for (int i = 0; i < count; ++i)
        text += sentence(random);
    return text + QStringLiteral("</P>");
}

// One chapter of the report: a heading, paragraphs, a table, a link line and
// a comment, as lines without their breaks.
QStringList section(QRandomGenerator& random, int number)
{
    const QString n = QString::number(number);
    QStringList lines;
    // Titles cycle with the chapter number: chapter 1 takes kTitles[1], and chapter 8 wraps round
    // to kTitles[0].
    lines << QStringLiteral("<H2>第%1章　%2</H2>")
                 .arg(n, QString::fromUtf16(kTitles[number % int(kTitles.size())]));
    const int paragraphs = 1 + random.bounded(3);
    for (int i = 0; i < paragraphs; ++i)
        lines << paragraph(random);
    lines << QStringLiteral("<TABLE BORDER=1 CELLPADDING=2>");
    lines << QStringLiteral("<TR><TH>拠点</TH><TH>件数</TH><TH>備考</TH></TR>");
    // Two to six rows, each with a random branch, a count below 100000 and a sentence; the chained
    // arg calls fill %1, %2 and %3 in turn.
    const int rows = 2 + random.bounded(5);
    for (int i = 0; i < rows; ++i) {
        lines << QStringLiteral("<TR><TD>%1</TD><TD ALIGN=RIGHT>%2</TD><TD>%3</TD></TR>")
                     .arg(QString::fromUtf16(kItems[random.bounded(int(kItems.size()))]))
                     .arg(random.bounded(100000))
                     .arg(sentence(random));
    }
    lines << QStringLiteral("</TABLE>");
    // One arg call replaces every %1, so the link, the image and the alt text all carry the
    // chapter number.
    lines << QStringLiteral("<P><A HREF=\"chapter%1.htm\">第%1章の詳細へ</A>　"
                            "<IMG SRC=\"images/figure%1.png\" ALT=\"図%1\" WIDTH=320 "
                            "HEIGHT=240></P>")
                 .arg(n);
    // The day field runs from 1 to 28 and is zero-padded to two digits: chapter 5 gives 06, and
    // chapter 28 gives 01.
    lines << QStringLiteral("<!-- 更新日 2024-03-%1 記録番号 %2 -->")
                 .arg(1 + number % 28, 2, 10, QLatin1Char('0'))
                 .arg(n);
    return lines;
}

} // namespace

qint64 codePageSize(QStringView text)
{
    qint64 size = 0;
    for (const QChar c : text)
        size += c.unicode() < 0x80 ? 1 : 2;
    return size;
}

qint64 utf8Size(QStringView text)
{
    qint64 size = 0;
    // Example: A counts 1, é (U+00E9) counts 2 and 語 counts 3.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A surrogate pair makes four bytes, two for each half.
        size += u < 0x80 ? 1 : u < 0x800 || c.isSurrogate() ? 2 : 3;
    }
    return size;
}

QString samplePage(qint64 bytes, PageEncoding encoding)
{
    const auto sizeOf = encoding == PageEncoding::Utf8 ? utf8Size : codePageSize;
    const QString crLf = QStringLiteral("\r\n");
    const QStringList head = {
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        QStringLiteral("<TITLE>月次報告書（社内向け）</TITLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY BGCOLOR=\"white\" TEXT=\"black\">"),
        QStringLiteral("<H1>月次報告書</H1>"),
    };
    const QString tail = QStringLiteral("</BODY>\r\n</HTML>");
    // The tail's size is taken off first, so the lines never use the room the closing tags need.
    const qint64 budget = bytes - sizeOf(tail);

    QString page;
    // Each character costs at least one byte, so a page within the byte budget holds at most this
    // many characters.
    page.reserve(qsizetype(bytes));
    qint64 size = 0;
    auto add = [&](const QString& line) {
        const qint64 lineSize = sizeOf(line) + 2;
        if (size + lineSize > budget)
            return false;
        page += line;
        page += crLf;
        size += lineSize;
        return true;
    };
    bool room = true;
    for (const QString& line : head)
        room = room && add(line);
    // A fixed seed makes the same size give the same sections.
    QRandomGenerator random(20240305);
    for (int number = 1; room; ++number) {
        for (const QString& line : section(random, number)) {
            // The first line that does not fit ends the page; later lines are not tried, even
            // shorter ones.
            if (!add(line)) {
                room = false;
                break;
            }
        }
    }
    page += tail;
    return page;
}

} // namespace bench
