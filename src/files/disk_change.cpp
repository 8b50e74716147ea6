/*
 * Asks before a save overwrites a file another program changed: only a Changed state from
 * DiskWatch raises the question, so an unchanged or deleted file is written without a word.
 */
#include "files/disk_change.h"

#include "files/disk_watch.h"
#include "files/file_open.h"
#include "toolkit/message_box.h"

#include <QString>

namespace mh
{

QString diskChangedMessage(const QString& path)
{
    return QStringLiteral(
               "ディスク上のファイルが変更されています。\r\n"
               "「%1」は、読み込んだ後（または保存した後）に別のプログラムで変更されました。\r\n"
               "\r\n"
               "はい：ディスク上の内容を読み込み直す（元に戻すで今の内容に戻せます）\r\n"
               "いいえ：今の内容で上書きする\r\n"
               "キャンセル：保存しない")
        .arg(path);
}

bool mayOverwrite(Document& document, const QString& path)
{
    if (DiskWatch::of(document).check(path) != DiskWatch::State::Changed)
        return true;
    switch (
        toolkit::MsgBox(diskChangedMessage(path), toolkit::YesNoCancel | toolkit::Exclamation)) {
    case toolkit::IDNO:
        return true;
    // The disk's contents replace the page instead, so this save does not go on.
    case toolkit::IDYES:
        reloadDocument(document, path);
        return false;
    default:
        return false;
    }
}

} // namespace mh
