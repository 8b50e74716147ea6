/*
 * Builds the Japanese texts the recovery feature shows: the status message when recording stops,
 * each page's label and details in the question, and the lists of journals renamed aside. Each
 * function depends only on its arguments.
 */
#include "recovery/recovery_messages.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace mh::recovery
{

QString recordingStoppedMessage(int error)
{
    QString why;
    // errno values are grouped: no space or quota, no permission or a read-only file system, and
    // anything else, which shows the system's own text.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        why = QStringLiteral("ディスクに空きがありません");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        why = QStringLiteral("記録用のフォルダーに書き込めません");
        break;
    default:
        why = QStringLiteral("書き込みに失敗しました（%1）")
                  .arg(QString::fromLocal8Bit(std::strerror(error)));
        break;
    }
    return QStringLiteral("復元用の記録を停止しました：%1").arg(why);
}

QString pageLabel(const PageSummary& page)
{
    // An empty path is an untitled page and gets a fixed label in place of a name.
    return page.path.isEmpty() ? QStringLiteral("（無題のページ）") : page.path;
}

QString pageDetails(const PageSummary& page)
{
    QString details =
        QStringLiteral("最終変更 %1、%2 文字の違い")
            .arg(page.lastChanged.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")))
            .arg(page.charactersDiffer);
    // Warnings are appended after the count, each starting with "。", file-changed first and then
    // cut-short.
    if (page.fileChanged)
        details += QStringLiteral("。ファイルがその後変更されたため、無題のページとして復元します");
    if (page.cutShort)
        details += QStringLiteral("。記録の一部が壊れていたため、%1 件目までを復元します")
                       .arg(page.recordsRead);
    return details;
}

QString keptAsideMessage(const QStringList& asidePaths)
{
    // One name per line, joined with "\r\n", after a header line that ends with the same break.
    return QStringLiteral("読めない復元用の記録がありました。次の名前で残してあります。\r\n") +
           asidePaths.join(QStringLiteral("\r\n"));
}

QString fileChangedAsideMessage(const QStringList& asidePaths)
{
    return QStringLiteral("ページのファイルが変更されていたため、復元できない記録がありました。"
                          "次の名前で残してあります。\r\n") +
           asidePaths.join(QStringLiteral("\r\n"));
}

} // namespace mh::recovery
