#pragma once

#include "editor/html_tokens.h"

#include <QStringView>
#include <cstddef>

namespace mh
{

// A tag and the tag that pairs with it, as positions in the text searched.
struct TagPartner {
    int tagStart = -1; // -1: the caret is in no tag
    int tagLength = 0;
    int partnerStart = -1; // -1: no partner in the text
    int partnerLength = 0;
    // The text ran out before the answer: the partner may lie beyond it.
    bool undecided = false;
    // The page nests too deep to answer within the search's bounds: no
    // partner is given, and reading more would not help.
    bool gaveUp = false;
    bool hasTag() const { return tagStart >= 0; }
    bool hasPartner() const { return partnerStart >= 0; }
};

// Finds the start or end tag the caret is in (from its '<' up to, not
// after, its '>') and the tag that pairs with it, reading text from its
// start, which is in the given state. An element that HTML ends without its
// end tag (a P before a DIV, an LI before the next LI), a void element and
// "<X/>" have no partner; nor has an end tag whose element is opened before
// text begins.
//
// The search gives up (gaveUp, no partner) once more than kMaxPairDepth
// elements are open, or once it has looked past kMaxPairPassedOver open
// elements in all while matching tags: a fixed amount of work, whatever the
// page, as it runs on every caret stop.
inline constexpr int kMaxPairDepth = 4096;
inline constexpr std::size_t kMaxPairPassedOver = 64 * 1024;
TagPartner findTagPartner(QStringView text, int caret, HtmlLineState state = HtmlLineState::Text);

} // namespace mh
