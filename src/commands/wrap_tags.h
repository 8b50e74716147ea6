#pragma once

#include <QString>

namespace mh
{

// The seven commands that put a pair of tags around the selection.
enum class WrapStyle { Bold, Italic, Underline, Strike, AlignLeft, AlignCenter, AlignRight };

// When a wrap command hands the focus back to the editing area.
enum class WrapFocus {
    First,        // before anything else, whatever follows
    WhenWrapping, // only once the command has decided to wrap
};

struct WrapTags {
    QString open;
    QString close;
    bool asksAboutNestedTags; // the style commands warn about tags inside
    WrapFocus focus;
};

WrapTags wrapTags(WrapStyle style);

// The opening tag, the selection and the closing tag, with nothing between.
QString wrapped(const WrapTags& tags, const QString& selection);

// True when the text holds "<" or ">" anywhere.
bool holdsTagCharacter(const QString& text);

// The question asked before wrapping a selection that may hold a tag.
QString nestedTagWarning();

} // namespace mh
