#include "editor/html_highlighter.h"

#include "editor/html_colours.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>

namespace mh
{

namespace
{
// A block's user state holds three fields: the state its line ends in, the
// state its colours were given for, and the colour scheme they belong to.
constexpr int kUnknown = 0xff;
constexpr int kNotColoured = 0xff;
constexpr int kPlain = 0xfe;
// An edit over more lines than this makes every colour stale at once rather
// than line by line.
constexpr int kLargeEdit = 1000;
// Lines read past an edit to see whether the old states hold again.
constexpr int kSettleLines = 8;

struct Mark {
    int end = kUnknown;
    int colouredFrom = kNotColoured;
    int generation = 0;
};

Mark readMark(const QTextBlock& block)
{
    const int value = block.userState();
    if (value < 0)
        return {};
    Mark mark{value & 0xff, (value >> 8) & 0xff, value >> 16};
    if (mark.end != kUnknown && !isHtmlLineState(mark.end))
        mark.end = kUnknown;
    return mark;
}

void writeMark(QTextBlock block, const Mark& mark)
{
    block.setUserState(mark.end | (mark.colouredFrom << 8) | ((mark.generation & 0x7fff) << 16));
}
} // namespace

HtmlHighlighter::HtmlHighlighter(QObject* parent) : QObject(parent)
{
    useColoursFor(Qt::white);
}

void HtmlHighlighter::attach(QPlainTextEdit* view, std::function<QTextBlock()> firstVisible)
{
    m_view = view;
    m_firstVisible = std::move(firstVisible);
    m_known = 0;
    m_blockCount = view->document()->blockCount();
    connect(view->document(), &QTextDocument::contentsChange, this,
            &HtmlHighlighter::contentsChanged);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &HtmlHighlighter::colourVisible);
    // Also sent before every repaint, a resize among them: cheap when the
    // lines shown are coloured already.
    connect(view, &QPlainTextEdit::updateRequest, this, &HtmlHighlighter::colourVisible);
    forgetColours();
}

void HtmlHighlighter::useColoursFor(const QColor& background)
{
    m_formats = htmlTokenFormats(background);
    rehighlight();
}

QTextCharFormat HtmlHighlighter::format(HtmlToken token) const
{
    return m_formats[static_cast<std::size_t>(token)];
}

void HtmlHighlighter::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    rehighlight();
}

void HtmlHighlighter::rehighlight()
{
    forgetColours();
    colourVisible();
}

void HtmlHighlighter::forgetColours()
{
    m_generation = (m_generation + 1) & 0x7fff;
}

void HtmlHighlighter::contentsChanged(int position, int removed, int added)
{
    if (m_colouring || !m_view || (removed == 0 && added == 0))
        return;
    QTextDocument* doc = m_view->document();
    const int grown = doc->blockCount() - m_blockCount;
    m_blockCount = doc->blockCount();
    const QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(position + added);
    if (!last.isValid())
        last = doc->lastBlock();
    if (!first.isValid()) {
        m_known = 0;
        return;
    }
    const int f = first.blockNumber();
    const int l = last.blockNumber();
    // What was known past the edit before it, in today's block numbers.
    const int knownBefore = m_known;
    const int oldLast = l - grown;
    const int knownAfter = knownBefore > oldLast ? knownBefore + grown : f;
    m_known = qMin(m_known, f);
    if (l - f > kLargeEdit) {
        // A new page, a large paste: the view may not have caught up with
        // it yet, and its repaint colours what it shows.
        forgetColours();
        return;
    }
    HtmlLineState state = stateBefore(first);
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= l;
         block = block.next()) {
        state = htmlLineEndState(block.text(), state);
        writeMark(block, {static_cast<int>(state), kNotColoured, 0});
    }
    m_known = l + 1;
    // The lines after the edit keep their states once one of them ends as
    // it did before: from there on nothing has changed.
    if (knownAfter > m_known) {
        QTextBlock block = last.next();
        for (int read = 0;
             block.isValid() && block.blockNumber() < knownAfter && read < kSettleLines;
             ++read, block = block.next()) {
            Mark mark = readMark(block);
            const HtmlLineState end = htmlLineEndState(block.text(), state);
            if (mark.end == static_cast<int>(end)) {
                m_known = knownAfter;
                break;
            }
            mark.end = static_cast<int>(end);
            writeMark(block, mark);
            m_known = block.blockNumber() + 1;
            state = end;
        }
    }
    colourVisible();
}

HtmlLineState HtmlHighlighter::stateBefore(const QTextBlock& block)
{
    const int number = block.blockNumber();
    if (number <= 0)
        return HtmlLineState::Text;
    const QTextDocument* doc = block.document();
    if (number > m_known) {
        QTextBlock at = doc->findBlockByNumber(m_known);
        HtmlLineState state = m_known == 0
                                  ? HtmlLineState::Text
                                  : static_cast<HtmlLineState>(readMark(at.previous()).end);
        for (; at.isValid() && at.blockNumber() < number; at = at.next()) {
            Mark mark = readMark(at);
            state = htmlLineEndState(at.text(), state);
            mark.end = static_cast<int>(state);
            writeMark(at, mark);
        }
        m_known = number;
        return state;
    }
    const int end = readMark(block.previous()).end;
    return end == kUnknown ? HtmlLineState::Text : static_cast<HtmlLineState>(end);
}

void HtmlHighlighter::colourVisible()
{
    if (!m_view || m_colouring)
        return;
    QTextDocument* doc = m_view->document();
    // A line takes at least one row on screen, so this many lines cover it.
    const int rows =
        m_view->viewport()->height() / qMax(1, m_view->fontMetrics().lineSpacing()) + 1;
    const int top = qMax(0, m_firstVisible().blockNumber());
    QTextBlock block = doc->findBlockByNumber(qMax(0, top - kMargin));
    const int stop = top + rows + kMargin;
    m_colouring = true;
    int dirtyFrom = -1;
    int dirtyTo = -1;
    for (; block.isValid() && block.blockNumber() <= stop; block = block.next()) {
        const HtmlLineState start = stateBefore(block);
        const Mark mark = readMark(block);
        const int wanted = m_enabled ? static_cast<int>(start) : kPlain;
        if (mark.generation == m_generation && mark.colouredFrom == wanted &&
            mark.end != kUnknown) {
            if (block.blockNumber() == m_known)
                ++m_known;
            continue;
        }
        colourBlock(block, start);
        if (dirtyFrom < 0)
            dirtyFrom = block.position();
        dirtyTo = block.position() + block.length();
    }
    if (dirtyFrom >= 0)
        doc->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
    m_colouring = false;
}

void HtmlHighlighter::colourBlock(QTextBlock block, HtmlLineState start)
{
    const QString text = block.text();
    HtmlLineState state = start;
    const QList<HtmlSpan> spans = tokenizeHtmlLine(text, state);
    QTextLayout* layout = block.layout();
    // Text being composed by an input method sits inside the layout's text
    // but not the block's; its own formats stay and ours move past it.
    const int preeditAt = layout->preeditAreaPosition();
    const int preeditLength = int(layout->preeditAreaText().size());
    QList<QTextLayout::FormatRange> ranges;
    if (preeditLength > 0) {
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            if (range.start >= preeditAt && range.start + range.length <= preeditAt + preeditLength)
                ranges.append(range);
        }
    }
    if (m_enabled && text.size() <= kLongLineLimit) {
        for (const HtmlSpan& span : spans) {
            const QTextCharFormat& f = m_formats[static_cast<std::size_t>(span.kind)];
            int from = span.start;
            const int to = span.start + span.length;
            if (preeditLength > 0 && from < preeditAt && to > preeditAt) {
                ranges.append({from, preeditAt - from, f});
                from = preeditAt;
            }
            const int shift = preeditLength > 0 && from >= preeditAt ? preeditLength : 0;
            ranges.append({from + shift, to - from, f});
        }
    }
    layout->setFormats(ranges);
    writeMark(block, {static_cast<int>(state), m_enabled ? static_cast<int>(start) : kPlain,
                      m_generation});
    if (block.blockNumber() == m_known)
        ++m_known;
}

} // namespace mh
