#pragma once

#include <QString>

namespace mh
{

// The editing area takes U+2028 and U+2029 for line breaks and U+FDD0 and
// U+FDD1 for its own frame marks, so a page that holds them as characters
// would lose them on the way in. The page text holds each as a placeholder
// instead, the noncharacters U+FDD2 to U+FDD5: the editing area shows them
// marked and gives the characters themselves to whoever reads its text, and
// the save writes the character itself again.
constexpr char16_t kFirstPlaceholder = 0xFDD2;
constexpr char16_t kLastPlaceholder = 0xFDD5;

inline bool isPlaceholder(char16_t unit)
{
    return unit >= kFirstPlaceholder && unit <= kLastPlaceholder;
}

// The character a placeholder stands for; any other unit is itself.
char16_t heldCharacter(char16_t unit);

// The placeholder of a held character; 0 for any other unit.
char16_t placeholderOf(char16_t unit);

// The short name shown on a placeholder's mark: "LS", "PS", "FDD0", "FDD1".
QString heldCharacterLabel(char16_t placeholder);

// Puts the placeholders in place of the characters, in place. When the text
// already holds a placeholder, it cannot be told from one, and its position is
// returned with the text left as it is; otherwise -1.
qsizetype holdCharacters(QString& text);

// The same for text coming in from outside (a paste, a drop): every held
// character becomes its placeholder, and a placeholder already there stays.
void holdIncoming(QString& text);

// Gives each placeholder back as the character it stands for, in place; a
// text without one is not copied.
void releaseHeldCharacters(QString& text);

} // namespace mh
