/*
 * Folds full-width and half-width forms, and hiragana into katakana, into a copy of a text while
 * recording where the copy became shorter. foldInto does this in one pass: it drops kNoCharacter
 * marks, joins a half-width katakana and a following voiced or semi-voiced mark into one
 * character, and reports each shrink to a callback. The constructor turns those reports into
 * m_shifts, which toOriginal and toFolded search by binary search; foldString runs the same pass
 * over the search text.
 */
#include "find/text_folding.h"

#include <algorithm>

namespace mh
{

namespace
{
// Half-width katakana and punctuation U+FF61..U+FF9F in their full-width form.
constexpr char16_t kHalfWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// Full-width signs U+FFE0..U+FFE6 and half-width forms U+FFE8..U+FFEE.
constexpr char16_t kSigns[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9, 0,
                               0x2502, 0x2190, 0x2191, 0x2192, 0x2193, 0x25A0, 0x25CB};

constexpr char16_t kVoicedMark = 0xFF9E;
constexpr char16_t kSemiVoicedMark = 0xFF9F;

char16_t widthFolded(char16_t c)
{
    // Full-width ASCII moves down by a fixed offset: U+FF21 becomes 0xFF21 - 0xFF01 + 0x21 =
    // U+0041.
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFF01 + 0x21);
    if (c == 0x3000)
        return u' ';
    if (c == 0xFF5F)
        return 0x2985;
    if (c == 0xFF60)
        return 0x2986;
    if (c >= 0xFF61 && c <= 0xFF9F)
        return kHalfWidthKana[c - 0xFF61];
    if (c >= 0xFFE0 && c <= 0xFFEE && kSigns[c - 0xFFE0] != 0)
        return kSigns[c - 0xFFE0];
    return c;
}

// The full-width katakana a voiced (semi == false) or semi-voiced mark turns
// the given one into, or 0 when the mark does not combine with it.
char16_t withMark(char16_t kana, bool semi)
{
    // The letters from ハ to ホ sit three apart, each followed by its voiced and semi-voiced forms:
    // ハ (0x30CF) gives バ at +1 and パ at +2.
    const bool haGyou = kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;
    if (semi)
        return haGyou ? char16_t(kana + 2) : 0;
    if (haGyou)
        return char16_t(kana + 1);
    // カ to ト: every other code point from カ, except ッ.
    if (kana >= 0x30AB && kana <= 0x30C8 && kana != 0x30C3) {
        // ッ breaks the alternation, so counting restarts after it: ツ (0x30C4, step 0) gives ヅ,
        // while ガ (step 1) takes no mark.
        const int step = kana < 0x30C3 ? kana - 0x30AB : kana - 0x30C4;
        return step % 2 == 0 ? char16_t(kana + 1) : 0;
    }
    switch (kana) {
    case 0x30A6: // ウ
        return 0x30F4;
    case 0x30EF: // ワ
        return 0x30F7;
    case 0x30F2: // ヲ
        return 0x30FA;
    default:
        return 0;
    }
}

char16_t kanaFolded(char16_t c)
{
    // Hiragana sits 0x60 below katakana: あ (U+3042) becomes ア (U+30A2), and ゝ and ゞ move the same
    // way.
    if (c >= 0x3041 && c <= 0x3096)
        return char16_t(c + 0x60);
    if (c == 0x309D || c == 0x309E)
        return char16_t(c + 0x60);
    return c;
}

bool isHalfWidthKana(char16_t c)
{
    return c >= 0xFF66 && c <= 0xFF9D;
}

// Folds text into out; calls composed(foldedPosition) after each pair that
// became one character.
template <typename Composed>
void foldInto(QStringView text, FoldOptions options, QString& out, Composed composed)
{
    out.resize(text.size());
    char16_t* target = reinterpret_cast<char16_t*>(out.data());
    qsizetype written = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char16_t c = text[i].unicode();
        // A dropped mark also leaves the original one unit ahead, so it records a shift too.
        if (c == FoldedText::kNoCharacter) {
            composed(written);
            continue;
        }
        if (options.width) {
            const char16_t next = i + 1 < size ? text[i + 1].unicode() : 0;
            // The letter and the mark are checked in raw half-width form; when withMark returns 0,
            // the letter folds alone and the mark is folded by itself in the next step.
            if (isHalfWidthKana(c) && (next == kVoicedMark || next == kSemiVoicedMark)) {
                if (const char16_t marked = withMark(widthFolded(c), next == kSemiVoicedMark)) {
                    c = marked;
                    // Skips the mark; the shift is recorded at the folded position just after the
                    // joined character.
                    ++i;
                    target[written++] = options.kana ? kanaFolded(c) : c;
                    composed(written);
                    continue;
                }
            }
            c = widthFolded(c);
        }
        if (options.kana)
            c = kanaFolded(c);
        target[written++] = c;
    }
    out.truncate(written);
}
} // namespace

void FoldedText::makeWellFormed(QString& text)
{
    if (QStringView(text).isValidUtf16())
        return;
    const qsizetype size = text.size();
    QChar* chars = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        // A valid pair is stepped over whole; only a surrogate without its partner becomes U+FFFD,
        // so the length stays the same.
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate())
            ++i;
        else if (chars[i].isSurrogate())
            chars[i] = QChar::ReplacementCharacter;
    }
}

FoldedText::FoldedText(QString original, FoldOptions options, bool wellFormed)
    : m_original(std::move(original)), m_options(options)
{
    // With nothing to fold or drop, the folded text is the original itself, copied only when a
    // lone surrogate must be replaced.
    if (!options.any() && !m_original.contains(QChar(kNoCharacter))) {
        m_folded = m_original;
        if (!wellFormed)
            makeWellFormed(m_folded);
        return;
    }
    qsizetype shift = 0;
    // When there are marks to drop but no folding, the pass runs over a repaired copy so that the
    // original stays as it was given.
    if (!wellFormed && !options.any()) {
        QString checked = m_original;
        makeWellFormed(checked);
        foldInto(checked, options, m_folded,
                 [this, &shift](qsizetype after) { m_shifts.emplace_back(after, ++shift); });
        return;
    }
    foldInto(m_original, options, m_folded,
             [this, &shift](qsizetype after) { m_shifts.emplace_back(after, ++shift); });
}

qsizetype FoldedText::toOriginal(qsizetype folded) const
{
    const auto after =
        std::upper_bound(m_shifts.begin(), m_shifts.end(), folded,
                         [](qsizetype position, const std::pair<qsizetype, qsizetype>& entry) {
                             return position < entry.first;
                         });
    // With the entry (1,1) for ｶﾞX folded to ガX, folded 1 maps to original 2, and folded 0 finds
    // no entry and stays 0.
    return after == m_shifts.begin() ? folded : folded + std::prev(after)->second;
}

qsizetype FoldedText::toFolded(qsizetype original) const
{
    // Entries in original positions: entry.first + entry.second, rising too.
    const auto after =
        std::upper_bound(m_shifts.begin(), m_shifts.end(), original,
                         [](qsizetype position, const std::pair<qsizetype, qsizetype>& entry) {
                             return position < entry.first + entry.second;
                         });
    // The entry (1,1) sits at original 2: original 1, between ｶ and ﾞ, finds no entry and stays 1,
    // and original 2 becomes 1.
    if (after == m_shifts.begin())
        return original;
    const auto& entry = *std::prev(after);
    // Inside the pair that ends at the entry, the position after it.
    return qMax(entry.first, original - entry.second);
}

QString FoldedText::foldString(const QString& text, FoldOptions options)
{
    // Unlike the constructor, this returns the text with any kNoCharacter marks still in it when
    // no option is on.
    if (!options.any())
        return text;
    QString out;
    foldInto(text, options, out, [](qsizetype) {});
    return out;
}

} // namespace mh
