#pragma once

#include "editor/html_tokens.h"

#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <array>
#include <functional>

class QPlainTextEdit;

namespace mh
{

// Colours the HTML source in the editing area, only the lines shown and a
// few around them. Each line keeps the state it ends in (in its user state),
// and the lines from the start whose states are right are counted: an edit
// that changes where a line ends only lowers that count, and later lines are
// read again when they come into view, never all at once. Colouring changes
// only how the text looks, never the text, its undo steps or its revision.
// Colours come from the widget palette, so dark themes get light colours.
class HtmlHighlighter final : public QObject
{
    Q_OBJECT
public:
    explicit HtmlHighlighter(QObject* parent = nullptr);

    // Follows the view's document, scrolling and size from now on;
    // firstVisible tells the first line shown.
    void attach(QPlainTextEdit* view, std::function<QTextBlock()> firstVisible);

    // Chooses colours that read well on the given background.
    void useColoursFor(const QColor& background);
    QTextCharFormat format(HtmlToken token) const;

    // Off, the lines shown are made plain; the states are still kept, for
    // the tag pairs and the closing tags.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Forgets every colour given; the lines shown are coloured again now.
    void rehighlight();
    // Colours the lines shown and the margin around them that are not yet.
    void colourVisible();

    // The state the block starts in, reading ahead from the last line known
    // when needed.
    HtmlLineState stateBefore(const QTextBlock& block);
    // Blocks from the start whose end states are known to be right.
    int knownBlocks() const { return m_known; }

    // Lines longer than this are shown plain, though read for where the next
    // line starts (in a tag, a comment): Qt lays out a line's format ranges at
    // a cost that grows with the square of their number, which takes seconds
    // a key on a minified page of a megabyte.
    static constexpr int kLongLineLimit = 10000;
    // Lines coloured above and below the ones shown.
    static constexpr int kMargin = 20;

private:
    void contentsChanged(int position, int removed, int added);
    void colourBlock(QTextBlock block, HtmlLineState start);
    void forgetColours();

    QPointer<QPlainTextEdit> m_view;
    std::function<QTextBlock()> m_firstVisible;
    std::array<QTextCharFormat, 5> m_formats;
    bool m_enabled = true;
    bool m_colouring = false;
    int m_known = 0;
    int m_blockCount = 0;
    // Changes with every colour scheme, so colours given before read as stale.
    int m_generation = 1;
};

} // namespace mh
