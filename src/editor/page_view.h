#pragma once

#include "editor/clipboard_guard.h"
#include "editor/long_line.h"
#include "editor/page_history.h"
#include "editor/text_store.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>

class QDrag;
class QMenu;
class QMimeData;
class QPainter;

namespace mh
{

// The editing area drawn by us over the page's store: only the rows on
// screen are laid out, a short line whole (by Qt's text layout) and a long
// one a row or a window at a time (editor/long_line.h), so a key at the end
// of a line of millions of characters costs what it costs on a short line,
// and a page of a gigabyte shows at once. The caret and the selection are
// store positions; a line ends before its break ("\n", "\r\n" or "\r"),
// which the caret steps over whole.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using Position = store::Position;

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // A new page: the store is built over `source`, the history is empty and
    // the caret at the start.
    void setSource(std::shared_ptr<const store::Source> source);
    void setText(const QString& text);
    // The whole page, once indexed, after setSource() showed its beginning:
    // `whole` must begin with the text that source had. What was typed,
    // deleted or undone meanwhile stays where it was done, and so do the
    // caret, the history and the screen. False (and nothing changes) when
    // `whole` is shorter than that beginning.
    bool extendSource(std::shared_ptr<const store::Source> whole);
    const store::TextStore& store() const { return m_store; }
    store::Snapshot snapshot() const { return m_store.snapshot(); }

    Position caret() const { return m_caret; }
    Position anchor() const { return m_anchor; }
    // Both clamped to the page and moved off the middle of a CR LF or a
    // surrogate pair.
    void setSelection(Position anchor, Position caret);
    QString selectedText() const;

    // Edits the page as the user would, recorded for undo; the caret ends
    // after the new text.
    void replace(Position from, Position count, const QString& text);
    void replaceSelection(const QString& text);
    void undo();
    void redo();
    bool canUndo() const { return m_history.canUndo(); }
    int undoSteps() const { return m_history.undoSteps(); }
    bool canRedo() const { return m_history.canRedo(); }
    // Edits between these are one undo step.
    void beginEditGroup() { m_history.beginGroup(); }
    void endEditGroup() { m_history.endGroup(); }

    // Keys, the input method, pastes and drops leave a read-only page as it
    // is; replace() still edits it.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    // Moves with every change of the page's text.
    quint64 revision() const { return m_revision; }
    // Holds the page over another source that reads as the page did at
    // `revision`; false (nothing changes) when the page changed since.
    bool rebase(std::shared_ptr<const store::Source> source, quint64 revision);
    // Scrolls so the caret's row is in the middle of the screen.
    void centerCaret();
    // The first and the last position on screen.
    std::pair<Position, Position> visibleRange();
    // Forgets every undo step (a page put in in slices is no step).
    void clearHistory();
    // The height of a row in the current font.
    int rowHeight() const;

    void setWordWrap(bool on);
    bool wordWrap() const { return m_wrap; }
    // While overwrite is on the caret is a block as wide as the character
    // under it, drawn in reverse; at a line's end it is the usual bar.
    void setOverwrite(bool on);
    bool overwrite() const { return m_overwrite; }
    // What Enter types: the page's usual line break.
    void setLineBreak(const QString& lineBreak) { m_lineBreak = lineBreak; }

    // ---- Input from the window and the desktop.
    //
    // Key sequences that belong to the window's menus: they never reach the
    // view, so its own bindings (select all, undo) cannot take them first.
    // Every other key the view binds is kept from the window's shortcuts.
    void setWindowShortcuts(const QList<QKeySequence>& shortcuts);
    // Routes the view's own clipboard keys, context menu entries and the
    // middle click's paste of the mouse selection through the guard. Without
    // one they use the clipboard directly.
    void setClipboardGuard(ClipboardGuard guard);
    // The context menu a right click shows: undo, redo, cut, copy, paste,
    // delete and select all, with Qt's own (translated) texts and object
    // names ("edit-undo" ... "select-all"). The caller owns it.
    QMenu* createContextMenu();
    // Runs a drag of the selection out of the view and tells how it ended
    // (QDrag::exec offering copy and move, move first, by default). Tests
    // stand in for the platform's drag with it, dropping while it runs.
    using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    // Where a drag over the view would drop, -1 when none is over it.
    Position dropPosition() const { return m_dropCaret; }

    // ---- What others add to the view.
    //
    // Formats (colours) for a line of at most kLongLine characters, asked
    // when the line is laid out; longer lines are shown plain. Call
    // refreshFormats() when the formats of lines on screen changed.
    using LineFormats =
        std::function<QList<QTextLayout::FormatRange>(std::int64_t line, const QString& text)>;
    void setLineFormats(LineFormats formats);
    void refreshFormats();
    // Ranges drawn behind the text (the search's matches, the tag pair);
    // a new list replaces the last.
    struct Mark {
        Position start = 0;
        Position length = 0;
        QColor background;
    };
    void setMarks(const QList<Mark>& marks);
    const QList<Mark>& marks() const { return m_marks; }
    // The lines on screen, each with the top and height of its rows in the
    // viewport: what a gutter of line numbers draws.
    struct LineLabel {
        std::int64_t line = 0;
        int top = 0;
        int height = 0;
    };
    QList<LineLabel> visibleLineLabels();
    // Room left of the text (for a gutter placed there by its owner).
    void setLeftMargin(int width) { setViewportMargins(width, 0, 0, 0); }
    // The caret's rectangle were it at `position`, in the viewport; empty
    // when that row is off screen. The position at a point of the viewport.
    QRect positionRect(Position position) { return rowRect(position); }
    // The colour of the box a held character (U+2028, U+2029, U+FDD0,
    // U+FDD1) is drawn in, with its short name.
    static QColor heldCharacterColour() { return QColor(0xFF, 0xD8, 0x8C); }

    // The first line on screen, and the caret's place in the viewport (for
    // tests and the input method).
    std::int64_t firstVisibleLine() const { return m_topLine; }
    QRect caretRect() const;
    // The caret's position at a point of the viewport.
    Position positionAt(const QPoint& point);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // The composition the input method shows at the caret, "" when none.
    const QString& preeditText() const { return m_preedit; }

    // Lines longer than this are laid out a row or a window at a time.
    static constexpr Position kLongLine = 4096;

signals:
    void textChanged();
    // Right after the store took an edit: at `at`, `removed` gave way to
    // `inserted` (an undo or redo step, or a page arriving whole, is told as
    // textChanged() alone).
    void edited(Position at, const QString& removed, const QString& inserted);
    void caretMoved();
    // The page was replaced whole (setSource, or extendSource adding the
    // rest): its length before and after.
    void pageReplaced(Position before, Position after);
    void undoAvailable(bool available);
    void redoAvailable(bool available);
    // The rows on screen changed (a scroll, a resize, an edit of lines).
    void viewMoved();
    // Ctrl and the wheel turned by `steps` notches (up is positive); the
    // view does not scroll, its owner zooms.
    void zoomRequested(int steps);

protected:
    // Text leaving the view (copy, cut, a drag) made from the page's text,
    // and text coming in (paste, a drop, the mouse selection) made into the
    // page's: as it is, unless the owner holds its text in a form of its own.
    virtual QString textForOutside(const QString& pageText) const { return pageText; }
    virtual QString textFromOutside(const QString& text) const { return text; }
    // What the clipboard guard is handed for a cut or a copy.
    virtual QString textForGuard(const QString& pageText) const { return textForOutside(pageText); }
    // Whether a key belongs to the window's menus (setWindowShortcuts).
    bool isWindowShortcut(const QKeyEvent* event) const;
    // The view's clipboard actions, through the guard when there is one.
    void guardedCut();
    void guardedCopy();
    void guardedPaste();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;

private:
    struct Line {
        std::int64_t index = 0;
        Position start = 0;  // page position of its first character
        Position length = 0; // without its break
        Position next = 0;   // where the next line starts
    };
    // One row on screen: a line's columns [from, to), drawn by one line of a
    // text layout whose position 0 is column `layoutStart`, at `originX`
    // across the line.
    struct Row {
        Line line;
        std::int64_t row = 0;
        Position from = 0;
        Position to = 0;
        std::shared_ptr<QTextLayout> layout;
        int layoutLine = 0;
        Position layoutStart = 0;
        double originX = 0;
        bool last = true; // the line's last row
    };

    // Lines are looked up in the store once and kept until the page
    // changes (an edit within a line moves those after it).
    Line lineAt(std::int64_t index) const;
    Line measureLine(std::int64_t index) const;
    void linesEdited(const Line& line, Position delta, bool breaks);
    Line lineHolding(Position position) const;
    view::LongLine& longLine(const Line& line);
    view::LineReader readerOf(const Line& line) const;
    QString lineSlice(const Line& line, Position from, Position count) const;
    std::shared_ptr<QTextLayout>
    layoutOf(const QString& text, bool wrap,
             const QList<QTextLayout::FormatRange>& formats = {}) const;
    void paintHeldCharacters(QPainter& painter, Row& row, const QPointF& origin,
                             const QRectF& clip);
    Row rowOf(const Line& line, std::int64_t row);
    bool hasRow(const Line& line, std::int64_t row);
    std::int64_t rowHolding(const Line& line, Position column);
    double xOf(Row& row, Position column);
    Position columnAt(Row& row, double x);

    // The caret's rectangle were it at `position`; empty when that row is
    // off screen.
    QRect rowRect(Position position);
    // How many rows of a line there are from row `from` on, counted no
    // further than `limit`.
    std::int64_t rowsInLine(const Line& line, std::int64_t from, int limit);
    // Rows from one top to another (negative when upwards), INT_MIN when
    // more than `limit` apart.
    int rowsBetween(std::int64_t fromLine, std::int64_t fromRow, std::int64_t toLine,
                    std::int64_t toRow, int limit);
    // Moves the top by rows, moving the pixels already drawn.
    void scrollRows(std::int64_t rows);
    // The top of the row holding a position, -1 when it is off screen.
    int rowTop(Position position);
    // Rows from the top of the screen down to its bottom.
    std::vector<Row> visibleRows();
    int visibleRowCount() const;
    // Steps (line, row) by `delta` rows; false when it could not go all the way.
    bool stepRows(std::int64_t& line, std::int64_t& row, std::int64_t delta);

    void moveCaret(Position to, bool extend);
    void moveVertically(std::int64_t rows, bool extend);
    Position previousCharacter(Position from) const;
    Position nextCharacter(Position from) const;
    Position wordBoundary(Position from, bool forward) const;
    void ensureCaretVisible();
    void updateScrollBars();
    void forgetLayouts();
    bool barByLines() const;
    void applyEdit(Position from, Position count, const QString& text,
                   store::PageHistory::Kind kind);
    void typed(const QString& text);
    void stepHistory(bool back);
    void tellHistory(bool couldUndo, bool couldRedo);
    void selectWordAt(Position position);
    void selectLineAt(Position position);
    void copySelection() const;

    // ---- Input from the window and the desktop.
    // The keys a text box keeps from the window's shortcuts.
    static bool isTextBoxKey(const QKeyEvent* event);
    void deleteSelection();
    void selectAll() { setSelection(0, m_store.length()); }
    void pasteMouseSelection(const QPoint& at);
    // Whether a point of the viewport is over the text of its row.
    bool overText(const QPoint& point);
    void startDrag();
    void showDropCaret(Position position);
    void dragScrollStep();
    // The caret's rectangle were it at `position`: a bar, or in overwrite a
    // block as wide as the character there (a space's at a line's end).
    QRect caretArea(Position position);

    store::TextStore m_store;
    store::PageHistory m_history;
    LineFormats m_lineFormats;
    QList<Mark> m_marks;
    Position m_caret = 0;
    Position m_anchor = 0;
    double m_desiredX = -1; // kept across caret moves up and down
    bool m_wrap = true;
    bool m_overwrite = false;
    bool m_readOnly = false;
    quint64 m_revision = 0;
    QString m_lineBreak = QStringLiteral("\n");
    QString m_preedit;
    int m_preeditCursor = 0;

    std::int64_t m_topLine = 0;
    std::int64_t m_topRow = 0;
    double m_scrollX = 0;
    bool m_settingBars = false;
    double m_widestSeen = 0;

    mutable std::unordered_map<std::int64_t, Line> m_lines;
    mutable std::int64_t m_lastLine = -1;
    std::unique_ptr<view::CharWidths> m_widths;
    mutable QHash<std::int64_t, std::shared_ptr<QTextLayout>> m_lineLayouts;
    QHash<QPair<std::int64_t, std::int64_t>, std::shared_ptr<QTextLayout>> m_rowLayouts;
    std::unordered_map<std::int64_t, std::unique_ptr<view::LongLine>> m_longLines;

    QTimer m_blink;
    bool m_caretShown = true;
    bool m_selecting = false;
    QPoint m_lastClick;
    qint64 m_lastDoubleClick = 0;

    QList<QKeySequence> m_windowShortcuts;
    ClipboardGuard m_clipboardGuard;
    int m_wheelAngle = 0; // Ctrl and wheel turns short of a notch
    // A press on the selection may start a drag once the pointer moves far
    // enough; let go first, it puts the caret there.
    bool m_mightDrag = false;
    QPoint m_dragStart;
    DragRunner m_dragRunner;
    // While a drag of ours runs: the range dragged, and whether it was
    // dropped on this view.
    bool m_dragging = false;
    bool m_droppedHere = false;
    Position m_dropCaret = -1;
    QPoint m_dragPoint;
    QTimer m_dragScroll;
};

} // namespace mh
