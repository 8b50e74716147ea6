#pragma once

#include <QString>
#include <functional>

namespace mh::toolkit
{

// Message box styles: buttons in the low bits, the icon above them.
enum MessageBoxStyle : int {
    OKOnly = 0,
    OKCancel = 1,
    YesNoCancel = 3,
    YesNo = 4,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

// Answers.
enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The title shown when the caller gives none.
QString applicationTitle();

// Shows a modal message box and returns the button pressed. CR LF in the text
// breaks the line; the text is shown as plain text, never as markup.
int MsgBox(const QString& text, int style = OKOnly, const QString& title = QString());

// Test seam: when set, MsgBox shows nothing and returns what the responder
// answers for (text, style, title). Pass nullptr to restore the real box.
using MessageBoxResponder = std::function<int(const QString&, int, const QString&)>;
void setMessageBoxResponder(MessageBoxResponder responder);

} // namespace mh::toolkit
