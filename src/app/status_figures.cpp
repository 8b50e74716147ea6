#include "app/status_figures.h"

#include "editor/continuations.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace mh
{

int characterCount(QStringView text)
{
    int count = int(text.size());
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

namespace
{
// A block's count of characters, kept with the block until it changes, so a
// caret at the end of a line of many blocks does not read them all again.
struct CharacterCount : QTextBlockUserData {
    int revision = -1;
    int characters = 0;
};

int charactersIn(const QTextBlock& block)
{
    auto* kept = static_cast<CharacterCount*>(block.userData());
    if (!kept) {
        kept = new CharacterCount;
        QTextBlock(block).setUserData(kept);
    }
    if (kept->revision != block.revision()) {
        kept->revision = block.revision();
        kept->characters = characterCount(block.text());
    }
    return kept->characters;
}
} // namespace

CaretFigures caretFigures(const QTextDocument& document, int position, int anchor, int countLimit)
{
    CaretFigures figures;
    const QTextBlock block = document.findBlock(position);
    const int number = block.blockNumber();
    const int inBlock = position - block.position();
    figures.column = characterCount(QStringView(block.text()).left(inBlock)) + 1;
    const ContinuationIndex* index = ContinuationIndex::of(&document);
    if (!index || index->isEmpty()) {
        figures.line = number + 1;
        figures.lineCount = document.blockCount();
    } else {
        // A long line held as several blocks: the blocks of the line before
        // the caret's count too.
        const int line = index->lineOfBlock(number);
        figures.line = line + 1;
        figures.lineCount = index->lineCount();
        const QTextBlock first = document.findBlockByNumber(index->firstBlockOfLine(line));
        if (block.position() - first.position() > countLimit) {
            figures.columnPending = true;
        } else {
            for (QTextBlock before = first; before != block; before = before.next())
                figures.column += charactersIn(before);
        }
    }
    const int start = std::min(position, anchor);
    const int end = std::max(position, anchor);
    if (end - start <= countLimit)
        figures.selected = countSelection(document, start, end);
    else
        figures.selectionPending = true;
    return figures;
}

int countSelection(const QTextDocument& document, int start, int end)
{
    if (end <= start)
        return 0;
    // Only the blocks the selection touches are read, one at a time.
    int count = 0;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const QString text = block.text();
        const int from = std::max(0, start - block.position());
        const int to = std::min(int(text.size()), end - block.position());
        if (to > from)
            count += characterCount(QStringView(text).mid(from, to - from));
        // The break after the block, when the selection runs past it; a
        // continuation boundary is no character.
        if (block.position() + int(text.size()) < end && block.next().isValid() &&
            !continuation::isContinuation(block.next()))
            ++count;
    }
    return count;
}

QString caretLabel(const CaretFigures& figures)
{
    const QString selected =
        figures.selectionPending ? QStringLiteral("…") : QString::number(figures.selected);
    const QString column =
        figures.columnPending ? QStringLiteral("…") : QString::number(figures.column);
    return QStringLiteral("行 %1 / %2、列 %3、選択 %4 文字")
        .arg(figures.line)
        .arg(figures.lineCount)
        .arg(column, selected);
}

QString pageFormLabel(const PageFormat& format)
{
    QString label = encodingName(format.encoding);
    if (hasByteOrderMark(format.encoding) && format.byteOrderMark)
        label += QStringLiteral(" BOM");
    switch (format.lineEnding) {
    case LineEnding::CrLf:
        return label + QStringLiteral(" · CR+LF");
    case LineEnding::Lf:
        return label + QStringLiteral(" · LF");
    case LineEnding::Cr:
        return label + QStringLiteral(" · CR");
    }
    return label;
}

} // namespace mh
