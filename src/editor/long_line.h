#pragma once

#include "editor/text_store.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

namespace mh::view
{

using store::Position;

// How wide each character is drawn. The widget's font fills it; a test fills
// it by hand. A character outside the BMP counts on its first unit, its
// second unit is zero wide, so widths add up unit by unit.
class CharWidths
{
public:
    CharWidths();
    virtual ~CharWidths() = default;

    float ofUnit(QStringView text, qsizetype at) const
    {
        const char16_t c = text[at].unicode();
        if (c >= 0xD800 && c < 0xE000)
            return ofSurrogate(text, at);
        const float known = m_bmp[c];
        return known >= 0 ? known : fill(c);
    }
    float of(QStringView text) const;

protected:
    virtual float measure(char32_t c) const = 0;

private:
    float fill(char16_t c) const;
    float ofSurrogate(QStringView text, qsizetype at) const;
    std::unique_ptr<float[]> m_bmp;
};

// Reads part of one line: `count` units from `from`, counted from the line's
// start.
using LineReader = std::function<QString(Position from, Position count)>;

// The geometry of one line too long to lay out whole: where each column is
// across it when lines do not wrap, and where its rows start when they do.
// Both are found by walking the line from its start, and only as far as
// someone asked; what was found is kept across edits (shifted, or walked
// again from just before the edit), so a key at any place in a line of
// millions of characters walks a row or two.
class LongLine
{
public:
    explicit LongLine(const CharWidths& widths) : m_widths(widths) {}

    // A line of this length, nothing known yet.
    void reset(Position length);
    Position length() const { return m_length; }

    // Without wrapping.
    double xAt(Position column, const LineReader& read);
    // The column whose left edge is at or before x (never inside a pair).
    Position columnAt(double x, const LineReader& read);
    double width(const LineReader& read) { return xAt(m_length, read); }

    // With wrapping at `width` pixels; changing the width forgets the rows.
    void setWrapWidth(double width);
    // Where a row starts; the line's length past the last row.
    Position rowStart(std::int64_t row, const LineReader& read);
    // The row holding a column; a column where a row ends belongs to the
    // next row, but the line's end belongs to the last.
    std::int64_t rowOf(Position column, const LineReader& read);

    // The line changed: at `at`, `removed` gave way to `inserted`.
    void edited(Position at, QStringView removed, QStringView inserted);

private:
    struct Checkpoint {
        Position column = 0;
        double x = 0;
    };
    static constexpr Position kStep = 1024;

    void walkXTo(Position column, const LineReader& read);
    // Finds one more row; false at the end of the line.
    bool nextRow(const LineReader& read);

    const CharWidths& m_widths;
    Position m_length = 0;

    std::vector<Checkpoint> m_checkpoints{Checkpoint{}}; // sorted, first at 0
    // Every row's start found so far; the first is 0.
    double m_wrapWidth = 0;
    std::vector<Position> m_rows{0};
    bool m_rowsComplete = false;
    // Row starts found before an edit, already shifted past it: once a new
    // row starts where one of them does, the rest are taken as they are.
    std::vector<Position> m_oldRows;
    // The part of the line the row walk read last: rows are found a few
    // dozen characters at a time, the line is read a block at a time.
    QString m_buffer;
    Position m_bufferStart = -1;
    QStringView buffered(const LineReader& read, Position at);
};

} // namespace mh::view
