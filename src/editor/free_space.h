#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <functional>

namespace mh
{

class HtmlHighlighter;

// How the editing area's own cut, copy and paste (their keys and the context
// menu) may use the clipboard. Whoever keeps the clipboard rules installs it;
// a hook that refuses has told the user why.
struct ClipboardGuard {
    // Puts the text on the clipboard; false when the clipboard did not take it.
    std::function<bool(const QString& text)> put;
    // Whether the clipboard can be read now.
    std::function<bool()> readable;
};

// The editing area. It speaks the language of a classic text box: the text and
// the selection are read and written with CR LF line breaks, positions count
// each CR LF as two characters, and the events Change, KeyPress, Click and
// MouseMove are signals. Positions are mapped through the block structure of
// the document, never by converting the whole text, so caret and selection
// queries do not grow with the page beyond Qt's own block lookup.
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
    // What the document's own text (QTextDocument::toRawText) is after
    // setText(text), built without a document: every break, CR LF, CR, LF,
    // U+2028 or U+2029, becomes one U+2029.
    static QString toRawText(const QString& text);

    // The page keeps U+2028, U+2029, U+FDD0 and U+FDD1 of a file or a paste
    // as placeholders, shown as a box of this colour with the character's
    // short name; Text(), SelText() and what leaves by copy, cut or drag give
    // the characters themselves.
    static QColor heldCharacterMarkColour();

    // HTML colouring, on by default. Pages longer than kHighlightLimit
    // characters are shown plain, so large pages stay as fast as plain text.
    static constexpr int kHighlightLimit = 5 * 1024 * 1024;
    void setSyntaxHighlighting(bool on);
    bool isHighlighting() const;
    HtmlHighlighter* highlighter() const { return m_highlighter; }
    // A page of length characters is about to be built piece by piece:
    // colouring is set for its final length before the first piece.
    void prepareForLength(qsizetype length);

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

private:
    int toQtPosition(int position) const;
    int fromQtPosition(int qtPosition) const;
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

    // Attaches or detaches the highlighter for a page of the given length.
    void fitHighlighting(qsizetype length);

    QList<QKeySequence> m_windowShortcuts;
    ClipboardGuard m_clipboardGuard;
    // Set while an input-method event that leaves the text as it is (a
    // pre-edit shown, changed or cancelled) is applied: Qt reports it as a
    // change of the whole line.
    bool m_preeditOnly = false;
    HtmlHighlighter* m_highlighter;
    bool m_highlightingWanted = true;
    mutable CostCounters m_costs;
};

} // namespace mh
