#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace mh
{

// Which differences between characters a search ignores, each switched on
// by the user on its own.
struct FoldOptions {
    bool width = false; // full-width and half-width forms are the same
    bool kana = false;  // hiragana and katakana are the same

    bool any() const { return width || kana; }
    bool operator==(const FoldOptions& other) const
    {
        return width == other.width && kana == other.kana;
    }
};

// A text with the chosen differences folded away, and the way back from a
// position in the folded text to the original. Marks of kNoCharacter are
// left out. Folding never makes the text
// longer: a half-width katakana followed by a half-width voiced or
// semi-voiced mark becomes one character, everything else stays one for one.
// Without any folding the folded text shares the original's storage. The
// folded text is always well-formed UTF-16 (a lone surrogate reads as
// U+FFFD), so the matcher need not check it again on every call.
class FoldedText
{
public:
    // Marks a place in the original that is no character of the page (the
    // second unit of a CR LF in a folder search's text): the folded text
    // leaves it out.
    static constexpr char16_t kNoCharacter = 0xFDD0;

    FoldedText() = default;
    // wellFormed: the caller has made sure the original holds no lone
    // surrogate, so it is not read through again for them. The original is
    // kept as it is either way.
    FoldedText(QString original, FoldOptions options, bool wellFormed = false);

    // Lone surrogates of text become U+FFFD, one for one.
    static void makeWellFormed(QString& text);

    const QString& original() const { return m_original; }
    const QString& folded() const { return m_folded; }
    FoldOptions options() const { return m_options; }

    // The original position of a folded position; the end of a folded
    // character maps to the end of all the characters it came from.
    qsizetype toOriginal(qsizetype folded) const;
    // The folded position of an original one; inside a pair that became one
    // character, the position after it.
    qsizetype toFolded(qsizetype original) const;

    // Folds a single string the same way, without the map (the search text).
    static QString foldString(const QString& text, FoldOptions options);

private:
    QString m_original;
    QString m_folded;
    FoldOptions m_options;
    // From each folded position on, how many characters the original has
    // more than the folded text: (folded position, shift), rising.
    std::vector<std::pair<qsizetype, qsizetype>> m_shifts;
};

} // namespace mh
