// The editing area's view: the line-number gutter, word wrap, the font and
// its zoom.
#include "editor/continuations.h"
#include "editor/free_space.h"
#include "editor/line_number_gutter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <cmath>

namespace mh
{

namespace
{
const QString kJapaneseMonospace = QStringLiteral("Noto Sans Mono CJK JP");
// One notch of a wheel, in eighths of a degree.
constexpr int kWheelStep = 120;

qreal pointSizeOf(const QFont& font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}
} // namespace

void FreeSpace::setUpView()
{
    m_gutter = new LineNumberGutter(this);
    m_gutter->hide();
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] {
        // Only a new number of digits changes the width: the count changes
        // with every line typed. The index has seen the change by now.
        if (lineNumbersShown() && decimalDigits(m_continuations->lineCount()) != m_gutterDigits)
            fitGutter();
    });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (!lineNumbersShown())
            return;
        // The horizontal scroll bar comes and goes with long lines unwrapped.
        if (m_gutter->height() != viewport()->height())
            placeGutter();
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    m_editorFont = defaultEditorFont();
    applyZoomedFont();
}

QFont FreeSpace::defaultEditorFont()
{
    const qreal size = pointSizeOf(QApplication::font());
    QFont font = QFontDatabase::hasFamily(kJapaneseMonospace)
                     ? QFont(kJapaneseMonospace)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(size);
    return font;
}

void FreeSpace::setEditorFont(const QFont& font)
{
    m_editorFont = font;
    // The zoom stays within the sizes the new font allows.
    setZoom(m_zoom);
    applyZoomedFont();
}

void FreeSpace::setZoom(int points)
{
    const qreal base = pointSizeOf(m_editorFont);
    const int lowest = int(std::ceil(kMinPointSize - base));
    const int highest = int(std::floor(kMaxPointSize - base));
    const int zoom = qBound(qMin(0, lowest), points, qMax(0, highest));
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    applyZoomedFont();
    emit zoomChanged(m_zoom);
}

void FreeSpace::applyZoomedFont()
{
    QFont zoomed = m_editorFont;
    zoomed.setPointSizeF(pointSizeOf(m_editorFont) + m_zoom);
    setFont(zoomed);
    m_gutter->setFont(zoomed);
    if (lineNumbersShown())
        fitGutter();
}

void FreeSpace::setLineNumbersShown(bool shown)
{
    if (shown == lineNumbersShown())
        return;
    m_gutter->setVisible(shown);
    if (shown) {
        fitGutter();
    } else {
        m_gutterDigits = 0;
        setViewportMargins(0, 0, 0, 0);
    }
}

bool FreeSpace::lineNumbersShown() const
{
    return !m_gutter->isHidden();
}

QWidget* FreeSpace::lineNumberGutter() const
{
    return m_gutter;
}

void FreeSpace::fitGutter()
{
    m_gutterDigits = decimalDigits(m_continuations->lineCount());
    setViewportMargins(m_gutter->widthFor(m_gutterDigits), 0, 0, 0);
    placeGutter();
    m_gutter->update();
}

void FreeSpace::placeGutter()
{
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), viewportMargins().left(), viewport()->height());
}

void FreeSpace::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    placeGutter();
}

QList<FreeSpace::LineLabel> FreeSpace::visibleLineLabels() const
{
    QList<LineLabel> labels;
    QTextBlock block = firstVisibleBlock();
    if (!block.isValid())
        return labels;
    const int height = viewport()->height();
    const QPointF offset = contentOffset();
    // One number per line, however many rows a wrapped line takes and
    // however many blocks hold it.
    int blockNumber = block.blockNumber();
    int number = m_continuations->lineOfBlock(blockNumber);
    for (; block.isValid(); block = block.next(), ++blockNumber) {
        const QRectF area = blockBoundingGeometry(block).translated(offset);
        if (area.top() > height)
            break;
        if (m_continuations->contains(blockNumber))
            continue;
        ++number;
        const QTextLayout* layout = block.layout();
        const qreal rowHeight =
            layout && layout->lineCount() > 0 ? layout->lineAt(0).height() : area.height();
        labels.append({number, qRound(area.top()), qRound(rowHeight)});
    }
    return labels;
}

void FreeSpace::setWordWrap(bool on)
{
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Unwrapped lines need the horizontal scroll bar; wrapped ones never do.
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

bool FreeSpace::wordWrap() const
{
    return lineWrapMode() != QPlainTextEdit::NoWrap;
}

void FreeSpace::wheelEvent(QWheelEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::wheelEvent(e);
        return;
    }
    // Ctrl and the wheel zoom, one point a notch; fine-grained wheels add up.
    m_wheelAngle += e->angleDelta().y();
    const int steps = m_wheelAngle / kWheelStep;
    m_wheelAngle -= steps * kWheelStep;
    if (steps != 0)
        setZoom(m_zoom + steps);
    e->accept();
}

} // namespace mh
