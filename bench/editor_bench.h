#pragma once

#include "stopwatch.h"

#include <QString>
#include <memory>
#include <optional>

class QPlainTextEdit;

namespace mh
{
class main;
}

namespace bench
{

// Edits in the journal a restore replays.
constexpr int kJournaledEdits = 10000;

// How often each measure runs on one page.
struct Repeats {
    int wholePage; // open, save and the whole-text commands
    int command;   // a key, a command or a mouse event, with the painting it causes
    int query;     // samples of the caret and selection queries
};

// The pieces a save is made of, each timed alone, to show where its time goes.
struct SaveParts {
    Timing rawText;     // the document's own text, U+2029 between lines
    Timing encodePage;  // encodeParagraphs: the bytes of the file, from the table
    Timing encode;      // one iconv call to code page 932 over the page with CR LF
    Timing encodeUtf8;  // encodeParagraphs to UTF-8: toUtf8, then the breaks in place
    Timing qtToUtf8;    // QString::toUtf8 of the document's own text, for comparison
    Timing write;       // the bytes to a file
    Timing writeSynced; // the same, then fdatasync
    Timing replace;     // replaceFile: a temporary file, written, synced, renamed over
};

// Every figure taken on one page. A floor is the least the platform can do
// for the same work, measured in the same run, in turn with the editor.
struct PageFigures {
    Timing open, openFloor;
    Timing save, saveFloor;
    Timing documentInfo, backgroundSoundCheck, plainTextPass;
    Timing typedCharacter, enter, directInsertion, wrap;
    Timing caretMove; // Down or Up, the caret panel following
    // With the line-number gutter shown; a screen scrolled with and without
    // it; turning it on, which lays the page out again for the new width.
    Timing typedCharacterGutter, caretMoveGutter, scroll, scrollGutter, lineNumbersOn;
    Timing tooltip, mouseMoveFloor;
    Timing click, clickFloor;
    Timing caretQuery, qtBlockNumber, shortSelText, qtSelectedText;
    Timing selectionSet, selectionJump, selectionJumpFloor;
    // Find and replace (find_bench.cpp).
    Timing findNext, findNextFloor, countAll, countFloor, replaceAll, replaceAllFloor;
    Timing typedWithBar;
    qint64 frequentMatches = 0;
    double searchFieldStallMs = 0; // the longest the window's thread was held per key
    double firstMatchMs = -1;      // from the first key to the first match selected; -1: none
    // The recovery journal: a key with it on (typedCharacter) and off, the
    // bytes an open makes the process write, and a restore of the page from
    // a journal of kJournaledEdits edits.
    Timing typedCharacterJournalOff;
    qint64 openWrittenBytes = -1;
    Timing restore;
    std::optional<SaveParts> saveParts;
    // The HTML check (check_bench.cpp).
    Timing htmlCheck, htmlCheckFloor;
    double checkStallMs = 0;
    qint64 checkProblems = 0;
    qint64 checkPeakBeforeKb = -1, checkPeakAfterKb = -1;
    // The longest the window's thread went without serving events during
    // one open and one save (event_stall.h); -1: not measured.
    double openStallMs = -1, saveStallMs = -1;
};

// The editor's main window and a bare text edit beside it, with every place
// that would wait for a person answered at once.
class EditorBench
{
public:
    EditorBench();
    ~EditorBench();
    EditorBench(const EditorBench&) = delete;
    EditorBench& operator=(const EditorBench&) = delete;

    // Measures everything on the page stored (in code page 932) at path; the
    // parts of a save too when asked. Scratch files go beside the page.
    PageFigures measurePage(const QString& path, const Repeats& repeats, bool withSaveParts);

private:
    void measureOpen(const QString& path, const Repeats& repeats, PageFigures& figures);
    void measureSave(const QString& path, const Repeats& repeats, PageFigures& figures);
    void measureStalls(const QString& path, PageFigures& figures);
    SaveParts measureSaveParts(const QString& path, const Repeats& repeats);
    void measureWholeText(const Repeats& repeats, PageFigures& figures);
    void measureMouse(const Repeats& repeats, PageFigures& figures);
    void measureJournalKeys(const Repeats& repeats, PageFigures& figures);
    void measureCommands(const Repeats& repeats, PageFigures& figures);
    void measureLineNumbers(const Repeats& repeats, PageFigures& figures);
    void measureQueries(const Repeats& repeats, PageFigures& figures);
    void measureJournal(const QString& path, const Repeats& repeats, PageFigures& figures);

    std::unique_ptr<mh::main> m_window;
    std::unique_ptr<QPlainTextEdit> m_floorEdit;
    QString m_chosenPath;
};

} // namespace bench
