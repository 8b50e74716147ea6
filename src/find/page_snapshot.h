#pragma once

#include <QString>

class QTextDocument;

namespace mh
{

// The editing area's text as the search reads it: positions are the
// document's own (one per line break), and each break is '\n'.
QString searchablePage(const QTextDocument& document);
// The same for the document positions [start, end).
QString searchableRange(const QTextDocument& document, int start, int end);

} // namespace mh
