/*
 * Runs the print dialog record through Qt's print and page setup forms. PrintDlgA checks the
 * record's size, copies its copy count, collation and range into a local QPrinter, offers the
 * matching options in the form and shows it modally. On acceptance it writes the printer's choices
 * back into the record. A function installed through setPrintDlgSeam answers in place of the whole
 * routine. Page fields go through pageNumber and pageField so that the 16-bit values are read and
 * written as unsigned numbers.
 */
#include "commondialog/dialog_routines.h"
#include "toolkit/forms.h"

#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace mh::platform
{

namespace
{
// The seam is a function-local static made on first use; while it is empty the routine does the
// work itself.
PrintDlgSeam& seam()
{
    static PrintDlgSeam instance;
    return instance;
}

// The dialog reads the 16-bit fields as unsigned page numbers.
int pageNumber(qint16 field)
{
    return int(quint16(field));
}

// Clamps before narrowing, so 70000 is stored as 0xFFFF, which pageNumber reads back as 65535
// although the signed field holds -1.
qint16 pageField(int number)
{
    return qint16(quint16(std::clamp(number, 0, 0xFFFF)));
}

void applyToPrinter(const PRINTDLG& record, QPrinter& printer)
{
    // A copy count of 0 still asks for one copy.
    printer.setCopyCount(std::max(1, pageNumber(record.nCopies)));
    printer.setCollateCopies((record.Flags & PD_COLLATE) != 0);
    if (record.Flags & PD_PAGENUMS) {
        printer.setPrintRange(QPrinter::PageRange);
        const int from = pageNumber(record.nFromPage);
        const int to = pageNumber(record.nToPage);
        // A zero or inverted range keeps the printer's own from and to pages, though the range
        // mode is still set to PageRange.
        if (from >= 1 && from <= to)
            printer.setFromTo(from, to);
    } else if (record.Flags & PD_SELECTION) {
        printer.setPrintRange(QPrinter::Selection);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
}

void applyToDialog(const PRINTDLG& record, QPrintDialog& dialog)
{
    const int min = pageNumber(record.nMinPage);
    const int max = pageNumber(record.nMaxPage);
    // Equal limits leave nothing to choose, so page numbers are not offered.
    const bool pages = !(record.Flags & PD_NOPAGENUMS) && min != max;
    // A minimum of 0 is raised to 1; when the minimum is above the maximum, the range option is
    // still offered but no limits are set.
    if (pages && min <= max)
        dialog.setMinMax(std::max(1, min), max);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pages);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(record.Flags & PD_NOSELECTION));
    dialog.setOption(QAbstractPrintDialog::PrintToFile,
                     !(record.Flags & (PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE)));
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
}

void readBack(const QPrinter& printer, PRINTDLG& record)
{
    // The three choice flags are cleared first, so a choice the user dropped in the form does not
    // survive from the input; an all-pages choice leaves none of them set.
    record.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        record.Flags |= PD_PAGENUMS;
        record.nFromPage = pageField(printer.fromPage());
        record.nToPage = pageField(printer.toPage());
        break;
    case QPrinter::Selection:
        record.Flags |= PD_SELECTION;
        break;
    default:
        break;
    }
    if (printer.collateCopies())
        record.Flags |= PD_COLLATE;
    // The copy count comes back through pageField, so it is clamped like the page numbers.
    record.nCopies = pageField(printer.copyCount());
}

// Shows the form and deletes it before the printer it works on goes away.
bool confirmed(QDialog* dialog)
{
    // If the form was destroyed while it was shown, the guard is null and the delete does nothing.
    const QPointer<QDialog> guard(dialog);
    const bool accepted = toolkit::showModal(dialog) == QDialog::Accepted;
    delete guard.data();
    return accepted;
}
} // namespace

int PrintDlgA(PRINTDLG& record)
{
    // An installed seam also skips the size check and the reset of the extended error.
    if (seam())
        return seam()(record);
    setExtendedError(0);
    if (record.lStructSize != kPrintDlgSize) {
        setExtendedError(CDERR_STRUCTSIZE);
        return 0;
    }
    // Returns success without showing a form and without changing the record.
    if (record.Flags & PD_RETURNDEFAULT)
        return 1;

    QPrinter printer;
    applyToPrinter(record, printer);
    // Setup mode returns only whether the page setup form was accepted; nothing is written back to
    // the record.
    if (record.Flags & PD_PRINTSETUP)
        return confirmed(new QPageSetupDialog(&printer, record.hwndOwner)) ? 1 : 0;

    // The form is made with new because confirmed deletes it, which happens before the local
    // printer goes away.
    auto* dialog = new QPrintDialog(&printer, record.hwndOwner);
    applyToDialog(record, *dialog);
    if (!confirmed(dialog))
        return 0;
    readBack(printer, record);
    return 1;
}

// Passing an empty function makes the routine do the work itself again.
void setPrintDlgSeam(PrintDlgSeam s)
{
    seam() = std::move(s);
}

} // namespace mh::platform
