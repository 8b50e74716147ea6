#pragma once

#include "editor/page_view.h"
#include "editor/tag_pairs.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QTimer>
#include <functional>

namespace mh
{

class LineColours;
class PageViewGutter;

// The editing area: our own view over the page's store (editor/page_view.h),
// speaking the language of a classic text box: the text and the selection
// are read and written with CR LF line breaks, positions count each CR LF as
// two characters, and the events Change, KeyPress, Click and MouseMove are
// signals. The page's text is held in its raw form: one U+2029 for every
// line break, U+2028, U+2029, U+FDD0 and U+FDD1 of the page held as the
// placeholders U+FDD2 to U+FDD5 (editor/held_characters.h). Positions are
// mapped through the store's line index, never by converting the whole text.
class FreeSpace final : public PageView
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

    // The clipboard actions of the box (its keys and context menu do the
    // same), and the caret's rectangle in the viewport.
    void cut() { guardedCut(); }
    void copy() { guardedCopy(); }
    void paste() { guardedPaste(); }
    QRect cursorRect() const { return caretRect(); }

    // Prepares text of any line-break convention for the page: a line
    // separator (U+2028) becomes a line feed, U+FDD0 and U+FDD1 their
    // placeholders; text without them comes back as it is, without a copy.
    static QString toDocumentText(const QString& text);
    // What the page's raw text is after setText(text): every break, CR LF,
    // CR, LF, U+2028 or U+2029, becomes one U+2029.
    static QString toRawText(const QString& text);
    // Both: text from a command as the page holds it.
    static QString toPageText(const QString& text) { return toRawText(toDocumentText(text)); }

    // The box a held character is shown in.
    static QColor heldCharacterMarkColour() { return heldCharacterColour(); }

    // HTML colouring, on by default, of the lines shown whatever the size
    // of the page (editor/line_colours.h).
    void setSyntaxHighlighting(bool on);
    bool isHighlighting() const;
    LineColours* colours() const { return m_colours; }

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
    QList<LineLabel> visibleLineLabels();
    void setLineNumbersShown(bool shown);
    bool lineNumbersShown() const;
    QWidget* lineNumberGutter() const;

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

    // Marks of the search (behind the text); the tag pair's are the box's own.
    void setFindMarks(const QList<Mark>& marks);

    // Tag pairs (editor/free_space_tags.cpp). The tag the caret is in and
    // its partner, in page positions (a line break counts one), marked on
    // screen while the caret stays there. Both are searched for within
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
    bool isComposing() const { return !preeditText().isEmpty(); }

    // How often the costly paths ran, for tests that pin which path an
    // operation takes.
    struct CostCounters {
        int textBuilds = 0;       // Text(): the whole page with CR LF
        int breakConversions = 0; // copies made to turn line separators into breaks
        int baseMouseMoves = 0;   // mouse moves with a button held, handed to the view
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
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    QString textForOutside(const QString& pageText) const override;
    QString textFromOutside(const QString& text) const override;
    QString textForGuard(const QString& pageText) const override;

private:
    Position pageOf(int classic) const;
    int classicOf(Position page) const;
    QString documentForm(const QString& text);
    void showMarks();
    // The tag pair at the caret, marked behind the text.
    void scheduleTagPair();
    bool completeClosingTag(QKeyEvent* e);
    // Steps over a typed character that the last completion already wrote.
    bool typeThroughCompletion(QKeyEvent* e);
    void endTypeThrough();

    LineColours* m_colours = nullptr;
    mutable CostCounters m_costs;

    // The view (editor/free_space_view.cpp).
    void setUpView();
    void applyZoomedFont();
    PageViewGutter* m_gutter = nullptr;
    QFont m_editorFont;
    int m_zoom = 0;
    bool m_closeTags = true;
    // The rest of the last completion that typing may step over, valid while
    // the caret stays at m_typeThroughAt (a page position).
    QString m_typeThrough;
    Position m_typeThroughAt = -1;
    bool m_tagPairDue = false;
    QList<Mark> m_findMarks;
    // The pair marked: the tag's and the partner's ranges in page positions,
    // -1 when none.
    int m_pairTag[2] = {-1, 0};
    int m_pairPartner[2] = {-1, 0};
};

} // namespace mh
