/*
 * Builds the text format of each HTML token: its foreground is the light-background or the
 * dark-background colour, chosen by the background's lightness (below 0.5 counts as dark), with
 * tag names bold and comments italic.
 */
#include "editor/html_colours.h"

#include <QFont>
#include <QString>

namespace mh
{

HtmlTokenFormats htmlTokenFormats(const QColor& background)
{
    const bool dark = background.lightnessF() < 0.5;
    auto colour = [dark](const char* onLight, const char* onDark) {
        return QColor(QString::fromLatin1(dark ? onDark : onLight));
    };
    HtmlTokenFormats formats;
    auto set = [&formats](HtmlToken token, const QColor& c, bool bold = false,
                          bool italic = false) {
        QTextCharFormat f;
        f.setForeground(c);
        if (bold)
            f.setFontWeight(QFont::Bold);
        f.setFontItalic(italic);
        // The token's enum value is its index in the array.
        formats[static_cast<std::size_t>(token)] = f;
    };
    set(HtmlToken::TagName, colour("#00008b", "#82aaff"), true);
    set(HtmlToken::AttributeName, colour("#8b4513", "#ffcb6b"));
    set(HtmlToken::AttributeValue, colour("#a31515", "#c3e88d"));
    set(HtmlToken::Comment, colour("#2e7d32", "#7f9f7f"), false, true);
    set(HtmlToken::CharacterReference, colour("#8b008b", "#f78c6c"));
    return formats;
}

} // namespace mh
