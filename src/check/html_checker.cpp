/*
 * Runs checks on a worker pool, shows their results in the CheckPanel and moves the caret among
 * the problems. checkWith starts a run with a new generation and a fresh stop flag. checked keeps
 * a result only while its generation is still the current one, then fills the panel's model and
 * opens the panel. Cancelling raises the generation and the flag, so a late result is dropped.
 * next and previous search the page-ordered list around the caret, while a list over several files
 * is stepped row by row.
 */
#include "check/html_checker.h"

#include "check/check_panel.h"
#include "check/problem_list.h"
#include "editor/document.h"
#include "editor/free_space.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QShortcut>
#include <QThreadPool>
#include <QTreeView>
#include <QtConcurrent>
#include <algorithm>

namespace mh
{

namespace
{
// The status shows progress only once a run has lasted this long; the timer ticks every 250 ms.
constexpr int kProgressDelayMs = 300;
const QString kCancelled = QStringLiteral("検査を取り消しました");
const QString kNoProblems = QStringLiteral("問題は見つかりませんでした");
const QString kNothingToVisit = QStringLiteral("問題はありません");
const QString kWrappedToTop = QStringLiteral("ページの先頭に戻りました");
const QString kWrappedToBottom = QStringLiteral("ページの末尾に戻りました");

const QString kTooDeep =
    QStringLiteral("要素の入れ子が %1 段を超えるため、このページは検査できません").arg(kMaxNesting);

// The threads tidy runs on: its recursion on a deeply nested page needs far
// more stack than a thread gets by default. A cancelled check may still be
// running when the next starts, so there are a few.
QThreadPool* checkThreads()
{
    // Built once on first use; the stack size is set before the pool starts any thread.
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setStackSize(kCheckStackBytes);
        threads->setMaxThreadCount(4);
        return threads;
    }();
    return pool;
}

QString foundText(const CheckResult& result)
{
    // A truncated result names the cap rather than its count, which then equals the cap.
    if (result.truncated)
        return QStringLiteral("問題が %1 件を超えたため、最初の %1 件を示します").arg(kMaxProblems);
    return QStringLiteral("問題が %1 件見つかりました").arg(result.problems.size());
}
} // namespace

HtmlChecker::HtmlChecker(Document& document, CheckPanel* panel)
    : QObject(panel), m_document(document), m_panel(panel),
      m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), document.window()))
{
    connect(&m_watcher, &QFutureWatcher<CheckResult>::finished, this, &HtmlChecker::checked);
    m_progress.setInterval(250);
    connect(&m_progress, &QTimer::timeout, this, &HtmlChecker::showProgress);
    // Escape cancels only while a check runs; otherwise it stays the focused
    // control's own key.
    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &HtmlChecker::cancel);
    // A result for a text that has since changed would point at wrong places.
    connect(document.freeSpace(), &FreeSpace::Change, this, [this] {
        if (m_running)
            cancel();
    });
    connect(m_panel, &CheckPanel::rowActivated, this, &HtmlChecker::goToProblem);
    connect(m_panel, &CheckPanel::closed, this, [this] { m_document.freeSpace()->setFocus(); });
}

HtmlChecker::~HtmlChecker()
{
    // Waits even for a run already cancelled, since tidy cannot be stopped once it runs.
    m_watcher.waitForFinished();
}

const std::vector<Problem>& HtmlChecker::problems() const
{
    // The list lives in the panel's model; the checker keeps no copy.
    return m_panel->problems()->problems();
}

void HtmlChecker::check()
{
    // The page as it stands, read on the worker from a snapshot of its store.
    checkWith(
        [snapshot = m_document.page()](const std::function<bool()>&) {
            // Tidy reads lines joined by LF; the page has U+2029 between them.
            QString lines = snapshot.text();
            lines.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            return checkHtml(lines);
        },
        QStringLiteral("HTMLを検査しています"));
}

void HtmlChecker::setOpenFile(std::function<bool(const QString&)> openFile)
{
    m_openFile = std::move(openFile);
}

void HtmlChecker::checkWith(Work work, const QString& running)
{
    // The previous run's own flag is raised, so work still going can stop between steps; the new
    // run gets a fresh flag that this never reaches.
    if (m_stopped)
        *m_stopped = true;
    m_stopped = std::make_shared<std::atomic<bool>>(false);
    ++m_generation;
    m_running = true;
    m_runningText = running;
    m_escape->setEnabled(true);
    m_clock.start();
    m_progress.start();
    m_watcher.setFuture(
        QtConcurrent::run(checkThreads(), [work = std::move(work), stopped = m_stopped] {
            // The lambda holds its own share of the flag, which stays alive after a newer run
            // replaces m_stopped.
            return work([&stopped] { return bool(*stopped); });
        }));
    // Noted with the run the watcher now follows; checked compares it with m_generation.
    m_watcherGeneration = m_generation;
}

void HtmlChecker::checked()
{
    if (!m_running || m_watcherGeneration != m_generation)
        return; // cancelled, or a newer check is on its way
    // Taken, not copied: a large page's problems are many.
    CheckResult result = m_watcher.future().takeResult();
    m_watcher.setFuture(QFuture<CheckResult>());
    // A summary the work wrote itself wins, then the depth refusal, then the no-problems text,
    // then the count.
    const QString text = !result.summary.isEmpty() ? result.summary
                         : result.tooDeep          ? kTooDeep
                         : result.problems.empty() ? kNoProblems
                                                   : foundText(result);
    m_panel->problems()->setProblems(std::move(result.problems));
    // The new list from its top (and only its first rows listed).
    m_panel->list()->scrollToTop();
    // No row is current in the new list, so the next F8 starts from the caret.
    m_currentRow = -1;
    m_panel->setSummary(text);
    stop(text);
    m_panel->openPanel();
    emit finished();
}

void HtmlChecker::showProgress()
{
    const qint64 elapsed = m_clock.elapsed();
    // The seconds are whole and rounded down: at 1.8 s the status shows 1.
    if (elapsed >= kProgressDelayMs)
        m_document.setStatusText(QStringLiteral("%1… %2 秒 (Esc で取り消します)")
                                     .arg(m_runningText)
                                     .arg(elapsed / 1000));
}

void HtmlChecker::cancel()
{
    if (!m_running)
        return;
    ++m_generation;
    *m_stopped = true;
    stop(kCancelled);
    // finished is emitted on cancel too, so waitForCheck returns.
    emit finished();
}

void HtmlChecker::stop(const QString& status)
{
    m_running = false;
    m_escape->setEnabled(false);
    m_progress.stop();
    m_document.setStatusText(status);
}

void HtmlChecker::waitForCheck()
{
    if (!m_running)
        return;
    // The loop runs the window's events until finished, which comes from checked or from cancel.
    QEventLoop loop;
    connect(this, &HtmlChecker::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void HtmlChecker::goToProblem(int row)
{
    // A row outside the list does nothing.
    if (row < 0 || std::size_t(row) >= problems().size())
        return;
    const Problem problem = problems()[std::size_t(row)];
    // A problem in another file opens that file first, unless it is already the page; canonical
    // paths match different spellings of one file. It stops if no opener is set, the document is
    // busy, the unsaved page is kept, or the open fails.
    if (!problem.path.isEmpty() &&
        (m_document.Tag().isEmpty() || QFileInfo(problem.path).canonicalFilePath() !=
                                           QFileInfo(m_document.Tag()).canonicalFilePath())) {
        if (!m_openFile || m_document.isBusy() || !m_document.QueryUnload() ||
            !m_openFile(problem.path))
            return;
    }
    // The page may have lost lines since the check: the last one is taken,
    // and a place past a line's end is its end.
    const std::int64_t line =
        std::clamp<std::int64_t>(problem.line - 1, 0, m_document.lineCount() - 1);
    const store::Position offset =
        std::clamp<store::Position>(problem.offset, 0, m_document.lineLength(line));
    m_document.setCaret(m_document.lineStart(line) + offset);
    m_document.freeSpace()->setFocus();
    // Set only after the caret has moved, so jump can tell whether the caret still sits on this
    // problem.
    m_currentRow = row;
    m_panel->markRow(row);
    m_document.setStatusText(problem.message);
}

void HtmlChecker::next()
{
    jump(true);
}

void HtmlChecker::previous()
{
    jump(false);
}

void HtmlChecker::jump(bool forward)
{
    const std::vector<Problem>& all = problems();
    if (all.empty()) {
        m_document.setStatusText(kNothingToVisit);
        return;
    }
    // A path on the first problem means a list in file order, where the caret cannot be searched
    // for.
    if (!all.front().path.isEmpty()) {
        stepRow(forward);
        return;
    }
    const store::Position caret = m_document.caret();
    const std::int64_t line = m_document.lineOf(caret);
    // here is (line from 1, UTF-16 offset), the same pair place() gives. The pairs compare line
    // first.
    const std::pair<int, int> here{int(line + 1), int(caret - m_document.lineStart(line))};
    const auto place = [](const Problem& problem) {
        return std::pair<int, int>{problem.line, problem.offset};
    };
    int row = -1;
    bool wrapped = false;
    if (m_currentRow >= 0 && std::size_t(m_currentRow) < all.size() &&
        place(all[std::size_t(m_currentRow)]) == here) {
        // Still on the problem last shown: step through those sharing its place.
        row = m_currentRow + (forward ? 1 : -1);
        wrapped = row < 0 || std::size_t(row) >= all.size();
        if (wrapped)
            row = forward ? 0 : int(all.size()) - 1;
    } else if (forward) {
        // The first problem strictly after the caret. With the caret at (3,5) and problems at
        // (3,5) and (4,0), it picks (4,0).
        const auto it = std::upper_bound(
            all.begin(), all.end(), here,
            [&place](const std::pair<int, int>& at, const Problem& p) { return at < place(p); });
        wrapped = it == all.end();
        row = wrapped ? 0 : int(it - all.begin());
    } else {
        // The last problem strictly before the caret: the one before the first that is not less
        // than it.
        const auto it = std::lower_bound(
            all.begin(), all.end(), here,
            [&place](const Problem& p, const std::pair<int, int>& at) { return place(p) < at; });
        wrapped = it == all.begin();
        row = wrapped ? int(all.size()) - 1 : int(it - all.begin()) - 1;
    }
    // Links not checked are listed, not visited.
    for (std::size_t passed = 0; all[std::size_t(row)].kind == Problem::Kind::Unchecked; ++passed) {
        // Once every row has been passed, all are unchecked links.
        if (passed == all.size()) {
            m_document.setStatusText(kNothingToVisit);
            return;
        }
        row += forward ? 1 : -1;
        if (row < 0 || std::size_t(row) >= all.size()) {
            row = forward ? 0 : int(all.size()) - 1;
            wrapped = true;
        }
    }
    goToProblem(row);
    // goToProblem has set the problem's message; the wrap notice replaces it.
    if (wrapped)
        m_document.setStatusText(forward ? kWrappedToTop : kWrappedToBottom);
}

void HtmlChecker::stepRow(bool forward)
{
    const std::vector<Problem>& all = problems();
    const int count = int(all.size());
    int row = m_currentRow;
    bool wrapped = false;
    // At most count steps, so a list of only unchecked links ends in the nothing-to-visit message.
    for (int passed = 0; passed < count; ++passed) {
        // With no current row, the first step takes the first (or last) row and is not a wrap.
        if (row < 0 || row >= count) {
            row = forward ? 0 : count - 1;
        } else {
            row += forward ? 1 : -1;
            if (row < 0 || row >= count) {
                row = forward ? 0 : count - 1;
                wrapped = true;
            }
        }
        if (all[std::size_t(row)].kind == Problem::Kind::Unchecked)
            continue;
        goToProblem(row);
        // The notice is given only if the caret really moved, since opening another file can be
        // refused.
        if (wrapped && m_currentRow == row)
            m_document.setStatusText(forward ? QStringLiteral("一覧の先頭に戻りました")
                                             : QStringLiteral("一覧の末尾に戻りました"));
        return;
    }
    m_document.setStatusText(kNothingToVisit);
}

} // namespace mh
