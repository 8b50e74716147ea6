#pragma once

#include "peak_memory.h"
#include "sample_page.h"

#include <QList>
#include <QString>
#include <optional>

namespace bench
{

struct BenchOptions {
    QList<qint64> pageBytes;       // the sizes of the sample pages
    QString markdownPath;          // where to write the report too ("" for nowhere)
    std::optional<Opener> peakFor; // set in the separate memory process
    QString peakPage;
    // With --large: only the one-run table of these sizes.
    QList<qint64> largeBytes;
    bool checkOnly = false; // --check: only the HTML check's table
    bool oneLine = false;   // the large pages without their line breaks
    // --utf8: the large pages (or the page written) in UTF-8, sized in its bytes.
    PageEncoding encoding = PageEncoding::CodePage932;
    // --write-page: only write the sample page of the first size there.
    QString writePagePath;
    // Set in the separate process of a large run: who opens, and the page.
    std::optional<Opener> largeRunFor;
};

// Reads the command line. On a mistake, prints why and returns nothing.
std::optional<BenchOptions> parseOptions(const QStringList& arguments);

// "1 KB", "50 MB" and the like.
QString sizeName(qint64 bytes);

} // namespace bench
