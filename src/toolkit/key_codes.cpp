/*
 * Maps a Qt key press to a classic text box key code.
 */
#include "toolkit/key_codes.h"

#include <QKeyEvent>

namespace mh::toolkit
{

int keyAscii(const QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    // Ctrl with a letter gives its control code, Ctrl+C being 3; with Alt added, or with any other
    // key, Ctrl gives -1.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A &&
        key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return -1;
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return -1;
    // A character outside the basic plane arrives as a surrogate pair and is returned as its full
    // code point.
    return text.size() == 2 && text.at(0).isHighSurrogate()
               ? int(QChar::surrogateToUcs4(text.at(0), text.at(1)))
               : int(text.at(0).unicode());
}

} // namespace mh::toolkit
