#include "commands/clipboard_access.h"

#include "toolkit/clipboard.h"

namespace mh
{

namespace
{
bool& unavailable()
{
    static bool instance = false;
    return instance;
}
} // namespace

void setClipboardUnavailable(bool value)
{
    unavailable() = value;
}

bool putOnClipboard(const QString& text)
{
    if (unavailable())
        return false;
    toolkit::ClipboardSetText(text);
    // The clipboard gives no result of its own; reading back our own data
    // shows whether it was taken (it is not when another program keeps the
    // ownership).
    return toolkit::ClipboardGetText() == text;
}

bool clipboardReadable()
{
    // Reading has no failure the clipboard reports: an empty clipboard and
    // one that cannot be read both give "". Only the seam fails here.
    return !unavailable();
}

std::optional<QString> clipboardText()
{
    if (!clipboardReadable())
        return std::nullopt;
    return toolkit::ClipboardGetText();
}

QString clipboardUnavailableMessage()
{
    return QStringLiteral("クリップボードを使用できません。");
}

} // namespace mh
