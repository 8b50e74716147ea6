#include "toolkit/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mh::toolkit
{

void ClipboardSetText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString ClipboardGetText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace mh::toolkit
