/*
 * Maps an errno value to a Japanese sentence by a linear search of a fixed table, falling back to
 * the C library's message for codes the table lacks.
 */
#include "files/system_reasons.h"

#include <cerrno>
#include <cstring>

namespace mh
{

namespace
{
struct ErrnoReason {
    int code;
    const char* reason; // UTF-8
};

// The failures a save or an open meets in practice, and a few more.
constexpr ErrnoReason kErrnoReasons[] = {
    {EACCES, "アクセスが許可されていません。"},
    {EPERM, "この操作は許可されていません。"},
    {ENOENT, "ファイルまたはフォルダが見つかりません。"},
    {ENOTDIR, "パスの途中にフォルダではないものがあります。"},
    {EISDIR, "ファイルではなくフォルダです。"},
    {ENOSPC, "ディスクの空き容量が足りません。"},
    {EDQUOT, "ディスクの使用量の上限を超えました。"},
    {EFBIG, "ファイルが大きすぎます。"},
    {EROFS, "読み取り専用のファイルシステムです。"},
    {ENAMETOOLONG, "名前が長すぎます。"},
    {ELOOP, "シンボリックリンクが多すぎるか、循環しています。"},
    {EIO, "入出力エラーが起きました。"},
    {ETXTBSY, "実行中のプログラムのファイルです。"},
    {EBUSY, "ファイルが使用中です。"},
    {EEXIST, "同じ名前のファイルがすでにあります。"},
    {EXDEV, "別のファイルシステムをまたいでは移動できません。"},
    {EMFILE, "開いているファイルが多すぎます。"},
    {ENFILE, "システム全体で開いているファイルが多すぎます。"},
    {ENOMEM, "メモリが足りません。"},
    {EINTR, "処理が中断されました。"},
    {EAGAIN, "一時的に使えません。しばらくしてからやり直してください。"},
    {ENXIO, "デバイスがありません。"},
    {ENODEV, "デバイスがありません。"},
    {ESTALE, "ネットワーク上のファイルが無効になりました。"},
    {EOVERFLOW, "ファイルが大きすぎて扱えません。"},
    {EOPNOTSUPP, "このファイルシステムではできない操作です。"},
    {EINVAL, "無効な操作です。"},
};
} // namespace

QString systemReason(int errorCode)
{
    // The first matching entry wins; ENXIO and ENODEV share one sentence.
    for (const ErrnoReason& entry : kErrnoReasons) {
        if (entry.code == errorCode)
            return QString::fromUtf8(entry.reason);
    }
    // strerror's text follows the process locale, so it is decoded as local 8-bit rather than as
    // UTF-8 like the table's sentences.
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

} // namespace mh
