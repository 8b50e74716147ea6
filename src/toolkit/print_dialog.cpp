/*
 * Lets the user set up a printer with QPrintDialog, or through a test responder when one is set.
 */
#include "toolkit/print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace mh::toolkit
{

namespace
{
PrintDialogResponder& responder()
{
    static PrintDialogResponder instance;
    return instance;
}
} // namespace

void setPrintDialogResponder(PrintDialogResponder responder)
{
    // The qualification is needed because the parameter shadows the responder function.
    toolkit::responder() = std::move(responder);
}

bool askPrinter(QPrinter& printer, QWidget* owner)
{
    if (responder())
        return responder()(printer);
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace mh::toolkit
