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

namespace
{
std::optional<QString>& mouseSelectionStandIn()
{
    static std::optional<QString> instance;
    return instance;
}
} // namespace

void setMouseSelectionStandIn(std::optional<QString> text)
{
    mouseSelectionStandIn() = std::move(text);
}

bool hasMouseSelection()
{
    return mouseSelectionStandIn() || QGuiApplication::clipboard()->supportsSelection();
}

QString MouseSelectionGetText()
{
    if (mouseSelectionStandIn())
        return *mouseSelectionStandIn();
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
}

} // namespace mh::toolkit
