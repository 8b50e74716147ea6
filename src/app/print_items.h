#pragma once

class QAction;

namespace mh
{

class Document;

// The File menu's print items: 印刷(&P)... asks for a printer (or a PDF file)
// and prints the page; 印刷プレビュー(&V) shows the sheets as they would be
// printed. Both are disabled while the document is busy.
void bindPrintItems(QAction* print, QAction* preview, Document& document);

} // namespace mh
