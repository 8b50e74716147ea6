#include "editor/html_highlighter.h"

namespace mh
{

HtmlHighlighter::HtmlHighlighter(QObject* parent) : QSyntaxHighlighter(parent)
{
    useColoursFor(Qt::white);
}

void HtmlHighlighter::useColoursFor(const QColor& background)
{
    const bool dark = background.lightnessF() < 0.5;
    auto colour = [dark](const char* onLight, const char* onDark) {
        return QColor(QString::fromLatin1(dark ? onDark : onLight));
    };
    auto set = [this](HtmlToken token, const QColor& c, bool bold = false, bool italic = false) {
        QTextCharFormat f;
        f.setForeground(c);
        if (bold)
            f.setFontWeight(QFont::Bold);
        f.setFontItalic(italic);
        m_formats[static_cast<std::size_t>(token)] = f;
    };
    set(HtmlToken::TagName, colour("#00008b", "#82aaff"), true);
    set(HtmlToken::AttributeName, colour("#8b4513", "#ffcb6b"));
    set(HtmlToken::AttributeValue, colour("#a31515", "#c3e88d"));
    set(HtmlToken::Comment, colour("#2e7d32", "#7f9f7f"), false, true);
    set(HtmlToken::CharacterReference, colour("#8b008b", "#f78c6c"));
    rehighlight();
}

QTextCharFormat HtmlHighlighter::format(HtmlToken token) const
{
    return m_formats[static_cast<std::size_t>(token)];
}

void HtmlHighlighter::highlightBlock(const QString& text)
{
    const int previous = previousBlockState();
    auto state = previous < 0 ? HtmlLineState::Text : static_cast<HtmlLineState>(previous);
    const QList<HtmlSpan> spans = tokenizeHtmlLine(text, state);
    if (text.size() <= kLongLineLimit) {
        for (const HtmlSpan& span : spans)
            setFormat(span.start, span.length, format(span.kind));
    }
    setCurrentBlockState(static_cast<int>(state));
}

} // namespace mh
