#pragma once

#include "sample_page.h"

#include <QList>
#include <QString>

namespace bench
{

// One run on a page too large to repeat: each figure taken once, in a fresh
// process of this program, so that neither what came before nor the other
// opener's page counts in its memory. CPU counts user and system time.
struct LargeRun {
    double openMs = -1, openCpuMs = -1;
    double keyMs = -1;     // a typed character mid-page, with its painting
    double moveMs = -1;    // the caret one line down, with its painting
    double commentMs = -1; // "<!--" typed at the top of the page, with its painting
    double screenMs = -1;  // a screen down or up (Page Down, Page Up), with its painting
    double partnerMs = -1; // the tag pair found at a tag mid-page (editor only)
    double saveMs = -1, saveCpuMs = -1;
    qint64 peakKb = -1; // after opening, typing and saving
    // The longest the thread went without serving events during the open and
    // the save (event_stall.h).
    double openStallMs = -1, saveStallMs = -1;
    // The longest stall while hostile patterns are searched, counted and
    // replaced (find_bench.h; editor only).
    double findStallMs = -1;
};

struct LargeResult {
    qint64 bytes = 0;
    LargeRun editor;
    LargeRun floor;
};

// The separate process's side: opens the page with the editor's window
// (FileOpen, savCmd) or a bare text edit (the floor's open and save, in the
// page's encoding), prints the figures on one line and returns the exit code.
int reportLargeRun(bool editor, const QString& path, PageEncoding encoding);

// Writes the sample page of that size, in that encoding, with one CR LF at
// the end; with oneLine, without its other line breaks.
bool writeLargePage(const QString& path, qint64 bytes, bool oneLine, PageEncoding encoding);

// Writes each sample page, runs both openers on it and returns the figures.
// With oneLine, each page is the sample page without its line breaks.
QList<LargeResult> measureLargePages(const QList<qint64>& sizes, const QString& folder,
                                     bool oneLine, PageEncoding encoding);

// The table of the large runs, each size against the smallest for keys and
// against the floor for open, save and memory.
QString largeReport(const QList<LargeResult>& results, bool oneLine, PageEncoding encoding);

} // namespace bench
