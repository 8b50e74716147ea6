/*
 * Shows a QMessageBox built from a classic style value and maps the button pressed back to a
 * classic answer code. The style's low four bits pick the buttons and the bits in 0x70 pick the
 * icon; a test responder, when set, replaces the box entirely and gets the title after the default
 * is applied.
 */
#include "toolkit/message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace mh::toolkit
{

namespace
{
MessageBoxResponder& responder()
{
    static MessageBoxResponder instance;
    return instance;
}

QMessageBox::Icon iconFor(int style)
{
    // Masking with 0x70 keeps only the icon bits: Question with YesNo is 36, which gives 32 and so
    // the question icon.
    switch (style & 0x70) {
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int answerFor(QMessageBox::StandardButton button, int buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        // Closed without a button: the box's way out.
        return buttons == OKOnly ? IDOK : buttons == YesNo ? IDNO : IDCANCEL;
    }
}
} // namespace

QString applicationTitle()
{
    return QStringLiteral("Markhollow");
}

void setMessageBoxResponder(MessageBoxResponder r)
{
    responder() = std::move(r);
}

int MsgBox(const QString& text, int style, const QString& title)
{
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    if (responder())
        return responder()(text, style, shownTitle);

    // Button values not handled below, such as 2, get a single OK button.
    const int buttons = style & 0x0F;
    // Centred on the active window, if any.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(shownTitle);
    box.setTextFormat(Qt::PlainText);
    QString shownText = text;
    shownText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.setText(shownText);
    box.setIcon(iconFor(style));
    switch (buttons) {
    case OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // YesNo sets no escape button, so a box closed without a choice falls back to IDNO in
        // answerFor.
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    }
    // exec returns the standard button pressed, which answerFor turns into an answer code, falling
    // back to the style's way out for anything else.
    const auto result = static_cast<QMessageBox::StandardButton>(box.exec());
    return answerFor(result, buttons);
}

} // namespace mh::toolkit
