/*
 * Wires the File menu's print and preview actions to the document. Both actions take a PrintedPage
 * snapshot of the page's text, font and title and pass it to printPage. Print sends it to the
 * printer the user picks; preview repaints it on whatever printer its dialog hands over. Both
 * actions are enabled only while the document is not busy, following busyChanged.
 */
#include "app/print_items.h"

#include "app/page_printing.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "toolkit/forms.h"
#include "toolkit/message_box.h"
#include "toolkit/print_dialog.h"

#include <QAction>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace mh
{

namespace
{
PrintedPage printedPageOf(const Document& document)
{
    PrintedPage page;
    // The page's own lines: a long line held as several blocks prints as one.
    page.text = document.page().text();
    // The text handed to printing breaks lines only at '\n'.
    page.text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    page.font = document.freeSpace()->font();
    // An untitled page prints as 無題; otherwise only the file name is used, e.g. "/tmp/index.html"
    // gives "index.html".
    page.title =
        document.Tag().isEmpty() ? QStringLiteral("無題") : QFileInfo(document.Tag()).fileName();
    return page;
}

void printDocument(Document& document)
{
    const PrintedPage page = printedPageOf(document);
    // The layout in PageSheets is made in this printer's device units, at its full resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(page.title);
    // Nothing is printed when askPrinter returns false.
    if (!toolkit::askPrinter(printer, document.window()))
        return;
    // printPage returns 0 only when painting could not begin on the printer.
    if (printPage(printer, page) == 0)
        toolkit::MsgBox(QStringLiteral("印刷できませんでした。"), toolkit::Exclamation);
}

void previewDocument(Document& document)
{
    const PrintedPage page = printedPageOf(document);
    auto* preview = new QPrintPreviewDialog(document.window());
    preview->setObjectName(QStringLiteral("PrintPreview"));
    preview->printer()->setDocName(page.title);
    // The page is captured by value, so every paint request repaints the snapshot taken when the
    // preview opened, laid out for the printer the dialog passes.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [page](QPrinter* printer) { printPage(*printer, page); });
    toolkit::showModal(preview);
}
} // namespace

void bindPrintItems(QAction* print, QAction* preview, Document& document)
{
    // A page still coming in (or read or encoded aside) would print only its
    // first part: the items wait until it is whole.
    const auto follow = [print, preview](bool busy) {
        print->setEnabled(!busy);
        preview->setEnabled(!busy);
    };
    // With print as the context object, the connection ends when that action is destroyed.
    QObject::connect(&document, &Document::busyChanged, print, follow);
    // busyChanged reports only changes, so the current state is applied once here.
    follow(document.isBusy());
    QObject::connect(print, &QAction::triggered, &document,
                     [&document] { printDocument(document); });
    QObject::connect(preview, &QAction::triggered, &document,
                     [&document] { previewDocument(document); });
}

} // namespace mh
