#pragma once

#include "find/folder_search.h"

#include <QFuture>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace mh
{

class Document;
class FolderResults;

// The panel at the bottom of the window that finds and replaces across a
// folder: the search and replacement texts, the folder, the file patterns,
// subfolders and the find bar's switches, and the list of what was found.
// Searching and writing run off the window's thread, a file at a time, with
// progress in the summary; Escape cancels them, and otherwise closes the
// panel. The page open in the editor is searched and replaced in the editor
// (one undo step), never on disk. Reading and writing files come in as
// services; opening a file as the page comes in as openFile.
class FolderPanel final : public QWidget
{
    Q_OBJECT
public:
    using OpenFile = std::function<bool(const QString& path)>;
    FolderPanel(Document& document, FolderServices services, OpenFile openFile,
                QWidget* parent = nullptr);
    ~FolderPanel() override;

    QSize sizeHint() const override;

    // Ctrl+Shift+F: shows the panel with the page's folder, the focus in the
    // search field.
    void openPanel();
    void closePanel();

    // The searches and writes as the buttons start them.
    void search();
    void preview();
    void execute();
    void undo();
    void cancel();

    bool isRunning() const { return m_running; }
    // Waits for the work under way and takes its reports (tests, bench).
    void waitForWork();

    QString folder() const;
    QStringList patterns() const;
    bool subfolders() const;
    FolderResults* results() const { return m_results; }
    QTreeView* list() const { return m_list; }
    QString summary() const;
    // A button of another feature that works on the same folder and files
    // (a link check over the folder), placed in the panel's button row.
    void addFolderButton(QAbstractButton* button);

signals:
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Progress;
    void start(bool withReplacement);
    void searchReport(int generation, std::vector<PageMatches> pages, int done, int total,
                      bool finished);
    void replaceReport(int generation, std::vector<ReplaceOutcome> outcomes, ReplaceRun run,
                       int done, int total, bool finished);
    // Replaces the open page's checked matches in the editor as one step.
    ReplaceOutcome replaceOpenPage(const PageMatches& page);
    void activate(int row);
    void openAt(const QString& path, const FolderMatch& match);
    void showCounts(const QString& lead = QString());
    void updateButtons();
    void saveFields() const;
    FindOptions options() const;

    Document& m_document;
    FolderServices m_services;
    OpenFile m_openFile;
    QLineEdit* m_search;
    QLineEdit* m_replace;
    QLineEdit* m_folder;
    QLineEdit* m_patterns;
    QCheckBox* m_subfolders;
    QCheckBox* m_case;
    QCheckBox* m_word;
    QCheckBox* m_regex;
    QCheckBox* m_width;
    QCheckBox* m_kana;
    QPushButton* m_find;
    QPushButton* m_preview;
    QPushButton* m_execute;
    QPushButton* m_undo;
    QToolButton* m_close;
    QHBoxLayout* m_buttons;
    QLabel* m_summary;
    QTreeView* m_list;
    FolderResults* m_results;

    int m_generation = 0;
    bool m_running = false;
    bool m_replacing = false;
    bool m_fieldsLoaded = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QFuture<void> m_work;
    ReplaceRun m_lastRun;
    int m_replaced = 0;
    int m_replacedFiles = 0;
    std::vector<ReplaceOutcome> m_skipped;
};

} // namespace mh
