#pragma once

#include "check/html_check.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class QShortcut;

namespace mh
{

class CheckPanel;
class Document;

// Runs the HTML check on the page and walks its problems. Tidy reads a
// snapshot of the page off the window's thread. Tidy cannot be stopped once it runs: cancelling
// (Escape, or an edit of the page) raises the generation, and a result of an older one is dropped
// when it arrives.
class HtmlChecker final : public QObject
{
    Q_OBJECT
public:
    HtmlChecker(Document& document, CheckPanel* panel);
    ~HtmlChecker() override;

    // F7.
    void check();
    // Another check that fills the same panel: work runs on a worker and
    // gives the problems in page order (or, over several files, in file
    // order); running names it on the status bar while it runs
    // ("リンクを検査しています"). work may ask cancelled between steps.
    using Work = std::function<CheckResult(const std::function<bool()>& cancelled)>;
    void checkWith(Work work, const QString& running);
    // Opens another file as the page, for a problem in it (after the
    // unsaved-changes question); returns whether it did.
    void setOpenFile(std::function<bool(const QString& path)> openFile);
    // F8 and Shift+F8: the first problem after (before) the caret, wrapping
    // around the page; over several files, the next (previous) row.
    // Links listed as not checked are passed over.
    void next();
    void previous();
    // Moves the caret to the problem's place and gives the editing area the
    // focus; a problem in another file opens that file first.
    void goToProblem(int row);
    void cancel();

    bool isRunning() const { return m_running; }
    CheckPanel* panel() const { return m_panel; }
    const std::vector<Problem>& problems() const;
    // For tests and the benchmark: waits until the check under way is done
    // and reported, letting the window's events run meanwhile.
    void waitForCheck();

signals:
    void finished();

private:
    void checked();
    void showProgress();
    void stop(const QString& status);
    void jump(bool forward);
    // F8 over problems of several files: row by row from the current one.
    void stepRow(bool forward);

    Document& m_document;
    CheckPanel* m_panel;
    QFutureWatcher<CheckResult> m_watcher;
    int m_generation = 0;
    // The generation the watched check was started for.
    int m_watcherGeneration = -1;
    bool m_running = false;
    // The problem the caret was last taken to.
    int m_currentRow = -1;
    QString m_runningText;
    std::function<bool(const QString&)> m_openFile;
    // Raised to stop the check under way; each check has its own.
    std::shared_ptr<std::atomic<bool>> m_stopped;
    QElapsedTimer m_clock;
    QTimer m_progress;
    QShortcut* m_escape;
};

} // namespace mh
