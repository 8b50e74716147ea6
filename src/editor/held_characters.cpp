/*
 * Swaps the four characters the editing area reads specially (U+2028, U+2029, U+FDD0, U+FDD1) for
 * the placeholders U+FDD2 to U+FDD5 and back, in place. Each conversion first finds, with firstOf,
 * the first unit it would change, so a text with nothing to convert is never written to and never
 * detached.
 */
#include "editor/held_characters.h"

namespace mh
{

namespace
{
constexpr char16_t kHeld[] = {0x2028, 0x2029, 0xFDD0, 0xFDD1};

// Where the first unit that pick() takes lies, or -1; everything held or
// holding lies at U+2028 or above, so most units cost one comparison.
template <typename Pick> qsizetype firstOf(const QString& text, Pick pick)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (units[i] >= 0x2028 && pick(units[i]))
            return i;
    }
    return -1;
}
} // namespace

char16_t placeholderOf(char16_t unit)
{
    // The order of kHeld fixes the pairing, U+2028 to U+FDD2 through U+FDD1 to U+FDD5; the 0
    // returned for other units is what firstOf reads as false.
    for (int i = 0; i < 4; ++i) {
        if (kHeld[i] == unit)
            return char16_t(kFirstPlaceholder + i);
    }
    return 0;
}

char16_t heldCharacter(char16_t unit)
{
    // A placeholder's offset from U+FDD2 indexes kHeld: U+FDD4 gives kHeld[2], U+FDD0.
    return isPlaceholder(unit) ? kHeld[unit - kFirstPlaceholder] : unit;
}

QString heldCharacterLabel(char16_t placeholder)
{
    switch (heldCharacter(placeholder)) {
    case 0x2028:
        return QStringLiteral("LS");
    case 0x2029:
        return QStringLiteral("PS");
    case 0xFDD0:
        return QStringLiteral("FDD0");
    case 0xFDD1:
        return QStringLiteral("FDD1");
    default:
        return QString();
    }
}

qsizetype holdCharacters(QString& text)
{
    const qsizetype placeholder = firstOf(text, isPlaceholder);
    if (placeholder >= 0)
        return placeholder;
    holdIncoming(text);
    return -1;
}

void holdIncoming(QString& text)
{
    const qsizetype first = firstOf(text, placeholderOf);
    if (first < 0)
        return;
    // data() is taken only once a unit to change is known, and the loop starts there.
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = first; i < text.size(); ++i) {
        if (const char16_t placeholder = placeholderOf(data[i]))
            data[i] = placeholder;
    }
}

void releaseHeldCharacters(QString& text)
{
    const qsizetype first = firstOf(text, isPlaceholder);
    if (first < 0)
        return;
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = first; i < text.size(); ++i)
        data[i] = heldCharacter(data[i]);
}

} // namespace mh
