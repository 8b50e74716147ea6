#pragma once

#include "editor/html_colours.h"
#include "editor/html_tokens.h"
#include "editor/text_store.h"

#include <QObject>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace mh
{

class PageView;

// Colours the HTML source in a PageView. A line's colours come from reading
// its text from the state the line starts in (in a comment, a tag, a quoted
// value...), and the state each line ends in is kept, one byte a line, from
// the page's start as far as anyone asked: the first screen of a page of
// millions of lines reads only that screen. A jump far ahead reads at most
// kReadAtOnce code units while the view is drawn; what is left is read in
// steps of kReadStep between events, the lines shown plain meanwhile and
// coloured once their states are known. An edit forgets the states from its
// line on; reading past it stops at the first line that ends as it did
// before, and the lines on screen coloured from a state now known wrong are
// coloured again. Colours come from the view's palette, so dark themes get
// light colours.
class LineColours final : public QObject
{
    Q_OBJECT
public:
    // Installs itself as the view's line formats; a child of the view.
    explicit LineColours(PageView* view);

    // Chooses colours that read well on the given background (the view's
    // base colour to begin with, and again when its palette changes).
    void useColoursFor(const QColor& background);
    QTextCharFormat format(HtmlToken token) const;

    // Off, the lines are shown plain; the states are still read for those
    // who ask (the tag pairs, the closing tags).
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // The state a line starts in, reading forward from the last line known
    // as far as needed, however far that is.
    HtmlLineState stateBefore(std::int64_t line);

    // The formats of a line as the view is given them, its text read from
    // the page (for printing in colour, and tests).
    QList<QTextLayout::FormatRange> lineFormats(std::int64_t line);

    // Lines from the start whose end states are known to be right.
    std::int64_t knownLines() const { return m_known; }
    // Lines whose end state was worked out since the view was attached (for
    // tests: how far a screen made it read).
    std::int64_t linesRead() const { return m_linesRead; }
    // Whether lines shown plain wait for the reading done in steps.
    bool isReadingAhead() const { return m_wanted >= 0; }

    // Lines longer than this are shown plain, though read for where the next
    // line starts: Qt lays out a line's format ranges at a cost that grows
    // with the square of their number.
    static constexpr int kLongLineLimit = 10000;
    // Code units read at most while the view asks for a line's colours, and
    // at each step of the reading done between events (a single line longer
    // than that is read whole, in one go).
    static constexpr store::Position kReadAtOnce = 256 * 1024;
    static constexpr store::Position kReadStep = 1024 * 1024;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QTextLayout::FormatRange> formatsOf(std::int64_t line, const QString& text);
    QList<QTextLayout::FormatRange> rangesOf(const QString& text, HtmlLineState start) const;
    // Follows a page the view took without telling an edit: a new page, an
    // undo or redo step, the rest of a page read after its beginning.
    void pageReplaced(bool sameSource);
    void edited(store::Position at, store::Position removed, store::Position inserted);
    void linesChanged(const store::Snapshot& before, store::Position at, store::Position removed,
                      store::Position inserted);
    void forgetAll();
    HtmlLineState startOf(std::int64_t line) const;
    // Reads forward until the start state of `line` is known or about
    // `budget` code units were read; true when it is known.
    bool readTo(std::int64_t line, store::Position budget);
    void learnEnd(std::int64_t line, HtmlLineState end);
    void readStep();
    // Colours again when a line coloured from one state is now known to
    // start in another.
    void checkColoured(std::int64_t from, std::int64_t to);
    void recolour();
    std::int64_t lastLineOnScreen() const;

    QPointer<PageView> m_view;
    HtmlTokenFormats m_formats;
    bool m_enabled = true;

    // The page as last seen, and what it was read from.
    store::Snapshot m_page;
    std::shared_ptr<const store::Source> m_source;
    bool m_editTold = false;

    // The state each line ended in when last read; those of lines below
    // m_known are right. From the line after the last edit up to m_resume
    // they follow from one another, so reading that finds a line ending as
    // it did before may skip to m_resume. Lines an edit rewrote are kUnread.
    std::vector<std::uint8_t> m_ends;
    std::int64_t m_known = 0;
    std::int64_t m_resume = 0;
    std::int64_t m_linesRead = 0;

    // Lines the view laid out with our colours, and the state each was
    // coloured from (kWaiting: shown plain until its state is read).
    std::map<std::int64_t, std::uint8_t> m_coloured;
    bool m_inView = false;
    bool m_recolourQueued = false;

    // The line the reading in steps goes to, -1 when none.
    std::int64_t m_wanted = -1;
    QTimer m_step;
};

} // namespace mh
