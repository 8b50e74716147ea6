#include "files/file_commands.h"

#include "editor/commands.h"
#include "editor/document.h"
#include "editor/free_space.h"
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
    document.freeSpace()->setFocus();
    if (!document.Tag().isEmpty())
        return mdl01::WriteDocument(document, document.Tag());
    if (document.isModified())
        return mdl01::SaveDocumentAs(document);
    return false;
}

// Asks the unsaved-changes question; true when the command may go on.
bool pageMayBeReplaced(Document& document)
{
    bool cancel = false;
    document.QueryUnload(cancel);
    return !cancel;
}

void opeCmd_Click(Document& document)
{
    if (pageMayBeReplaced(document))
        openDocumentFile(document);
}

// A new page is written as code page 932 with CR LF, whatever the page before it was.
void mnuFileNew_Click(Document& document)
{
    if (!pageMayBeReplaced(document))
        return;
    if (toolkit::showModal(new newPage(document.freeSpace(), document.window())) ==
        QDialog::Accepted)
        document.setPageFormat(PageFormat());
}

} // namespace

void bindFileCommands(CommandBindings& bindings, Document& document)
{
    document.setSaveCommand([&document] { return savCmd_Click(document); });
    bindings.bind(Command::NewPage, [&document] { mnuFileNew_Click(document); });
    bindings.bind(Command::Open, [&document] { opeCmd_Click(document); });
    bindings.bind(Command::Save, [&document] { savCmd_Click(document); });
    bindings.bind(Command::SaveAs, [&document] { mdl01::SaveDocumentAs(document); });
    bindEncodingMenu(document);
}

} // namespace mh
