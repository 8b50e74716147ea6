#pragma once

#include <functional>

class QDialog;
class QImage;

namespace mh
{

class CommandBindings;
class Document;

// Gives a dialog that paints its own caption the look it is to have; the
// picture is the one the dialog keeps for its caption. The insertion dialogs
// do not know who paints: the program decides and hands this in.
using CaptionDecorator = std::function<void(QDialog* form, const QImage& captionPicture)>;

// Binds the tag insertion commands and dialogs to their rows of the command
// table. The image dialog's caption is handed to decorateCaption; an empty
// one leaves the desktop's caption.
void bindInsertCommands(CommandBindings& bindings, Document& document,
                        CaptionDecorator decorateCaption);

} // namespace mh
