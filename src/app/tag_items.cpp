/*
 * Wires the partner-tag action and the closing-tag completion toggle to the editor, and keeps the
 * toggle's state in the settings.
 */
#include "app/tag_items.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QSettings>

namespace mh
{

namespace
{
const QString kCloseTagsKey = QStringLiteral("assist/closeTags");
const QString kNoPartner = QStringLiteral("対応するタグが見つかりません");
} // namespace

void bindTagItems(QAction* partner, QAction* closeTags, Document& document, FreeSpace* editor)
{
    QObject::connect(partner, &QAction::triggered, editor, [&document, editor] {
        // A failed move leaves a note in the status bar. A later success clears it only while that
        // note is still shown, so any other message set since is kept.
        if (!editor->goToPartnerTag())
            document.setStatusText(kNoPartner);
        else if (document.statusText() == kNoPartner)
            document.setStatusText(QString());
    });
    closeTags->setCheckable(true);
    // Defaults to on when nothing is saved. The editor is set before the toggled connection
    // exists, so restoring writes nothing back.
    const bool on = toolkit::openSettings()->value(kCloseTagsKey, true).toBool();
    closeTags->setChecked(on);
    editor->setCloseTagCompletion(on);
    QObject::connect(closeTags, &QAction::toggled, editor, [editor](bool checked) {
        editor->setCloseTagCompletion(checked);
        toolkit::openSettings()->setValue(kCloseTagsKey, checked);
    });
}

} // namespace mh
