#include "files/file_commands.h"

#include "editor/commands.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "files/disk_watch.h"
#include "files/encoding_menu.h"
#include "files/file_open.h"
#include "files/mdl01.h"
#include "files/new_page.h"
#include "toolkit/forms.h"

#include <QDialog>

namespace mh
{

namespace
{

// Save: to the page's path when it has one, otherwise Save As whenever the
// page counts as modified (a marker holding a key code counts too). Returns
// whether the page was written.
bool savCmd_Click(Document& document)
{
    // A composition still open is part of what the user sees, so it is saved.
    document.freeSpace()->commitComposition();
    document.freeSpace()->setFocus();
    if (!document.Tag().isEmpty())
        return mdl01::WriteDocument(document, document.Tag());
    if (document.isModified())
        return mdl01::SaveDocumentAs(document);
    return false;
}

void opeCmd_Click(Document& document)
{
    if (document.QueryUnload())
        openDocumentFile(document);
}

// A new page belongs to no file, so Save asks for one, and it is written as
// code page 932 with CR LF, whatever the page before it was.
void mnuFileNew_Click(Document& document)
{
    if (!document.QueryUnload())
        return;
    auto* form = new newPage(document.window());
    // The skeleton replaces the page when OK hands it over, before the dialog closes.
    QObject::connect(form, &newPage::pageChosen, document.freeSpace(), &FreeSpace::setText);
    if (toolkit::showModal(form) == QDialog::Accepted) {
        document.forgetPath();
        DiskWatch::of(document).forget();
        document.setPageFormat(PageFormat());
    }
}

} // namespace

void bindFileCommands(CommandBindings& bindings, Document& document, const CommandActions& actions)
{
    document.setSaveCommand([&document] { return savCmd_Click(document); });
    bindings.bind(Command::NewPage, [&document] { mnuFileNew_Click(document); });
    bindings.bind(Command::Open, [&document] { opeCmd_Click(document); });
    bindings.bind(Command::Save, [&document] { savCmd_Click(document); });
    bindings.bind(Command::SaveAs, [&document] {
        document.freeSpace()->commitComposition();
        mdl01::SaveDocumentAs(document);
    });
    bindEncodingMenu(bindings, document, actions);
}

} // namespace mh
