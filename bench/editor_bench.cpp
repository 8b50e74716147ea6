#include "editor_bench.h"

#include "encodings/document_codec.h"
#include "files/file_io.h"

#include "check_bench.h"
#include "event_stall.h"
#include "find_bench.h"
#include "page_find.h"
#include "platform_floor.h"

#include "app/command_table.h"
#include "app/main_window.h"
#include "app/page_recovery.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "recovery/journal.h"
#include "recovery/journal_records.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/message_box.h"
#include "toolkit/user_folders.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <cstdio>
#include <unistd.h>

namespace bench
{

namespace
{
// Keeps the results of queries alive, so no call can be left out.
volatile qint64 g_sink = 0;

constexpr qint64 kTooltipSelectionBytes = 10 * 1024 * 1024;
constexpr int kShortSelection = 20;

void sendKey(QWidget* target, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void sendMouseMove(QWidget* viewport, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

void sendClick(QWidget* viewport, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global = viewport->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// Selects the first ten characters of a paragraph at or after the middle of
// the page: plain Japanese text with no tag characters in it.
void selectWordsToWrap(mh::Document& document)
{
    const mh::store::Snapshot page = document.page();
    const QString marker = QStringLiteral("<P>");
    mh::store::Position found = findInPage(page, marker, page.length() / 2);
    if (found < 0)
        found = findInPage(page, marker, 0);
    const mh::store::Position start = found < 0 ? 0 : found + marker.size();
    document.select(start, std::min(start + 10, page.length()));
}

// Qt's own caret queries, for comparison: on the bare edit, which holds the
// same page, its cursor mid-page with kShortSelection characters selected
// as the editor's is for its own queries.
void measureQtQueries(QPlainTextEdit& edit, const Repeats& repeats, PageFigures& figures)
{
    const int end = edit.document()->characterCount() - 1;
    QTextCursor cursor(edit.document());
    cursor.setPosition(end / 2);
    cursor.setPosition(qMin(end, end / 2 + kShortSelection), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    settle();
    const int batch = 200;
    figures.qtBlockNumber = measureBatched(
        repeats.query, batch, [&edit] { g_sink = g_sink + edit.textCursor().blockNumber(); });
    figures.qtSelectedText = measureBatched(repeats.query, batch, [&edit] {
        g_sink = g_sink + edit.textCursor().selectedText().size();
    });
}

// Bytes this process has handed to write() so far (all its threads).
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A journal such as an editor killed after kJournaledEdits edits would leave
// of the page: typing and deleting in a few places, as a person edits.
void leaveJournalOf(const QString& folder, const QString& path, const QString& text)
{
    using namespace mh::recovery;
    JournalHeader header;
    header.path = path;
    header.processId = 0x7ffffff0;
    QByteArray bytes =
        journalMagic() + encodeHeader(header) + encodeSnapshot(SnapshotKind::Base, text);
    qint64 length = text.size();
    qint64 caret = length / 3;
    for (int i = 0; i < kJournaledEdits; ++i) {
        if (i % 500 == 0)
            caret = (caret + length / 7) % qMax<qint64>(1, length);
        if (i % 10 == 9 && caret > 0) {
            bytes += encodeChange(--caret, 1, QString());
            --length;
        } else {
            bytes += encodeChange(caret++, 0, QStringLiteral("あ"));
            ++length;
        }
    }
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("bench.journal")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "mh_bench: cannot write the journal\n");
}

// Empties the editing area between samples as opening another page does:
// the journal is dropped first. Emptied while the journal records, the page
// would be an edit, and the journal would write the old page's base (the
// file read, checked and decoded again, then 100 MB written for 50 MB) on
// its worker while the next sample is timed.
void emptyPage(mh::main& window)
{
    mh::recovery::Journal* journal = window.recovery().journal();
    if (journal)
        journal->discard();
    window.freeSpace()->setText(QString());
    if (journal)
        journal->writeNow();
}

bool sameFile(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) &&
           first.readAll() == second.readAll();
}
} // namespace

EditorBench::EditorBench()
    : m_window(std::make_unique<mh::main>()), m_floorEdit(std::make_unique<QPlainTextEdit>())
{
    using namespace mh::toolkit;
    setFileDialogResponder([this](const FileRequest&, FileDialogKind) {
        return std::optional<QString>(m_chosenPath);
    });
    setMessageBoxResponder([](const QString&, int, const QString&) { return int(IDOK); });
    // A dialog the hook leaves open is closed as by its cancel button.
    setModalHook([](QDialog*) {});

    m_window->show();
    m_window->activateWindow();
    settle();
    // The bare edit is as large as the editing area, so both paint as much.
    m_floorEdit->resize(m_window->freeSpace()->size());
    setUpLikeTheEditingArea(*m_floorEdit);
    m_floorEdit->show();
    settle();
}

EditorBench::~EditorBench()
{
    using namespace mh::toolkit;
    m_window->document().setKas(QString());
    m_window->close();
    setFileDialogResponder(nullptr);
    setMessageBoxResponder(nullptr);
    setModalHook(nullptr);
}

PageFigures EditorBench::measurePage(const QString& path, const Repeats& repeats,
                                     bool withSaveParts)
{
    PageFigures figures;
    measureOpen(path, repeats, figures);
    measureSave(path, repeats, figures);
    measureStalls(path, figures);
    if (withSaveParts)
        figures.saveParts = measureSaveParts(path, repeats);
    measureJournal(path, repeats, figures);
    measureWholeText(repeats, figures);
    measureMouse(repeats, figures);
    measureQtQueries(*m_floorEdit, repeats, figures);
    // The bare edit has served; the commands run on the editor alone.
    m_floorEdit->clear();
    measureCommands(repeats, figures);
    measureQueries(repeats, figures);
    measureFind(*m_window, repeats, figures);
    measureCheck(*m_window, repeats, figures);
    emptyPage(*m_window);
    m_window->document().setKas(QString());
    settle();
    return figures;
}

void EditorBench::measureOpen(const QString& path, const Repeats& repeats, PageFigures& figures)
{
    m_chosenPath = path;
    const std::vector<Timing> open = measureInterleaved(
        repeats.wholePage,
        {
            {[this] { m_floorEdit->clear(); }, [this, &path] { floorOpen(*m_floorEdit, path); }},
            {[this] { emptyPage(*m_window); }, [this] { openAndWait(*m_window); }},
        });
    figures.openFloor = open[0];
    figures.open = open[1];
    if (!m_window->document().Kas().isEmpty())
        std::fprintf(stderr, "mh_bench: the editor did not open %s\n", qPrintable(path));
}

void EditorBench::measureSave(const QString& path, const Repeats& repeats, PageFigures& figures)
{
    const QString saved = path + QStringLiteral(".saved.htm");
    const QString floorSaved = path + QStringLiteral(".floor.htm");
    m_window->setTag(saved);
    const std::vector<Timing> save = measureInterleaved(
        repeats.wholePage,
        {
            {{}, [this, &floorSaved] { floorSave(*m_floorEdit, floorSaved); }},
            {{}, [this] { m_window->runCommand(mh::Command::Save, mh::Trigger::MenuItem); }},
        });
    figures.saveFloor = save[0];
    figures.save = save[1];
    // A page opened and saved unchanged must come back as the same file.
    if (!sameFile(path, saved))
        std::fprintf(stderr, "mh_bench: the saved page differs from %s\n", qPrintable(path));
    QFile::remove(saved);
    QFile::remove(floorSaved);
}

void EditorBench::measureStalls(const QString& path, PageFigures& figures)
{
    emptyPage(*m_window);
    m_window->document().setKas(QString());
    settle();
    m_chosenPath = path;
    mh::Document& document = m_window->document();
    figures.openStallMs = longestStallMs([this] { m_window->FileOpen(); },
                                         [&document] { return !document.isLoading(); });
    settle();
    const QString saved = path + QStringLiteral(".stall.htm");
    m_window->setTag(saved);
    figures.saveStallMs =
        longestStallMs([this] { m_window->runCommand(mh::Command::Save, mh::Trigger::MenuItem); },
                       [] { return true; });
    QFile::remove(saved);
    settle();
}

SaveParts EditorBench::measureSaveParts(const QString& path, const Repeats& repeats)
{
    mh::FreeSpace* fs = m_window->freeSpace();
    const mh::Document& document = m_window->document();
    const QString scratch = path + QStringLiteral(".part.htm");
    const QString text = fs->Text();
    const QString raw = document.page().text();
    const QByteArray bytes = encodeCodePage(text);
    SaveParts parts;
    const int samples = repeats.wholePage;
    parts.rawText =
        measure(samples, {{}, [&document] { g_sink = g_sink + document.page().text().size(); }});
    parts.encodePage = measure(
        samples, {{}, [&raw] { g_sink = g_sink + mh::encodeParagraphs(raw).bytes.size(); }});
    parts.encode =
        measure(samples, {{}, [&text] { g_sink = g_sink + encodeCodePage(text).size(); }});
    mh::PageFormat utf8;
    utf8.encoding = mh::TextEncoding::Utf8;
    parts.encodeUtf8 = measure(
        samples,
        {{}, [&raw, &utf8] { g_sink = g_sink + mh::encodeParagraphs(raw, utf8).bytes.size(); }});
    parts.qtToUtf8 = measure(samples, {{}, [&raw] { g_sink = g_sink + raw.toUtf8().size(); }});
    const std::vector<Timing> writes =
        measureInterleaved(samples, {
                                        {{}, [&] { writeBytes(scratch, bytes, false); }},
                                        {{}, [&] { writeBytes(scratch, bytes, true); }},
                                        {{}, [&] { mh::replaceFile(scratch, bytes); }},
                                    });
    parts.write = writes[0];
    parts.writeSynced = writes[1];
    parts.replace = writes[2];
    QFile::remove(scratch);
    return parts;
}

void EditorBench::measureWholeText(const Repeats& repeats, PageFigures& figures)
{
    // The floor's pass is the bare edit's, which holds the same page.
    QPlainTextEdit* floor = m_floorEdit.get();
    mh::main* window = m_window.get();
    const std::vector<Timing> whole = measureInterleaved(
        repeats.wholePage,
        {
            {{}, [floor] { g_sink = g_sink + floor->toPlainText().size(); }},
            {{},
             [window] { window->runCommand(mh::Command::DocumentInfo, mh::Trigger::MenuItem); }},
            {{},
             [window] { window->runCommand(mh::Command::BackgroundSound, mh::Trigger::MenuItem); }},
        });
    figures.plainTextPass = whole[0];
    figures.documentInfo = whole[1];
    figures.backgroundSoundCheck = whole[2];
}

void EditorBench::measureMouse(const Repeats& repeats, PageFigures& figures)
{
    // Ten megabytes of the page selected (all of a smaller page) in both
    // edits; then the pointer moves over the text with no button held.
    mh::FreeSpace* fs = m_window->freeSpace();
    const qint64 pageBytes = QFile(m_chosenPath).size();
    const int length = fs->textLength();
    const int selected = pageBytes <= kTooltipSelectionBytes
                             ? length
                             : int(qint64(length) * kTooltipSelectionBytes / pageBytes);
    fs->setSelStart(0);
    fs->setSelLength(selected);
    QTextCursor floorSelection(m_floorEdit->document());
    floorSelection.setPosition(qMin(selected, m_floorEdit->document()->characterCount() - 1),
                               QTextCursor::KeepAnchor);
    m_floorEdit->setTextCursor(floorSelection);
    settle();

    QWidget* viewport = fs->viewport();
    QWidget* floorViewport = m_floorEdit->viewport();
    const QPoint spots[] = {viewport->rect().center(), viewport->rect().center() + QPoint(7, 3)};
    int turn = 0;
    // Not in turn with the bare edit: its move walks every block of its page
    // and would leave the caches cold for the editor's.
    figures.tooltip =
        measure(repeats.command, {{}, [&] { sendMouseMove(viewport, spots[turn++ % 2]); }});
    figures.mouseMoveFloor =
        measure(repeats.command, {{}, [&] { sendMouseMove(floorViewport, spots[turn++ % 2]); }});

    const std::vector<Timing> clicks = measureInterleaved(
        repeats.command, {
                             {{}, [&] { sendClick(floorViewport, spots[turn % 2]); }},
                             {{}, [&] { sendClick(viewport, spots[turn++ % 2]); }},
                         });
    figures.clickFloor = clicks[0];
    figures.click = clicks[1];
}

// The typed key with the journal recording and with it off, in blocks that take
// turns, so a burst of load on the machine falls on both alike. Switching the
// journal on writes the page's base (the first change asks for it); that is
// waited for outside the timed keys. The journal is left off.
void EditorBench::measureJournalKeys(const Repeats& repeats, PageFigures& figures)
{
    mh::FreeSpace* fs = m_window->freeSpace();
    Task key{{}, [fs] { sendKey(fs, Qt::Key_A, QStringLiteral("a")); }};
    mh::recovery::Journal* journal = m_window->recovery().journal();
    if (!journal) {
        figures.typedCharacter = measure(repeats.command, key);
        return;
    }
    const QString base = m_window->document().page().text();
    mh::recovery::JournalHeader header;
    header.path = m_window->Tag();
    constexpr int kBlocks = 4;
    const int keys = qMax(1, repeats.command / kBlocks);
    std::vector<Timing> on;
    std::vector<Timing> off;
    for (int block = 0; block < 2 * kBlocks; ++block) {
        const bool recording = (block % 4 == 0 || block % 4 == 3);
        journal->writeNow();
        journal->discard();
        if (recording) {
            journal->startFromFile(header, [base] { return std::optional<QString>(base); });
            sendKey(fs, Qt::Key_A, QStringLiteral("a"));
            journal->writeNow();
            // The base just written would otherwise be flushed to the disk
            // during the timed keys; a session writes it once.
            ::sync();
        }
        (recording ? on : off).push_back(measure(keys, key));
    }
    journal->writeNow();
    journal->discard();
    figures.typedCharacter = combine(on);
    figures.typedCharacterJournalOff = combine(off);
}

void EditorBench::measureCommands(const Repeats& repeats, PageFigures& figures)
{
    mh::FreeSpace* fs = m_window->freeSpace();
    mh::Document* document = &m_window->document();
    mh::main* window = m_window.get();
    fs->setFocus();
    fs->setSelStart(fs->textLength() / 2);
    settle();

    auto command = [window](mh::Command c) {
        return [window, c] { window->runCommand(c, mh::Trigger::MenuItem); };
    };
    measureJournalKeys(repeats, figures);
    bool down = false;
    figures.caretMove =
        measure(repeats.command, {{}, [fs, &down] {
                                      down = !down;
                                      sendKey(fs, down ? Qt::Key_Down : Qt::Key_Up, QString());
                                  }});
    figures.enter =
        measure(repeats.command, {{}, [fs] { sendKey(fs, Qt::Key_Return, QStringLiteral("\r")); }});
    figures.directInsertion = measure(repeats.command, {{}, command(mh::Command::HorizontalRule)});
    figures.wrap = measure(repeats.command, {[document] { selectWordsToWrap(*document); },
                                             command(mh::Command::Bold)});
    measureLineNumbers(repeats, figures);
}

void EditorBench::measureLineNumbers(const Repeats& repeats, PageFigures& figures)
{
    mh::FreeSpace* fs = m_window->freeSpace();
    fs->setSelStart(fs->textLength() / 2);
    settle();
    bool forward = false;
    const auto screenKey = [fs, &forward] {
        forward = !forward;
        sendKey(fs, forward ? Qt::Key_PageDown : Qt::Key_PageUp, QString());
    };
    figures.lineNumbersOn =
        measure(qMin(repeats.command, 5), {[fs] {
                                               fs->setLineNumbersShown(false);
                                               settle();
                                           },
                                           [fs] { fs->setLineNumbersShown(true); }});
    // With the gutter's margin in place in both, so the page is not laid out
    // again between turns: only the numbers' painting differs.
    QWidget* gutter = fs->lineNumberGutter();
    const std::vector<Timing> scrolls = measureInterleaved(repeats.command, {{[gutter] {
                                                                                  gutter->hide();
                                                                                  settle();
                                                                              },
                                                                              screenKey},
                                                                             {[gutter] {
                                                                                  gutter->show();
                                                                                  settle();
                                                                              },
                                                                              screenKey}});
    figures.scroll = scrolls[0];
    figures.scrollGutter = scrolls[1];
    figures.typedCharacterGutter =
        measure(repeats.command, {{}, [fs] { sendKey(fs, Qt::Key_A, QStringLiteral("a")); }});
    bool down = false;
    figures.caretMoveGutter =
        measure(repeats.command, {{}, [fs, &down] {
                                      down = !down;
                                      sendKey(fs, down ? Qt::Key_Down : Qt::Key_Up, QString());
                                  }});
    fs->setLineNumbersShown(false);
    settle();
}

void EditorBench::measureQueries(const Repeats& repeats, PageFigures& figures)
{
    mh::FreeSpace* fs = m_window->freeSpace();
    const int length = fs->textLength();
    const int middle = length / 2;
    fs->setSelStart(middle);
    fs->setSelLength(kShortSelection);
    settle();
    const int batch = 200;
    figures.caretQuery = measureBatched(
        repeats.query, batch, [fs] { g_sink = g_sink + fs->SelStart() + fs->SelLength(); });
    figures.shortSelText =
        measureBatched(repeats.query, batch, [fs] { g_sink = g_sink + fs->SelText().size(); });

    // A selection set a few lines from the caret, as commands set them, then
    // one set across the page, which scrolls the view each time.
    bool toggle = false;
    auto selectAlternately = [fs, &toggle](int first, int second) {
        return [fs, &toggle, first, second] {
            toggle = !toggle;
            fs->setSelStart(toggle ? first : second);
            fs->setSelLength(kShortSelection);
        };
    };
    const int lineAway = qMin(length, middle + 120);
    figures.selectionSet =
        measureBatched(repeats.query, batch, selectAlternately(middle, lineAway));
    const int near = length / 3;
    const int far = length - length / 4;
    figures.selectionJump = measureBatched(repeats.query, batch, selectAlternately(near, far));

    // The same two selections through the page interface, their page
    // positions known beforehand.
    mh::Document& document = m_window->document();
    fs->setSelStart(near);
    const mh::store::Position nearPage = document.caret();
    fs->setSelStart(far);
    const mh::store::Position farPage = document.caret();
    const mh::store::Position end = document.page().length();
    figures.selectionJumpFloor = measureBatched(repeats.query, batch, [&] {
        toggle = !toggle;
        const mh::store::Position at = toggle ? nearPage : farPage;
        document.select(at, std::min(end, at + kShortSelection));
    });
    settle();
}

void EditorBench::measureJournal(const QString& path, const Repeats& repeats, PageFigures& figures)
{
    using namespace mh::toolkit;
    mh::recovery::Journal* journal = m_window->recovery().journal();
    if (!journal)
        return;
    // What an open writes: the journal's header, never the page.
    m_chosenPath = path;
    settle();
    journal->writeNow();
    const qint64 before = bytesWritten();
    openAndWait(*m_window);
    settle();
    journal->writeNow();
    figures.openWrittenBytes = bytesWritten() - before;

    // A restore of the page from kJournaledEdits edits, answered with
    // 復元する: find, replay, and the page in the editing area.
    const QString folder = stateFolder(QStringLiteral("recovery"));
    const QString text = m_window->document().page().text();
    setModalHook([](QDialog* form) {
        if (auto* restore = form->findChild<QPushButton*>(QStringLiteral("cmdRestore")))
            restore->click();
    });
    figures.restore = measure(repeats.wholePage, {[&] { leaveJournalOf(folder, path, text); },
                                                  [this] { m_window->recovery().ask(); }});
    setModalHook([](QDialog*) {});
    openAndWait(*m_window);
    settle();
}

} // namespace bench
