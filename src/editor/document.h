#pragma once

#include "editor/page_format.h"
#include "editor/text_store.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace mh
{

class FreeSpace;

// The page being edited and its state: the modified marker Kas ("" clean,
// "*" changed, or the code of the last key typed), the current path (the
// window's Tag), the status text and the format its file is written in. The
// status bar's labels only show this state; commands receive this object
// rather than the main window, so they depend only on what they work on.
class Document final : public QObject
{
    Q_OBJECT
public:
    // Follows the editing area: a key sets the marker to its code, a change
    // to the text sets it to "*", and Enter puts "<BR>" before the break.
    Document(QWidget* window, FreeSpace* freeSpace);

    QWidget* window() const { return m_window; }
    FreeSpace* freeSpace() const { return m_freeSpace; }

    // The page's text as it stands: an immutable snapshot any thread may
    // read while the user goes on typing. Lines are separated by U+2029,
    // held characters are as held, positions are the page's own. Every
    // reader of the whole page takes it here.
    store::Snapshot page() const;

    // ---- The page interface: what commands, panels and workers use to
    // read the caret, select, edit and mark the page, instead of reaching
    // into the editing area. Positions are page positions: every character
    // counts one and so does every line break, whatever its bytes were
    // (the positions of page()). Lines count from 0.
    using Position = store::Position;
    Position caret() const;
    Position anchor() const;
    Position selectionStart() const { return std::min(caret(), anchor()); }
    Position selectionEnd() const { return std::max(caret(), anchor()); }
    // Selects from anchor to caret (either way round) and brings the caret
    // on screen.
    void select(Position anchor, Position caret);
    void setCaret(Position caret) { select(caret, caret); }
    // Replaces [from, from + count) with text, one undo step; "\r\n", "\r",
    // "\n" and U+2029 in it are each a line break. The caret ends after it.
    void replaceRange(Position from, Position count, const QString& text);
    std::int64_t lineCount() const;
    std::int64_t lineOf(Position position) const;
    // Where a line starts; a line past the last gives the page's length.
    Position lineStart(std::int64_t line) const;
    // The line's length, without its break.
    Position lineLength(std::int64_t line) const;
    // The first and the last position on screen.
    std::pair<Position, Position> visibleRange() const;
    // Ranges drawn behind the text (the search's matches); a new list
    // replaces the last.
    struct Mark {
        Position start = 0;
        Position length = 0;
        QColor background;
    };
    void setMarks(const QList<Mark>& marks);
    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    void undo();
    void redo();
    // What the page's store is held over: the text as the page was first
    // given, or a file's own bytes once rebasePage took them; null when the
    // page keeps no store.
    std::shared_ptr<const store::Source> pageSource() const;
    // Moves with every edit of the text (not with colouring).
    quint64 pageRevision() const;
    // Holds the page over another source, which must read as the page did
    // at `revision`; does nothing (and returns false) when the page has
    // changed since.
    bool rebasePage(std::shared_ptr<const store::Source> source, quint64 revision);
    // Replaces as replaceRange does, one undo step, but leaves the caret and
    // the view where they were: the caret moves only with the text around
    // it.
    void replaceKeepingCaret(Position from, Position count, const QString& text);

    QString Kas() const { return m_kas; }
    void setKas(const QString& marker);
    bool isModified() const { return !m_kas.isEmpty(); }

    // The current path. The window caption follows it: the path of the
    // page's file, or, for a page of no file, the caption the window had when
    // the document was made.
    QString Tag() const { return m_tag; }
    void setTag(const QString& path);
    // The page no longer belongs to a file.
    void forgetPath() { setTag(QString()); }

    // The window caption: "Markhollow 5", or the path of the page's file.
    QString caption() const;
    void setCaption(const QString& caption);

    QString statusText() const { return m_statusText; }
    void setStatusText(const QString& text);

    // The encoding, byte-order mark and line break the next save writes.
    // Setting it does not touch the marker.
    PageFormat pageFormat() const { return m_pageFormat; }
    void setPageFormat(const PageFormat& format);

    // The Save command as the question runs it. It returns true only when the
    // page was written; until one is installed, nothing is ever written.
    using SaveCommand = std::function<bool()>;
    void setSaveCommand(SaveCommand save) { m_save = std::move(save); }
    bool runSave() const { return m_save ? m_save() : false; }

    // The unsaved-changes question; returns whether the caller may drop the
    // page. Nothing is asked when the page is clean. Yes runs Save and goes
    // on only when the page was written: a save that wrote nothing (dialog
    // cancelled, write failed) counts as Cancel, so the page is never dropped
    // unsaved.
    bool QueryUnload();

    // A large page is being built in slices: the editing area is read-only,
    // its changes do not touch the marker, and QueryUnload cancels the load
    // (cancel leaves an empty page of no file) instead of asking.
    bool isLoading() const { return static_cast<bool>(m_cancelLoad); }
    void beginLoading(std::function<void()> cancel);
    void endLoading();
    // A large file is read or the page encoded on a worker, the window
    // painting meanwhile: nothing may change the page or drop it.
    bool isWorkingAside() const { return m_workingAside; }
    void setWorkingAside(bool working);
    bool isBusy() const { return isLoading() || m_workingAside; }

signals:
    void KasChanged(const QString& marker);
    void statusTextChanged(const QString& text);
    void pageFormatChanged();
    // QueryUnload let the page go: what is to be kept of it (where the caret
    // was) is taken now, before another page or none replaces it.
    void pageLeaving();
    // The page changed: at `position`, `removed` characters gave way to
    // `added` (page positions).
    void pageChanged(store::Position position, store::Position removed, store::Position added);
    void caretMoved();
    void undoAvailable(bool available);
    void redoAvailable(bool available);
    // A load in slices began (true) or ended, complete or cancelled (false).
    void loadingChanged(bool loading);
    // isBusy() turned true or false (a load or work aside began, or the last
    // of them ended).
    void busyChanged(bool busy);

private:
    void keyTyped(int keyAscii);
    void followPage();

    QWidget* m_window;
    FreeSpace* m_freeSpace;
    QString m_kas;
    QString m_tag;
    QString m_untitledCaption;
    QString m_statusText;
    PageFormat m_pageFormat;
    SaveCommand m_save;
    std::function<void()> m_cancelLoad;
    bool m_workingAside = false;
};

} // namespace mh
