#pragma once

#include <QString>

class QTextDocument;

namespace mh
{

// The editing area's text as the search reads it: positions are the
// document's own (one per line break), each break is '\n', and where a long
// line was cut into several blocks stands FoldedText::kNoCharacter.
QString searchablePage(const QTextDocument& document);
// The same for the document positions [start, end).
QString searchableRange(const QTextDocument& document, int start, int end);

} // namespace mh
