#include "commands/edit_commands.h"

#include "commands/clipboard_commands.h"
#include "commands/document_info.h"
#include "commands/fonopt.h"
#include "commands/htmlinfo.h"
#include "commands/tag_help.h"
#include "commands/wrap_commands.h"
#include "editor/commands.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "toolkit/forms.h"

#include <QPointer>
#include <memory>

namespace mh
{

namespace
{
void bindWraps(CommandBindings& bindings, FreeSpace& freeSpace)
{
    const std::pair<Command, WrapStyle> wraps[] = {
        {Command::Bold, WrapStyle::Bold},
        {Command::Italic, WrapStyle::Italic},
        {Command::Underline, WrapStyle::Underline},
        {Command::Strike, WrapStyle::Strike},
        {Command::AlignLeft, WrapStyle::AlignLeft},
        {Command::AlignCenter, WrapStyle::AlignCenter},
        {Command::AlignRight, WrapStyle::AlignRight},
    };
    for (const auto& [command, style] : wraps)
        bindings.bind(command, [&freeSpace, style = style] { wrapSelection(freeSpace, style); });
}

void bindClipboard(CommandBindings& bindings, FreeSpace& freeSpace)
{
    // The cut button takes the focus back to the editing area; the menu item
    // leaves it where it is. Copy and paste run the buttons' handlers from
    // the menu as well, and select all always works in the editing area.
    bindings.bind(Command::Cut, [&freeSpace](Trigger trigger) {
        if (trigger == Trigger::ToolButton)
            freeSpace.setFocus();
        cutSelection(freeSpace);
    });
    bindings.bind(Command::Copy, [&freeSpace] {
        freeSpace.setFocus();
        copySelection(freeSpace);
    });
    bindings.bind(Command::Paste, [&freeSpace] {
        freeSpace.setFocus();
        pasteClipboard(freeSpace);
    });
    bindings.bind(Command::SelectAll, [&freeSpace] {
        freeSpace.setFocus();
        selectAll(freeSpace);
    });
    guardEditingAreaClipboard(freeSpace);
}

void bindEditingAreaEvents(Document& document, QWidget* cutButton, QWidget* copyButton)
{
    FreeSpace* freeSpace = document.freeSpace();
    QPointer<QWidget> cut = cutButton;
    QPointer<QWidget> copy = copyButton;
    QObject::connect(freeSpace, &FreeSpace::Click, freeSpace,
                     [freeSpace, cut, copy] { FreeSpace_Click(*freeSpace, cut, copy); });
    QObject::connect(freeSpace, &FreeSpace::MouseMove, freeSpace,
                     [freeSpace] { showSelectionTagHelp(*freeSpace); });
}

void bindDocumentInfo(CommandBindings& bindings, Document& document)
{
    auto window = std::make_shared<QPointer<htmlinfo>>();
    bindings.bind(Command::DocumentInfo, [&document, window] {
        FreeSpace& freeSpace = *document.freeSpace();
        // None of the three searches can match across a line break, so the
        // document's raw text (one separator a line) answers as Text() would,
        // without building the CR LF copy of a large page.
        const DocumentInfo info = inspectDocument(document.page().text());
        freeSpace.setFocus();
        htmlinfo* shown =
            toolkit::showModeless(*window, [&document] { return new htmlinfo(document.window()); });
        shown->showResults(info);
    });
}

void bindFont(CommandBindings& bindings, Document& document)
{
    bindings.bind(Command::Font, [&document] {
        FreeSpace* freeSpace = document.freeSpace();
        freeSpace->setFocus();
        auto* form = new FonOpt([freeSpace] { return freeSpace->SelText(); }, document.window());
        // The element replaces the selection when OK hands it over, before the dialog closes.
        QObject::connect(form, &FonOpt::fragmentChosen, freeSpace, &FreeSpace::setSelText);
        toolkit::showModal(form);
    });
}
} // namespace

void bindEditCommands(CommandBindings& bindings, Document& document, QWidget* cutButton,
                      QWidget* copyButton)
{
    FreeSpace& freeSpace = *document.freeSpace();
    bindWraps(bindings, freeSpace);
    bindClipboard(bindings, freeSpace);
    bindings.bind(Command::TagDetails, [&freeSpace] { mnuTag_Click(freeSpace); });
    bindDocumentInfo(bindings, document);
    bindFont(bindings, document);
    bindEditingAreaEvents(document, cutButton, copyButton);
}

} // namespace mh
