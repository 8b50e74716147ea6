#pragma once

#include "editor/html_tokens.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

namespace mh
{

// Colours the HTML source in the editing area. It changes only how the text
// looks, never the text; its colours come from the widget palette, so dark
// themes get light colours.
class HtmlHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit HtmlHighlighter(QObject* parent = nullptr);

    // Chooses colours that read well on the given background.
    void useColoursFor(const QColor& background);
    QTextCharFormat format(HtmlToken token) const;

    // Lines longer than this are shown plain, though read for where the next
    // line starts (in a tag, a comment): Qt lays out a line's format ranges at
    // a cost that grows with the square of their number, which takes seconds
    // a key on a minified page of a megabyte.
    static constexpr int kLongLineLimit = 10000;

protected:
    void highlightBlock(const QString& text) override;

private:
    std::array<QTextCharFormat, 5> m_formats;
};

} // namespace mh
