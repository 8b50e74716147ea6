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
QAction* checkItem(main& window, const char* name, bool checked)
{
    QAction* item = window.menuItem(QString::fromLatin1(name));
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

void onTrigger(main& window, const char* name, std::function<void()> run)
{
    QObject::connect(window.menuItem(QString::fromLatin1(name)), &QAction::triggered, &window,
                     std::move(run));
}
} // namespace

void bindViewItems(main& window)
{
    FreeSpace* editor = window.freeSpace();
    QAction* lineNumbers = checkItem(window, "mnuLineNumbers", editor->lineNumbersShown());
    QObject::connect(lineNumbers, &QAction::toggled, editor, [editor](bool on) {
        editor->setLineNumbersShown(on);
        saveViewSetting(ViewKey::LineNumbers, on);
    });
    QAction* wordWrap = checkItem(window, "mnuWordWrap", editor->wordWrap());
    QObject::connect(wordWrap, &QAction::toggled, editor, [editor](bool on) {
        editor->setWordWrap(on);
        saveViewSetting(ViewKey::WordWrap, on);
    });

    onTrigger(window, "mnuZoomIn", [editor] { editor->setZoom(editor->zoom() + 1); });
    onTrigger(window, "mnuZoomOut", [editor] { editor->setZoom(editor->zoom() - 1); });
    onTrigger(window, "mnuZoomReset", [editor] { editor->setZoom(0); });
    // Ctrl and the wheel zoom too; every change is kept.
    QObject::connect(editor, &FreeSpace::zoomChanged, editor,
                     [](int points) { saveViewSetting(ViewKey::Zoom, points); });

    onTrigger(window, "mnuEditorFont", [&window, editor] {
        const std::optional<QFont> chosen =
            toolkit::askFont(&window, editor->editorFont(), QStringLiteral("エディタのフォント"));
        if (!chosen)
            return;
        editor->setEditorFont(*chosen);
        saveViewSetting(ViewKey::Font, chosen->toString());
    });
}

} // namespace mh
