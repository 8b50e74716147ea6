// The editing area's view: the line-number gutter, the font and its zoom.
#include "editor/free_space.h"
#include "editor/page_view_gutter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <cmath>

namespace mh
{

namespace
{
const QString kJapaneseMonospace = QStringLiteral("Noto Sans Mono CJK JP");

qreal pointSizeOf(const QFont& font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}
} // namespace

void FreeSpace::setUpView()
{
    // The gutter fits its width to the line count's digits and places itself.
    m_gutter = new PageViewGutter(this);
    m_gutter->setVisible(false);
    // Ctrl and the wheel zoom, one point a notch.
    connect(this, &PageView::zoomRequested, this, [this](int steps) { setZoom(m_zoom + steps); });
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
}

void FreeSpace::setLineNumbersShown(bool shown)
{
    if (shown != lineNumbersShown())
        m_gutter->setVisible(shown);
}

bool FreeSpace::lineNumbersShown() const
{
    return !m_gutter->isHidden();
}

QWidget* FreeSpace::lineNumberGutter() const
{
    return m_gutter;
}

QList<FreeSpace::LineLabel> FreeSpace::visibleLineLabels()
{
    // One number per line, however many rows a wrapped line takes, as tall
    // as its first row.
    QList<LineLabel> labels;
    const QList<PageView::LineLabel> lines = PageView::visibleLineLabels();
    const int rowHeight = positionRect(caret()).height() > 0 ? positionRect(caret()).height()
                                                             : fontMetrics().lineSpacing();
    for (const PageView::LineLabel& line : lines)
        labels.append({int(line.line) + 1, line.top, std::min(line.height, rowHeight)});
    return labels;
}

} // namespace mh
