/*
 * Binds the View menu's items in the main window to the editing area. Check items start from the
 * editor's current state, and each change is applied to the editor and saved at once.
 */
#include "app/view_items.h"

#include "app/main_window.h"
#include "app/view_settings.h"
#include "editor/free_space.h"
#include "toolkit/font_dialog.h"

#include <QAction>

namespace mh
{

namespace
{
// The item is made checkable and set before any toggled connection exists, so this first state is
// not saved back.
QAction* checkItem(main& window, MenuItem handle, bool checked)
{
    QAction* item = window.item(handle);
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

void onTrigger(main& window, MenuItem handle, std::function<void()> run)
{
    QObject::connect(window.item(handle), &QAction::triggered, &window, std::move(run));
}
} // namespace

void bindViewItems(main& window)
{
    FreeSpace* editor = window.freeSpace();
    QAction* lineNumbers = checkItem(window, MenuItem::LineNumbers, editor->lineNumbersShown());
    QObject::connect(lineNumbers, &QAction::toggled, editor, [editor](bool on) {
        editor->setLineNumbersShown(on);
        saveViewSetting(ViewKey::LineNumbers, on);
    });
    QAction* wordWrap = checkItem(window, MenuItem::WordWrap, editor->wordWrap());
    QObject::connect(wordWrap, &QAction::toggled, editor, [editor](bool on) {
        editor->setWordWrap(on);
        saveViewSetting(ViewKey::WordWrap, on);
    });

    // Each step moves the zoom by one from its current value, and reset sets 0. These handlers do
    // not save; the zoomChanged connection below does.
    onTrigger(window, MenuItem::ZoomIn, [editor] { editor->setZoom(editor->zoom() + 1); });
    onTrigger(window, MenuItem::ZoomOut, [editor] { editor->setZoom(editor->zoom() - 1); });
    onTrigger(window, MenuItem::ZoomReset, [editor] { editor->setZoom(0); });
    // Ctrl and the wheel zoom too; every change is kept.
    QObject::connect(editor, &FreeSpace::zoomChanged, editor,
                     [](int points) { saveViewSetting(ViewKey::Zoom, points); });

    onTrigger(window, MenuItem::EditorFont, [&window, editor] {
        const std::optional<QFont> chosen =
            toolkit::askFont(&window, editor->editorFont(), QStringLiteral("エディタのフォント"));
        // A cancelled dialog gives no font and changes nothing. The font is saved in its string
        // form, which restoreViewSettings reads back with fromString.
        if (!chosen)
            return;
        editor->setEditorFont(*chosen);
        saveViewSetting(ViewKey::Font, chosen->toString());
    });
}

} // namespace mh
