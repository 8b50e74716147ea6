#pragma once

#include "editor/clipboard_guard.h"
#include "editor/tag_pairs.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>

namespace mh
{

class ContinuationIndex;
class HtmlHighlighter;
class LineNumberGutter;

// The editing area. It speaks the language of a classic text box: the text and
// the selection are read and written with CR LF line breaks, positions count
// each CR LF as two characters, and the events Change, KeyPress, Click and
// MouseMove are signals. Positions are mapped through the block structure of
// the document, never by converting the whole text, so caret and selection
// queries do not grow with the page beyond Qt's own block lookup. A long line
// is held as several blocks (editor/continuations.h); none of this sees where
// it was cut.
class FreeSpace final : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit FreeSpace(QWidget* parent = nullptr);

    QString Text() const;
    void setText(const QString& text);
    QString SelText() const;
    // Takes U+2028 and U+2029 for line breaks, as toDocumentText does: text
    // read from Text() or SelText(), or from outside, goes through
    // holdIncoming (editor/held_characters.h) first to keep them characters.
    void setSelText(const QString& text);
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    // Length of Text() with CR LF pairs, without building it.
    int textLength() const;

    // Key sequences that belong to the window's menus: they never reach the box,
    // so its own bindings (select all, undo) cannot take them first.
    void setWindowShortcuts(const QList<QKeySequence>& shortcuts);

    // Routes the box's own clipboard keys, context menu entries and the middle
    // click's paste of the mouse selection through the guard. Without one
    // they use the clipboard as a plain text edit does.
    void setClipboardGuard(ClipboardGuard guard);

    // Prepares text of any line-break convention for the document. The
    // document itself reads CR LF, a lone CR, a lone LF and U+2029 each as one
    // paragraph break, so text without a line separator (U+2028) comes back as
    // it is, without a copy. U+FDD0 and U+FDD1 become their placeholders
    // (editor/held_characters.h).
    static QString toDocumentText(const QString& text);
    // What the page's raw text (pageRawText, editor/continuations.h) is after
    // setText(text), built without a document: every break, CR LF, CR, LF,
    // U+2028 or U+2029, becomes one U+2029.
    static QString toRawText(const QString& text);

    // The page keeps U+2028, U+2029, U+FDD0 and U+FDD1 of a file or a paste
    // as placeholders, shown as a box of this colour with the character's
    // short name; Text(), SelText() and what leaves by copy, cut or drag give
    // the characters themselves.
    static QColor heldCharacterMarkColour();

    // HTML colouring, on by default, of the lines shown whatever the size
    // of the page (editor/html_highlighter.h).
    void setSyntaxHighlighting(bool on);
    bool isHighlighting() const;
    HtmlHighlighter* highlighter() const { return m_highlighter; }

    // The view: line numbers, word wrap, the font and its zoom
    // (editor/free_space_view.cpp).
    //
    // One number for each line of the page, beside its first row on screen:
    // top and height in the viewport's (and the gutter's) coordinates.
    struct LineLabel {
        int number = 0;
        int top = 0;
        int height = 0;
    };
    // The labels of the lines on screen, looked up from the first visible
    // block, so the cost follows the screen, not the page.
    QList<LineLabel> visibleLineLabels() const;
    void setLineNumbersShown(bool shown);
    bool lineNumbersShown() const;
    // The gutter beside the text; its width follows the digits of the page's
    // line count.
    QWidget* lineNumberGutter() const;

    void setWordWrap(bool on);
    bool wordWrap() const;

    // A monospace Japanese font when there is one, else the system's
    // monospace font, at the application's size.
    static QFont defaultEditorFont();
    // The font before zoom; the editing area and the gutter show it enlarged
    // or reduced by zoom() points.
    void setEditorFont(const QFont& font);
    QFont editorFont() const { return m_editorFont; }
    static constexpr qreal kMinPointSize = 4;
    static constexpr qreal kMaxPointSize = 96;
    // Kept within what the sizes above allow for the editor font.
    void setZoom(int points);
    int zoom() const { return m_zoom; }
    // Tag pairs (editor/free_space_tags.cpp). The tag the caret is in and
    // its partner, in document positions (a line break counts one), marked
    // on screen while the caret stays there. Both are searched for within
    // kTagWindow characters of the caret, never over the whole page.
    static constexpr int kTagWindow = 2 * 1024 * 1024;
    TagPartner tagPairAtCaret();
    // Puts the caret on the partner's '<'; false when the caret is in no
    // tag or the tag has no partner within reach.
    bool goToPartnerTag();
    // The ranges (start, length) marked as the pair now: none, or the tag's
    // and its partner's.
    QList<std::pair<int, int>> tagPairMarks() const;

    // Completes a typed "</" with the name of the innermost element open
    // before it and '>', in the same undo step; on by default. Only keys
    // typed in the box do: text put in by commands is never completed.
    // Right after a completion, typing its own characters again (the name
    // in any case, then '>') steps over them instead of inserting, until the
    // caret moves, the text changes or another character is typed.
    void setCloseTagCompletion(bool on) { m_closeTags = on; }
    bool closeTagCompletion() const { return m_closeTags; }

    // Puts a composition still being typed (an input method's pre-edit) into
    // the page as committed text, as the input method would on confirming
    // it, so that what is saved or asked about is what the user sees. Does
    // nothing when no composition is shown.
    void commitComposition();
    bool isComposing() const { return !m_preedit.isEmpty(); }

    // How often the costly paths ran, for tests that pin which path an
    // operation takes.
    struct CostCounters {
        int textBuilds = 0;       // Text(): the whole page with CR LF
        int breakConversions = 0; // copies made to turn line separators into breaks
        int baseMouseMoves = 0;   // mouse moves handed to the text edit itself
        int selectionCopies = 0;  // SelText(): the selection copied out
    };
    const CostCounters& costCounters() const { return m_costs; }

signals:
    void Change();
    // Emitted before the key takes effect, with its code (toolkit::keyAscii).
    void KeyPress(int keyAscii);
    void Click();
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    // The zoom changed, by a menu item or Ctrl and the wheel.
    void zoomChanged(int points);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int toQtPosition(int position) const;
    int toQtPositionAcross(int position) const;
    int fromQtPosition(int qtPosition) const;
    // Cuts long lines and merges small pieces of the range changed since the
    // last time, in the same undo step (editor/continuations.h).
    void settle();
    void stepOverBoundary(QKeyEvent* e);
    bool isWindowShortcut(const QKeyEvent* e) const;
    QString documentForm(const QString& text);
    // The box's own clipboard actions, through the guard when there is one.
    void guardedCut();
    void guardedCopy();
    void guardedPaste();
    bool handleClipboardKey(QKeyEvent* e);
    // A middle click's paste of the mouse selection, through the guard.
    void pasteMouseSelection(const QPoint& at);
    // Text from outside (a paste, a drop) put in at the caret.
    void insertIncoming(QString text);
    void paintHeldCharacterMarks();
    // The tag pair at the caret, marked behind the text.
    void paintTagPair();
    // Finds the pair again once the caret has moved or the text changed.
    void scheduleTagPair();
    bool completeClosingTag(QKeyEvent* e);
    // Steps over a typed character that the last completion already wrote.
    bool typeThroughCompletion(QKeyEvent* e);
    void endTypeThrough();

    QList<QKeySequence> m_windowShortcuts;
    ClipboardGuard m_clipboardGuard;
    // Set while an input-method event that leaves the text as it is (a
    // pre-edit shown, changed or cancelled) is applied: Qt reports it as a
    // change of the whole line.
    bool m_preeditOnly = false;
    HtmlHighlighter* m_highlighter;
    ContinuationIndex* m_continuations;
    // A change made by Qt itself (not through a key) is settled once the
    // event that made it is done.
    QTimer m_settle;
    mutable CostCounters m_costs;

    // The view (editor/free_space_view.cpp).
    void setUpView();
    void applyZoomedFont();
    // Sets the viewport's left margin to the gutter's width.
    void fitGutter();
    void placeGutter();
    LineNumberGutter* m_gutter = nullptr;
    int m_gutterDigits = 0;
    QFont m_editorFont;
    int m_zoom = 0;
    int m_wheelAngle = 0; // wheel turns short of a step
    bool m_closeTags = true;
    // The rest of the last completion that typing may step over, valid while
    // the caret stays at m_typeThroughAt (a document position).
    QString m_typeThrough;
    int m_typeThroughAt = -1;
    // The composition shown by the input method, "" when none.
    QString m_preedit;
    bool m_tagPairDue = false;
    // The pair marked: the tag's and the partner's ranges in document
    // positions, -1 when none.
    int m_pairTag[2] = {-1, 0};
    int m_pairPartner[2] = {-1, 0};
};

} // namespace mh
