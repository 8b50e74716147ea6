#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace mh::toolkit
{

// Shows the print dialog for printer; returns whether the user chose to
// print, the printer then set as chosen (a printer or a PDF file).
bool askPrinter(QPrinter& printer, QWidget* owner);

// Test seam: sets up the printer as the user would and returns whether to
// print. Pass nullptr to restore the real dialog.
using PrintDialogResponder = std::function<bool(QPrinter&)>;
void setPrintDialogResponder(PrintDialogResponder responder);

} // namespace mh::toolkit
