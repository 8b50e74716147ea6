/*
 * Scans the text's tags once from its start, keeping the list of open elements, to find the tag
 * under the caret and its partner. Tags before the caret only build that list. An end tag at the
 * caret is matched against it at once. A start tag at the caret records its depth, and the scan
 * goes on until an end tag matches that depth or another tag ends the element.
 */
#include "editor/tag_pairs.h"

#include "editor/html_elements.h"

namespace mh
{

TagPartner findTagPartner(QStringView text, int caret, HtmlLineState state)
{
    TagPartner found;
    OpenElements open;
    // The start tag at the caret, once seen: its place among the open
    // elements, to notice when it is ended.
    int depth = -1;
    int chosenStart = -1;
    bool ended = false;
    scanHtmlTags(text, state, [&](const HtmlTag& tag) {
        if (int(open.elements().size()) > kMaxPairDepth || open.passedOver() > kMaxPairPassedOver) {
            found.gaveUp = true;
            return false;
        }
        const bool atCaret = !found.hasTag() && tag.start <= caret && caret < tag.end;
        // Past the caret with no tag found: the caret is in no tag.
        if (!found.hasTag() && tag.start > caret)
            return false;
        if (atCaret && tag.closing) {
            found.tagStart = tag.start;
            found.tagLength = tag.end - tag.start;
            // apply may change the list, so the matched element is read from this copy.
            const std::vector<OpenElements::Element> before = open.elements();
            const int matched = open.apply(tag);
            found.undecided = matched < 0;
            if (matched >= 0) {
                found.partnerStart = before[std::size_t(matched)].start;
                found.partnerLength = before[std::size_t(matched)].end - found.partnerStart;
            }
            return false;
        }
        const int matched = open.apply(tag);
        if (atCaret) {
            found.tagStart = tag.start;
            found.tagLength = tag.end - tag.start;
            const auto& elements = open.elements();
            if (elements.empty() || elements.back().start != tag.start)
                return false; // void or "<X/>": nothing opened
            // Its index among the open elements: only an end tag that apply matches to this same
            // index pairs with it.
            depth = int(elements.size()) - 1;
            chosenStart = tag.start;
            return true;
        }
        if (depth < 0)
            return true;
        if (tag.closing && matched == depth) {
            found.partnerStart = tag.start;
            found.partnerLength = tag.end - tag.start;
            return false;
        }
        const auto& elements = open.elements();
        // Ended without its end tag by this one: no partner.
        ended = int(elements.size()) <= depth || elements[std::size_t(depth)].start != chosenStart;
        return !ended;
    });
    // Undecided only when the scan ran out of text without an answer: an end tag that matched
    // nothing open, or a chosen start tag neither paired nor ended.
    found.undecided =
        !found.gaveUp && (found.undecided || (depth >= 0 && !found.hasPartner() && !ended));
    return found;
}

} // namespace mh
