#pragma once

#include <QString>

namespace mh
{

// Whether the page holds images, links and tables. Each answer is a
// case-sensitive search of the whole text; nothing is counted.
struct DocumentInfo {
    bool image = false; // "<IMG"
    bool link = false;  // "<A" followed by a space
    bool table = false; // "<TAB"
};

DocumentInfo inspectDocument(const QString& text);

// "True" or "False", as the information window shows an answer.
QString truthText(bool value);

} // namespace mh
