/*
 * Swaps four characters of page text for placeholder units and back. holdCharacters replaces every
 * held character in place. heldCharacter turns a placeholder back into the character it holds and
 * returns any other unit as it is.
 */
#include "files/document_codec_placeholders.h"

namespace mh
{

namespace
{
constexpr char16_t kHeld[] = {0x2028, 0x2029, 0xFDD0, 0xFDD1};

// The placeholder of a held character, or 0.
char16_t placeholderOf(char16_t unit)
{
    for (int i = 0; i < 4; ++i) {
        if (kHeld[i] == unit)
            return char16_t(kFirstPlaceholder + i);
    }
    return 0;
}
} // namespace

char16_t heldCharacter(char16_t unit)
{
    // A placeholder maps back by its offset from kFirstPlaceholder into kHeld, the same order
    // placeholderOf uses to make it.
    return isPlaceholder(unit) ? kHeld[unit - kFirstPlaceholder] : unit;
}

qsizetype holdCharacters(QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype first = -1;
    for (qsizetype i = 0; i < size; ++i) {
        // Everything held or holding lies at U+2028 or above.
        if (units[i] < 0x2028)
            continue;
        // Text that already contains a placeholder is returned untouched with its position, since
        // that unit would be mistaken for a held character when restored.
        if (isPlaceholder(units[i]))
            return i;
        if (first < 0 && placeholderOf(units[i]))
            first = i;
    }
    if (first < 0)
        return -1;
    // Writing begins only at the first held character, so text without one is never detached for
    // writing.
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = first; i < size; ++i) {
        if (const char16_t placeholder = placeholderOf(data[i]))
            data[i] = placeholder;
    }
    return -1;
}

} // namespace mh
