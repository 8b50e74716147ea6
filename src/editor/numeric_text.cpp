#include "editor/numeric_text.h"

namespace mh
{

QString numericText(const QString& text)
{
    // U+FF01 to U+FF5E are "!" to "~" in full width, in the same order.
    constexpr char16_t kFirst = 0xFF01;
    constexpr char16_t kLast = 0xFF5E;
    constexpr char16_t kShift = 0xFF01 - 0x21;
    QString ascii = text;
    for (QChar& c : ascii) {
        if (c.unicode() >= kFirst && c.unicode() <= kLast)
            c = QChar(char16_t(c.unicode() - kShift));
    }
    return ascii;
}

} // namespace mh
