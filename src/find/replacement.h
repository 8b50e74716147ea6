#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace mh
{

// The replacement text of a regular-expression search: \0 to \9 insert the
// match and its captures, \n a line break, \t a tab, \\ a backslash; any
// other backslash stays as typed. Without regular expressions the text is
// put in as it stands. Line breaks come out as '\n', as the page holds them.
class ReplacementTemplate
{
public:
    ReplacementTemplate() = default;
    ReplacementTemplate(const QString& text, bool regularExpression);

    // Whether the text refers to captures (and so differs from match to match).
    bool usesCaptures() const { return m_usesCaptures; }

    // The text for one match; capture(n) gives the original text of capture n
    // (an empty string for a capture that took no part).
    QString expand(const std::function<QString(int)>& capture) const;

private:
    // Literal text and capture numbers in turn: a capture is stored as its
    // number, literal text as -1 with its string.
    struct Piece {
        int capture;
        QString literal;
    };
    QList<Piece> m_pieces;
    bool m_usesCaptures = false;
};

} // namespace mh
