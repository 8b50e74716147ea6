#pragma once

#include "editor/html_tokens.h"

#include <QStringView>
#include <array>
#include <functional>
#include <vector>

namespace mh
{

// One start or end tag found in a piece of HTML source; positions count in
// the piece scanned.
struct HtmlTag {
    int start = 0; // the '<'
    int end = 0;   // just after the '>', or the end of the piece when there is none
    QStringView name;
    bool closing = false;     // "</NAME"
    bool selfClosing = false; // "<NAME/>"
    bool finished = false;    // its '>' was found
};

// Calls visit for every tag of text, which starts in the given state, in
// order, until visit returns false. Comments, declarations, the bodies of
// SCRIPT and STYLE and attribute values (a '>' among them) are stepped
// over. Returns the state where the scan stopped.
HtmlLineState scanHtmlTags(QStringView text, HtmlLineState state,
                           const std::function<bool(const HtmlTag&)>& visit);

// Elements that never have content or an end tag (BR, IMG, INPUT…).
bool isVoidElement(QStringView name);

// The elements open at a point of the page, innermost last, kept as HTML
// keeps them: a start tag may end elements whose end tag may be left out
// (a P before a DIV, an LI before the next LI, a TD before a TR), and an end
// tag ends every element opened inside its own.
class OpenElements
{
public:
    struct Element {
        QStringView name;
        int start; // of its start tag
        int end;
    };

    // Applies a tag. Start tags of void elements and "<X/>" open nothing.
    // For an end tag, returns the index the element it ends had among the
    // open ones; -1 when none of that name is open (the tag is stray).
    int apply(const HtmlTag& tag);
    const std::vector<Element>& elements() const { return m_elements; }
    void clear()
    {
        m_elements.clear();
        m_optionalOpen.fill(0);
    }
    // Open elements looked past, so far, while finding the one a tag ends:
    // the part of the work that grows with the depth, for callers that
    // bound it.
    std::size_t passedOver() const { return m_passedOver; }

private:
    // Ends the innermost element named in targets, with everything opened
    // inside it, unless an element named in boundaries is met first.
    void closeFirst(std::initializer_list<const char16_t*> targets,
                    std::initializer_list<const char16_t*> boundaries);
    void endStartedBy(const HtmlTag& tag);
    // Ends the element at index and everything opened inside it.
    void endFrom(int index);

    std::vector<Element> m_elements;
    // How many of each element whose end tag may be left out are open: while
    // none a start tag would end is, the open ones need not be walked.
    std::array<int, 13> m_optionalOpen{};
    std::size_t m_passedOver = 0;
};

} // namespace mh
