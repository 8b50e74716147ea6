/*
 * Turns the bench's command line into BenchOptions, or prints why not and returns nothing. The
 * internal --peak and --large-run forms are checked first and return at once with only the opener,
 * the page and the encoding set, so sizes, --one-line, --check and --write-page are not read
 * there. Otherwise each comma-separated item of --large, when given, or else of --sizes goes
 * through parseSize, and the first bad item fails the whole parse.
 */
#include "bench_options.h"

#include <QCommandLineParser>

#include <cstdio>

namespace bench
{

namespace
{
// "1k", "10m": kilobytes or megabytes of 1024.
std::optional<qint64> parseSize(const QString& text)
{
    // An empty item, as from a trailing comma in "1k,", gives no size, so the whole list is
    // refused.
    const QString lower = text.trimmed().toLower();
    if (lower.isEmpty())
        return std::nullopt;
    const QChar unit = lower.back();
    // Only a last character of k or m gives a scale; a bare "10" leaves 0 and is refused below.
    const qint64 scale = unit == u'k' ? 1024 : unit == u'm' ? 1024 * 1024 : 0;
    bool ok = false;
    // The count is all but the unit: "10m" gives 10, times 1048576 is 10485760 bytes; zero or
    // negative counts are refused.
    const qint64 count = lower.chopped(1).toLongLong(&ok);
    if (!ok || scale == 0 || count <= 0)
        return std::nullopt;
    return count * scale;
}
} // namespace

QString sizeName(qint64 bytes)
{
    // Whole units, rounded down: 1572864 bytes reads "1 MB", and anything under 1024 reads "0 KB".
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

std::optional<BenchOptions> parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures the editor on large pages beside what the platform needs."));
    parser.addHelpOption();
    const QCommandLineOption sizes(
        QStringLiteral("sizes"),
        QStringLiteral("Page sizes, comma-separated, in k or m (default 1k,1m,10m,50m)."),
        QStringLiteral("list"), QStringLiteral("1k,1m,10m,50m"));
    const QCommandLineOption markdown(QStringLiteral("markdown"),
                                      QStringLiteral("Also write the report to this file."),
                                      QStringLiteral("file"));
    const QCommandLineOption peak(
        QStringLiteral("peak"),
        QStringLiteral("Internal: open the page with 'editor' or 'floor' and report memory."),
        QStringLiteral("who"));
    const QCommandLineOption large(
        QStringLiteral("large"),
        QStringLiteral("Only one run each on pages of these sizes (say 50m,200m): open, save, "
                       "key, caret move and peak memory, each in a fresh process."),
        QStringLiteral("list"));
    const QCommandLineOption largeRun(
        QStringLiteral("large-run"),
        QStringLiteral("Internal: one large run with 'editor' or 'floor' on the page."),
        QStringLiteral("who"));
    const QCommandLineOption oneLine(
        QStringLiteral("one-line"),
        QStringLiteral("With --large: pages of one line each, as minified pages are."));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Only the HTML check's table, on pages of the --sizes."));
    const QCommandLineOption utf8(
        QStringLiteral("utf8"),
        QStringLiteral("With --large or --write-page: pages in UTF-8, their sizes in its bytes."));
    const QCommandLineOption writePage(
        QStringLiteral("write-page"),
        QStringLiteral("Only write the sample page of the first of the --sizes to this file, "
                       "to open it elsewhere (with --one-line, --utf8 as for --large)."),
        QStringLiteral("file"));
    parser.addOptions({sizes, markdown, peak, large, largeRun, oneLine, check, utf8, writePage});
    parser.addPositionalArgument(QStringLiteral("page"), QStringLiteral("With --peak: the page."));
    // process() handles --help and unknown options itself and exits, so no options are read after
    // a mistake there.
    parser.process(arguments);

    BenchOptions options;
    options.markdownPath = parser.value(markdown);
    // Set before the internal branch, so an internal run also carries the encoding.
    options.encoding = parser.isSet(utf8) ? PageEncoding::Utf8 : PageEncoding::CodePage932;
    const bool internalRun = parser.isSet(peak) || parser.isSet(largeRun);
    if (internalRun) {
        // With both --peak and --large-run given, --peak's value is the one checked and set.
        const QString who = parser.value(parser.isSet(peak) ? peak : largeRun);
        if ((who != QLatin1String("editor") && who != QLatin1String("floor")) ||
            parser.positionalArguments().size() != 1) {
            std::fprintf(stderr, "mh_bench: --peak and --large-run need editor or floor and a "
                                 "page\n");
            return std::nullopt;
        }
        const Opener opener = who == QLatin1String("editor") ? Opener::Editor : Opener::Floor;
        (parser.isSet(peak) ? options.peakFor : options.largeRunFor) = opener;
        options.peakPage = parser.positionalArguments().front();
        return options;
    }
    const bool largeOnly = parser.isSet(large);
    options.oneLine = parser.isSet(oneLine);
    options.checkOnly = parser.isSet(check);
    options.writePagePath = parser.value(writePage);
    // --large's list replaces --sizes and fills largeBytes, leaving pageBytes empty; without
    // either option the four default sizes fill pageBytes.
    for (const QString& item : parser.value(largeOnly ? large : sizes).split(QLatin1Char(','))) {
        const std::optional<qint64> bytes = parseSize(item);
        if (!bytes) {
            std::fprintf(stderr, "mh_bench: not a size: %s\n", qPrintable(item));
            return std::nullopt;
        }
        (largeOnly ? options.largeBytes : options.pageBytes) << *bytes;
    }
    return options;
}

} // namespace bench
