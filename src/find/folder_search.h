#pragma once

#include "find/matcher.h"
#include "find/replacement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace mh
{

// What searching and replacing across a folder needs of reading and writing
// files, handed in by the application: find does not read encodings itself.
struct FolderServices {
    struct Read {
        QByteArray bytes;
        QString failure; // in Japanese; empty when the bytes were read
    };
    struct Decoded {
        QString text;     // the page: lines joined by CR LF
        QString encoding; // its name, for the list
        QString failure;
    };
    struct Edit {
        qsizetype start = 0; // in the page text
        qsizetype length = 0;
        QString text; // line breaks as '\n'
    };
    struct Spliced {
        QByteArray bytes;
        QString failure;
    };
    // The lines of a page that hold a plain text, found in the file's
    // bytes without reading the rest; nothing when the page must be read
    // whole (an encoding or a page this cannot answer for: a guessed
    // encoding, bytes that do not read, a text that has other byte forms).
    struct Line {
        int number = 1; // from 1
        QString text;   // without its line break
    };
    struct Lines {
        QString encoding;
        std::vector<Line> lines;
    };
    std::function<std::optional<Lines>(const QByteArray& bytes, const QString& text,
                                       bool ignoreAsciiCase)>
        linesHolding;
    std::function<Read(const QString& path)> read;
    std::function<Decoded(const QByteArray& bytes)> decode;
    // The file's bytes with the edits put in, every other byte kept.
    std::function<Spliced(const QByteArray& bytes, const std::vector<Edit>& edits)> splice;
    // Replaces the file as a whole; the reason on failure.
    std::function<std::optional<QString>(const QString& path, const QByteArray& bytes)> write;
};

// "*.htm;*.html" as patterns: split at ';', ',' and spaces, empty ones left out.
QStringList filePatterns(const QString& text);

// The files of folder whose names match one of the patterns in any letter
// case, in its subfolders too when asked, sorted by path; cancelled is asked
// now and then.
QStringList folderPages(const QString& folder, const QStringList& patterns, bool subfolders,
                        const std::function<bool()>& cancelled = {});

// A page's text as the search reads it: each CR LF is '\n' followed by a
// mark that folding leaves out, so positions stay those of the page.
QString folderSearchText(const QString& pageText);

// One match in a page. Positions are the searched text's; line and column
// count from 1, the column in characters (a surrogate pair is one).
struct FolderMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    int line = 1;
    int column = 1;
    // The match's ends as line (from 1) and code units from the line's start,
    // marks left out: where the editor's caret goes.
    qsizetype offset = 0;
    int endLine = 1;
    qsizetype endOffset = 0;
    // The line (shortened around the match when long) and the match in it.
    QString lineText;
    qsizetype markStart = 0;
    qsizetype markLength = 0;
    // The text that takes the match's place (with a replacement), breaks '\n'.
    QString replacement;
    bool checked = true;
};

// Every match of matcher in searchText (see folderSearchText), with its
// replacement when one is given. gaveUp is set when the engine gave up.
std::vector<FolderMatch> findInPage(const QString& searchText, const Matcher& matcher,
                                    const ReplacementTemplate* replacement, bool* gaveUp,
                                    const std::function<bool()>& cancelled = {});

// A searched file: its matches, or why it could not be read.
struct PageMatches {
    QString path;
    QString encoding;
    QString failure;
    bool openPage = false;  // searched in the editor, not on disk
    QByteArray fingerprint; // of the bytes searched, when replacing
    std::vector<FolderMatch> matches;
};

// The text of a search that the bytes of a page can answer (see
// FolderServices::linesHolding): plain, one line, nothing folded, and letter
// case ignored only where it is ASCII's; empty for any other.
QString byteSearchText(const QString& text, const FindOptions& options);

// Reads, decodes and searches one file; the fingerprint is taken when a
// replacement is given. Without one, a search with a byteSearchText reads
// only the lines that hold it where the services can, and its matches then
// have no page positions (start and length), only lines and offsets.
PageMatches searchFile(const QString& path, const FolderServices& services, const Matcher& matcher,
                       const ReplacementTemplate* replacement, const QString& byteText = {});

QByteArray fingerprintOf(const QByteArray& bytes);

// What the replace did to one file.
struct ReplaceOutcome {
    QString path;
    int replaced = 0;
    QString skipped; // why it was not written; empty when it was
};

// The run's record, for taking it back: per file written, its copy and the
// fingerprint of what was written.
struct ReplaceRun {
    QString backupFolder;
    struct Entry {
        QString path;
        QString copy;
        QByteArray written;
    };
    std::vector<Entry> entries;
};

// Writes the checked replacements of one file: read again, refused when it
// changed since it was searched, spliced, its old bytes copied into
// backupFolder, written. Records the file in run when written.
ReplaceOutcome replaceInFile(const PageMatches& page, const FolderServices& services,
                             const QString& backupFolder, ReplaceRun& run);

// A new dated folder for a run's copies under base; empty when it cannot be made.
QString makeBackupFolder(const QString& base);

// Puts every file of the run back from its copy, but a file changed since
// the run: those are left as they are and returned with why.
std::vector<ReplaceOutcome> undoReplaceRun(const ReplaceRun& run, const FolderServices& services);

} // namespace mh
