/*
 * Works out where a very long line sits on screen without laying it out whole: how far across each
 * column falls, which column lies under an x, and where the line wraps into rows. Widths come from
 * CharWidths, which measures each unit of the Basic Multilingual Plane once and keeps it, so a
 * line's width is a sum. LongLine reads the line in pieces through a LineReader and keeps
 * checkpoints (a column and its x) and the row starts it has found so far, going further only as
 * far as a caller asks. reset or setWrapWidth starts over, while edited shifts what still holds so
 * walking can stop early.
 */
#include "editor/long_line.h"

#include <QChar>
#include <algorithm>

namespace mh::view
{

CharWidths::CharWidths() : m_bmp(new float[0x10000])
{
    // Every width starts at -1, marking a unit not yet measured.
    std::fill_n(m_bmp.get(), 0x10000, -1.0f);
}

float CharWidths::fill(char16_t c) const
{
    const float width = measure(c);
    // The width is kept, so each unit is measured at most once.
    m_bmp[c] = width;
    return width;
}

float CharWidths::ofSurrogate(QStringView text, qsizetype at) const
{
    const QChar c = text[at];
    // A high half followed by a low one gets the width of the whole code point; the low half then
    // counts 0, so a pair is not counted twice.
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return measure(QChar::surrogateToUcs4(c, text[at + 1]));
    if (c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate())
        return 0;
    return measure(0xFFFD); // a lone half is drawn as a replacement character
}

float CharWidths::of(QStringView text) const
{
    // The sum is kept in double so that many small widths over a long line do not lose precision
    // before the result is narrowed.
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        sum += ofUnit(text, i);
    return float(sum);
}

namespace
{

constexpr Position kReadBlock = 16 * 1024;

bool isWide(char16_t c)
{
    // Units from 0x2E80 to below 0xFF61, surrogates excepted, count as wide and may wrap on either
    // side of them.
    return c >= 0x2E80 && !(c >= 0xD800 && c < 0xE000) && c < 0xFF61;
}

// Whether a row may end after unit `i` (before unit i + 1).
// What a walk reads: never ends between the halves of a pair, unless the
// line does.
QString readWhole(const LineReader& read, Position from, Position count)
{
    QString text = read(from, count);
    // Dropping a trailing high half means the next read starts with it, so a pair is measured
    // whole; a single unit is kept so a read of one never comes back empty.
    if (text.size() > 1 && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

bool breakAfter(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // A row may end after a space, a tab or a tag's closing bracket; otherwise only next to a wide
    // unit, and never at the end of the text read, where the next unit is not known.
    if (c == u' ' || c == u'\t' || c == u'>')
        return true;
    if (i + 1 >= text.size())
        return false;
    const char16_t next = text[i + 1].unicode();
    if (QChar::isHighSurrogate(c))
        return false;
    return isWide(c) || isWide(next);
}

} // namespace

QStringView LongLine::buffered(const LineReader& read, Position at)
{
    // The buffer is read again from `at` when there is none, `at` lies outside it, or fewer than
    // 256 units are left in it while the line goes on past its end.
    if (m_bufferStart < 0 || at < m_bufferStart || at >= m_bufferStart + m_buffer.size() ||
        (at + 256 > m_bufferStart + m_buffer.size() &&
         m_bufferStart + m_buffer.size() < m_length)) {
        m_buffer = readWhole(read, at, kReadBlock * 4);
        m_bufferStart = at;
    }
    return QStringView(m_buffer).mid(at - m_bufferStart);
}

void LongLine::reset(Position length)
{
    m_buffer.clear();
    m_bufferStart = -1;
    m_length = length;
    // One checkpoint and one row, starting at column 0, so both lookups always have an entry
    // before any column.
    m_checkpoints.assign(1, Checkpoint{});
    m_rows.assign(1, 0);
    m_rowsComplete = false;
    m_oldRows.clear();
}

void LongLine::walkXTo(Position column, const LineReader& read)
{
    column = std::min(column, m_length);
    Checkpoint last = m_checkpoints.back();
    // Checkpoints are added a step at a time until the last lies within a step of `column`; a read
    // that comes back empty ends the walk.
    while (last.column + kStep <= column) {
        const QString text = readWhole(read, last.column, kStep);
        if (text.isEmpty())
            break;
        last.x += m_widths.of(text);
        last.column += text.size();
        m_checkpoints.push_back(last);
    }
}

double LongLine::xAt(Position column, const LineReader& read)
{
    column = std::clamp<Position>(column, 0, m_length);
    walkXTo(column, read);
    // The last checkpoint at or before `column`; only the text from it to `column` is measured.
    auto it = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), column,
                               [](Position c, const Checkpoint& p) { return c < p.column; });
    const Checkpoint& from = *(it - 1);
    if (from.column == column)
        return from.x;
    return from.x + m_widths.of(read(from.column, column - from.column));
}

Position LongLine::columnAt(double x, const LineReader& read)
{
    if (x <= 0)
        return 0;
    // Walk checkpoints until one lies past x (or the line ends).
    while (m_checkpoints.back().x <= x && m_checkpoints.back().column < m_length) {
        const std::size_t before = m_checkpoints.size();
        walkXTo(m_checkpoints.back().column + kStep, read);
        if (m_checkpoints.size() == before)
            break;
    }
    auto it = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), x,
                               [](double v, const Checkpoint& p) { return v < p.x; });
    const Checkpoint from = *(it - 1);
    const Position count = std::min(kStep * 2, m_length - from.column);
    const QString text = readWhole(read, from.column, count);
    double at = from.x;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const double w = m_widths.ofUnit(text, i);
        // The first unit that x falls inside is the answer; zero-width units, such as the low half
        // of a pair, are never chosen.
        if (at + w > x && w > 0)
            return from.column + i;
        at += w;
    }
    // An x past everything read gives the column just after the read text.
    return from.column + text.size();
}

void LongLine::setWrapWidth(double width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    // Every row start depends on the width, so all but the first are forgotten.
    m_rows.assign(1, 0);
    m_rowsComplete = false;
    m_oldRows.clear();
}

bool LongLine::nextRow(const LineReader& read)
{
    if (m_rowsComplete)
        return false;
    const Position start = m_rows.back();
    double x = 0;
    Position lastBreak = -1; // a row may end after this column
    Position at = start;
    while (at < m_length) {
        const QStringView text = buffered(read, at);
        if (text.isEmpty())
            break;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const double w = m_widths.ofUnit(text, i);
            // The row ends at the last break after its start or, without one, at the unit that
            // does not fit; a row always takes at least one unit. With units 10 wide, a width of
            // 100 and "aaaa bbbbbbb", the eleventh unit overflows and the row ends at column 5,
            // after the space.
            if (x + w > m_wrapWidth && at + i > start && w > 0) {
                Position end = lastBreak > start ? lastBreak : at + i;
                m_rows.push_back(end);
                // A row that starts where one did before the edit: the rest
                // are as they were.
                if (!m_oldRows.empty()) {
                    auto it = std::lower_bound(m_oldRows.begin(), m_oldRows.end(), end);
                    if (it != m_oldRows.end() && *it == end) {
                        m_rows.insert(m_rows.end(), it + 1, m_oldRows.end());
                        m_oldRows.clear();
                    } else if (it == m_oldRows.end()) {
                        m_oldRows.clear();
                    }
                }
                return true;
            }
            x += w;
            // Keep the check past a pair's first half: a row never ends
            // between the halves.
            if (breakAfter(text, i))
                lastBreak = at + i + 1;
        }
        at += text.size();
    }
    // Reaching the line end without overflow means every row is known.
    m_rowsComplete = true;
    if (!m_oldRows.empty())
        m_oldRows.clear();
    return false;
}

Position LongLine::rowStart(std::int64_t row, const LineReader& read)
{
    while (std::int64_t(m_rows.size()) <= row && nextRow(read)) {
    }
    if (row < std::int64_t(m_rows.size()))
        return m_rows[std::size_t(row)];
    // A row past the last gives the line's length.
    return m_length;
}

std::int64_t LongLine::rowOf(Position column, const LineReader& read)
{
    while (!m_rowsComplete && m_rows.back() <= column && nextRow(read)) {
    }
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), column);
    std::int64_t row = std::int64_t(it - m_rows.begin()) - 1;
    // A row starting exactly at the line end is not given the end column; that column goes to the
    // row before.
    if (column == m_length && row > 0 && m_rows[std::size_t(row)] == m_length)
        --row;
    return std::max<std::int64_t>(row, 0);
}

void LongLine::edited(Position at, QStringView removed, QStringView inserted)
{
    const Position delta = inserted.size() - removed.size();
    const Position removedEnd = at + removed.size();
    m_length += delta;
    m_buffer.clear();
    m_bufferStart = -1;

    // Columns past the edit move with it, and so do their x (a tab is one
    // fixed width in a long line, so widths add up).
    if (inserted.size() > kStep * 4) {
        auto keep = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), at,
                                     [](Position c, const Checkpoint& p) { return c < p.column; });
        m_checkpoints.erase(keep, m_checkpoints.end());
    } else {
        const double dx = double(m_widths.of(inserted)) - double(m_widths.of(removed));
        std::vector<Checkpoint> kept;
        kept.reserve(m_checkpoints.size());
        for (const Checkpoint& p : m_checkpoints) {
            // Checkpoints inside the removed text are dropped; those after it move by the change
            // in length and width.
            if (p.column <= at)
                kept.push_back(p);
            else if (p.column >= removedEnd)
                kept.push_back({p.column + delta, p.x + dx});
        }
        m_checkpoints.swap(kept);
    }
    while (m_checkpoints.size() > 1 && m_checkpoints.back().column > m_length)
        m_checkpoints.pop_back();

    // Rows: keep those that start two rows before the edit; the rest are
    // walked again until one starts where an old one (shifted) did.
    auto firstAfter = std::upper_bound(m_rows.begin(), m_rows.end(), at);
    // With rows starting at 0, 100, 200 and 300, an edit at 250 finds 300 as the first row past it
    // and keeps only row 0, so walking resumes there; the old start at 300 (if past the removed
    // text) is kept, shifted, to meet again.
    std::ptrdiff_t keep = std::max<std::ptrdiff_t>(1, (firstAfter - m_rows.begin()) - 2);
    std::vector<Position> old;
    if (keep < std::ptrdiff_t(m_rows.size())) {
        for (auto it = m_rows.begin() + keep; it != m_rows.end(); ++it)
            if (*it > removedEnd)
                old.push_back(*it + delta);
    }
    m_rows.resize(std::size_t(keep));
    m_oldRows.swap(old);
    m_rowsComplete = false;
}

} // namespace mh::view
