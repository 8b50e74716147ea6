/*
 * Asks for a font with QFontDialog, or, while a responder is set, returns its answer without
 * showing anything.
 */
#include "toolkit/font_dialog.h"

#include <QFontDialog>

namespace mh::toolkit
{

namespace
{
FontDialogResponder& responder()
{
    static FontDialogResponder instance;
    return instance;
}
} // namespace

void setFontDialogResponder(FontDialogResponder r)
{
    responder() = std::move(r);
}

std::optional<QFont> askFont(QWidget* owner, const QFont& initial, const QString& title)
{
    if (responder())
        return responder()(initial);
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, initial, owner, title);
    // getFont returns a font even on cancel, so only the chosen flag tells a choice from a cancel.
    if (!chosen)
        return std::nullopt;
    return font;
}

} // namespace mh::toolkit
