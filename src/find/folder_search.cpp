/*
 * Searches a folder's files and writes replacements back, with a record for taking them back.
 * folderPages lists the files, and searchFile reads each one through the handed-in services: it
 * either asks for just the lines that hold a plain text, or decodes the whole page, turns CR LF
 * into a break plus a mark through folderSearchText, and runs findInPage. findInPage turns each
 * engine match into page positions, line and column, caret offsets and a shortened line for the
 * list. A replace goes file by file through replaceInFile, which refuses a file whose bytes no
 * longer hash to the fingerprint taken at search time, copies the old bytes into a folder from
 * makeBackupFolder, and records what it wrote; undoReplaceRun puts a copy back only where the file
 * still holds what was written.
 */
#include "find/folder_search.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace mh
{

namespace
{
// folderSearchText puts this character after each CR LF's break, and it is dropped from every
// shown text, column and offset.
constexpr char16_t kMark = FoldedText::kNoCharacter;
// How much of a long line the list shows before and after a match.
constexpr qsizetype kBefore = 60;
constexpr qsizetype kAfter = 160;

QString withoutMarks(QStringView text)
{
    QString out = text.toString();
    out.remove(QChar(kMark));
    return out;
}

// The characters of text[from, to), a surrogate pair and a mark counted as
// they read: one and none.
int charactersIn(QStringView text, qsizetype from, qsizetype to)
{
    int count = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text[i];
        // A low surrogate right after a high one inside the range belongs to the same character.
        // One at from is counted, since its pair lies outside the range. For example, "a", a pair
        // and a mark count as 2.
        if (c.unicode() == kMark ||
            (c.isLowSurrogate() && i > from && text[i - 1].isHighSurrogate()))
            continue;
        ++count;
    }
    return count;
}

// The code units of text[from, to) but marks.
qsizetype unitsIn(QStringView text, qsizetype from, qsizetype to)
{
    // Each mark is one code unit, so the result is the range's length less its marks: 5 units
    // holding one mark give 4.
    return (to - from) - text.sliced(from, to - from).count(QChar(kMark));
}

// The shown part of the line around [start, end), with the match's place in it.
void describeLine(const QString& text, qsizetype lineStart, FolderMatch& match)
{
    // The line ends at its break or at the text's end.
    qsizetype lineEnd = text.indexOf(u'\n', lineStart);
    if (lineEnd < 0)
        lineEnd = text.size();
    const qsizetype end = match.start + match.length;
    // The shown part starts at most kBefore units before the match and never before the line: a
    // match at 100 on a line starting at 0 is shown from 40.
    const qsizetype from = std::max(lineStart, match.start - kBefore);
    // The shown part ends kAfter units past the match, cut at the line's end; when the match runs
    // past the line's end, both bounds are the line's end.
    const qsizetype to = std::clamp(end + kAfter, std::min(end, lineEnd), lineEnd);
    const QStringView view(text);
    QString shown;
    // An ellipsis marks text cut off on either side.
    if (from > lineStart)
        shown += u'…';
    const QString before = withoutMarks(view.sliced(from, match.start - from));
    // A match that runs over the end of its line is shown up to that end.
    const qsizetype markEnd = std::min(end, lineEnd);
    const QString marked = withoutMarks(view.sliced(match.start, markEnd - match.start));
    shown += before;
    // markStart and markLength are counted in the shown string after marks are dropped and the
    // ellipsis is added, so they index lineText directly.
    match.markStart = shown.size();
    match.markLength = marked.size();
    shown += marked;
    shown += withoutMarks(view.sliced(markEnd, std::max(markEnd, to) - markEnd));
    if (to < lineEnd)
        shown += u'…';
    // Each tab becomes one space, so the length does not change and markStart stays valid.
    shown.replace(u'\t', u' ');
    match.lineText = shown;
}

QString backupName(const QString& folder, const QString& path)
{
    // The copy mirrors the file's absolute path under folder, with leading slashes dropped: folder
    // /b and file /home/x/a.htm give /b/home/x/a.htm, so files of the same name in different
    // folders do not collide.
    QString relative = QFileInfo(path).absoluteFilePath();
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    return QDir(folder).filePath(relative);
}
} // namespace

QStringList filePatterns(const QString& text)
{
    // Runs of ';', ',' and whitespace separate patterns, so "*.htm; *.html" gives two.
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QStringList folderPages(const QString& folder, const QStringList& patterns, bool subfolders,
                        const std::function<bool()>& cancelled)
{
    std::vector<QRegularExpression> expressions;
    // Each wildcard pattern is matched against the file name alone, in any letter case.
    for (const QString& pattern : patterns)
        expressions.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot,
                    subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    // seen starts at 1, so the cancel check falls on every 256th entry; a cancel returns no files
    // at all, not the ones found so far.
    for (int seen = 1; it.hasNext(); ++seen) {
        const QString path = it.next();
        if (seen % 256 == 0 && cancelled && cancelled())
            return {};
        const QString name = it.fileName();
        if (std::any_of(expressions.begin(), expressions.end(),
                        [&name](const QRegularExpression& e) { return e.match(name).hasMatch(); }))
            found << path;
    }
    // Sorted by full path, so the list does not depend on the order in which the file system
    // yields entries.
    std::sort(found.begin(), found.end());
    return found;
}

QString folderSearchText(const QString& pageText)
{
    QString text = pageText;
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = text.size();
    // Works in place on the copy's code units. Each CR LF keeps its two units and becomes '\n' and
    // a mark, and a lone CR becomes '\n', so every position is still that of the page text:
    // "a\r\nb\rc" gives a, break, mark, b, break, c.
    for (qsizetype i = 0; i + 1 < size; ++i) {
        if (data[i] == u'\r' && data[i + 1] == u'\n') {
            data[i] = u'\n';
            data[i + 1] = kMark;
            ++i;
        } else if (data[i] == u'\r') {
            data[i] = u'\n';
        }
    }
    // The loop stops before the last unit, so a lone CR at the end is turned into a break here; a
    // CR that ends a CR LF pair has already become a mark.
    if (size > 0 && data[size - 1] == u'\r')
        data[size - 1] = u'\n';
    return text;
}

std::vector<FolderMatch> findInPage(const QString& searchText, const Matcher& matcher,
                                    const ReplacementTemplate* replacement, bool* gaveUp,
                                    const std::function<bool()>& cancelled)
{
    std::vector<FolderMatch> matches;
    if (gaveUp)
        *gaveUp = false;
    // An empty or invalid search finds nothing and leaves gaveUp false.
    if (matcher.isEmpty() || !matcher.isValid())
        return matches;
    // The engine runs on the folded text, and each match's ends are mapped back to the original
    // with toOriginal.
    const FoldedText page(searchText, matcher.options().fold);
    const QString& text = page.original();
    const qsizetype end = page.folded().size();
    int line = 1;
    qsizetype counted = 0; // breaks are counted up to here
    qsizetype lineStart = 0;
    QRegularExpressionMatch m = matcher.next(page, 0, end);
    // Each search resumes at the previous match's end.
    for (; m.hasMatch(); m = matcher.next(page, m.capturedEnd(), end)) {
        FolderMatch match;
        match.start = page.toOriginal(m.capturedStart());
        match.length = page.toOriginal(m.capturedEnd()) - match.start;
        for (qsizetype i = counted; i < match.start; ++i) {
            if (text[i] == u'\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        counted = match.start;
        match.line = line;
        match.column = charactersIn(text, lineStart, match.start) + 1;
        match.offset = unitsIn(text, lineStart, match.start);
        const qsizetype end = match.start + match.length;
        // endLine adds the breaks inside the match. endOffset counts from the last break within
        // the match when there is one, and otherwise from the line's start: a match at offset 4
        // spanning 3 units with no marks ends at offset 7.
        const qsizetype lastBreak = text.lastIndexOf(u'\n', end - 1);
        match.endLine =
            line + int(QStringView(text).sliced(match.start, match.length).count(u'\n'));
        match.endOffset = lastBreak >= match.start ? unitsIn(text, lastBreak + 1, end)
                                                   : match.offset + unitsIn(text, match.start, end);
        describeLine(text, lineStart, match);
        if (replacement) {
            // Numbers past the last group, and groups that took no part, expand to nothing. Each
            // group's text is cut from the original page, not the folded one, and marks are
            // removed from the result.
            match.replacement = withoutMarks(replacement->expand([&page, &m](int n) {
                if (n > m.lastCapturedIndex() || m.capturedStart(n) < 0)
                    return QString();
                const qsizetype from = page.toOriginal(m.capturedStart(n));
                return page.original().mid(from, page.toOriginal(m.capturedEnd(n)) - from);
            }));
        }
        matches.push_back(std::move(match));
        // Cancellation is asked after every 1024th match, and the matches found so far are kept.
        if (matches.size() % 1024 == 0 && cancelled && cancelled())
            break;
    }
    // m is the engine result that ended the loop, so it tells whether the engine stopped by giving
    // up.
    if (gaveUp && Matcher::gaveUp(m))
        *gaveUp = true;
    return matches;
}

QByteArray fingerprintOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString byteSearchText(const QString& text, const FindOptions& options)
{
    // A regular expression, any folding or an empty text leaves the byte path out.
    if (text.isEmpty() || options.regularExpression || options.fold.any())
        return QString();
    QString beyondAscii;
    for (const QChar c : text) {
        // A break of any kind cannot be found within a single line.
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return QString();
        if (c.unicode() >= 0x80)
            beyondAscii += c;
    }
    // Letters of other scripts have cases the bytes cannot ignore.
    if (!options.caseSensitive &&
        (beyondAscii.toCaseFolded() != beyondAscii || beyondAscii.toUpper() != beyondAscii))
        return QString();
    return text;
}

PageMatches searchFile(const QString& path, const FolderServices& services, const Matcher& matcher,
                       const ReplacementTemplate* replacement, const QString& byteText)
{
    PageMatches page;
    page.path = path;
    const FolderServices::Read read = services.read(path);
    if (!read.failure.isEmpty()) {
        page.failure = read.failure;
        return page;
    }
    // The line-only path is taken only for a search without a replacement, since a replace needs
    // page positions and a fingerprint, and this path gives neither.
    if (!replacement && !byteText.isEmpty() && services.linesHolding) {
        if (const std::optional<FolderServices::Lines> lines =
                services.linesHolding(read.bytes, byteText, !matcher.options().caseSensitive)) {
            page.encoding = lines->encoding;
            for (const FolderServices::Line& line : lines->lines) {
                // Each line is searched alone, so column and offset fall within that line; start
                // and length are set to -1, since they would be line positions rather than page
                // ones, and the line number comes from the service.
                for (FolderMatch& match : findInPage(line.text, matcher, nullptr, nullptr)) {
                    match.start = match.length = -1;
                    match.line = match.endLine = line.number;
                    page.matches.push_back(std::move(match));
                }
            }
            return page;
        }
    }
    // Reached when there is a replacement, no byte text or no linesHolding, or when linesHolding
    // gave no answer: the page is decoded and searched whole.
    const FolderServices::Decoded decoded = services.decode(read.bytes);
    if (!decoded.failure.isEmpty()) {
        page.failure = decoded.failure;
        return page;
    }
    page.encoding = decoded.encoding;
    bool gaveUp = false;
    page.matches = findInPage(folderSearchText(decoded.text), matcher, replacement, &gaveUp);
    // Matches found before the engine gave up are kept, with the failure shown beside them.
    if (gaveUp)
        page.failure = QStringLiteral("検索が複雑すぎるため途中でやめました");
    // The fingerprint is of the raw bytes searched, and it is taken only when there is something
    // to replace; replaceInFile compares against it.
    if (replacement && !page.matches.empty())
        page.fingerprint = fingerprintOf(read.bytes);
    return page;
}

QString makeBackupFolder(const QString& base)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QDir dir(base);
    // Tries the stamp, then stamp-1 up to stamp-999, and takes the first name that is free and can
    // be made.
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? stamp : QStringLiteral("%1-%2").arg(stamp).arg(n);
        if (!dir.exists(name) && dir.mkpath(name))
            return dir.filePath(name);
    }
    return QString();
}

ReplaceOutcome replaceInFile(const PageMatches& page, const FolderServices& services,
                             const QString& backupFolder, ReplaceRun& run)
{
    ReplaceOutcome outcome;
    outcome.path = page.path;
    std::vector<FolderServices::Edit> edits;
    // Only checked matches become edits. When none is checked, the file is neither read nor
    // written, and the outcome has zero replaced and no reason.
    for (const FolderMatch& match : page.matches) {
        if (match.checked)
            edits.push_back({match.start, match.length, match.replacement});
    }
    if (edits.empty())
        return outcome;
    const FolderServices::Read read = services.read(page.path);
    if (!read.failure.isEmpty()) {
        outcome.skipped = read.failure;
        return outcome;
    }
    // The reread file must hash to the searched bytes, so that positions taken from the search
    // still point where they did.
    if (fingerprintOf(read.bytes) != page.fingerprint) {
        outcome.skipped = QStringLiteral("確認の後にファイルが変更されました");
        return outcome;
    }
    const FolderServices::Spliced spliced = services.splice(read.bytes, edits);
    if (!spliced.failure.isEmpty()) {
        outcome.skipped = spliced.failure;
        return outcome;
    }
    // The old bytes go to the copy before the file is written; a copy that cannot be written in
    // full stops this file.
    const QString copy = backupName(backupFolder, page.path);
    QFile file(copy);
    if (!QDir().mkpath(QFileInfo(copy).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(read.bytes) != read.bytes.size() || !file.flush()) {
        outcome.skipped = QStringLiteral("控えを保存できません");
        return outcome;
    }
    file.close();
    if (const std::optional<QString> failure = services.write(page.path, spliced.bytes)) {
        // After a failed write the copy is removed and the file is not recorded in run.
        QFile::remove(copy);
        outcome.skipped = *failure;
        return outcome;
    }
    // The hash of the written bytes lets the undo tell whether the file changed after the run.
    run.entries.push_back({page.path, copy, fingerprintOf(spliced.bytes)});
    outcome.replaced = int(edits.size());
    return outcome;
}

std::vector<ReplaceOutcome> undoReplaceRun(const ReplaceRun& run, const FolderServices& services)
{
    std::vector<ReplaceOutcome> refused;
    for (const ReplaceRun::Entry& entry : run.entries) {
        ReplaceOutcome outcome;
        outcome.path = entry.path;
        const FolderServices::Read now = services.read(entry.path);
        QFile copy(entry.copy);
        // A file is put back only when it reads, still hashes to what the run wrote and its copy
        // opens; the first check to fail gives the reason.
        if (!now.failure.isEmpty())
            outcome.skipped = now.failure;
        else if (fingerprintOf(now.bytes) != entry.written)
            outcome.skipped = QStringLiteral("置換の後にファイルが変更されました");
        else if (!copy.open(QIODevice::ReadOnly))
            outcome.skipped = QStringLiteral("控えが読めません");
        else if (const std::optional<QString> failure = services.write(entry.path, copy.readAll()))
            outcome.skipped = *failure;
        // Only files left as they are come back; a file put back leaves no outcome.
        if (!outcome.skipped.isEmpty())
            refused.push_back(outcome);
    }
    return refused;
}

} // namespace mh
