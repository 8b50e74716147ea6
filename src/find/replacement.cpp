/*
 * Parses the typed replacement once into literal pieces and capture numbers, so expanding it for
 * each match is a walk over the list. Without regular expressions the whole text is one literal
 * piece. With them, backslash escapes are resolved while parsing. expand returns the single
 * literal piece directly when no capture is used.
 */
#include "find/replacement.h"

#include "find/search_text.h"

namespace mh
{

ReplacementTemplate::ReplacementTemplate(const QString& typed, bool regularExpression)
{
    const QString text = withSearchBreaks(typed);
    if (!regularExpression) {
        m_pieces.append({-1, text});
        return;
    }
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end is kept as a plain character.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            literal += c;
            continue;
        }
        const QChar next = text[++i];
        // Only ASCII digits count, one at a time: "\12" is capture 1 followed by '2'.
        if (next.isDigit() && next.unicode() < 0x80) {
            if (!literal.isEmpty())
                m_pieces.append({-1, std::exchange(literal, QString())});
            m_pieces.append({next.digitValue(), QString()});
            m_usesCaptures = true;
        } else if (next == QLatin1Char('n')) {
            literal += QLatin1Char('\n');
        } else if (next == QLatin1Char('t')) {
            literal += QLatin1Char('\t');
        } else if (next == QLatin1Char('\\')) {
            literal += QLatin1Char('\\');
        } else {
            literal += c;
            literal += next;
        }
    }
    // Guarantees at least one piece. Without captures there is then exactly one literal piece,
    // which expand returns.
    if (!literal.isEmpty() || m_pieces.isEmpty())
        m_pieces.append({-1, literal});
}

QString ReplacementTemplate::expand(const std::function<QString(int)>& capture) const
{
    if (!m_usesCaptures)
        return m_pieces.isEmpty() ? QString() : m_pieces.front().literal;
    QString out;
    for (const Piece& piece : m_pieces)
        out += piece.capture < 0 ? piece.literal : capture(piece.capture);
    return out;
}

} // namespace mh
