#include "toolkit/shell_execute.h"

#include "toolkit/xdg_mime.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace mh::toolkit
{

namespace
{
bool isPage(const QString& file)
{
    // The suffixes a page is saved under; the desktop would give any of them
    // to the text/html handler, which may be this editor.
    const QString suffix = QFileInfo(file).suffix().toLower();
    for (const char* page : {"htm", "html", "shtml", "xhtml", "xht"}) {
        if (suffix == QLatin1String(page))
            return true;
    }
    return false;
}

// What became of one entry, as the user is told it.
QString describe(const xdg::BrowserCandidate& candidate, bool startFailed)
{
    using Verdict = xdg::BrowserCandidate::Verdict;
    const QString who = QStringLiteral("%1 (%2)").arg(candidate.desktopId, candidate.mimeType);
    if (startFailed)
        return QStringLiteral("%1: %2 を起動できません。").arg(who, candidate.command.first());
    switch (candidate.verdict) {
    case Verdict::OwnEntry:
        return QStringLiteral("%1: このエディタ自身のため使いません。").arg(who);
    case Verdict::Editor:
        return QStringLiteral("%1: テキストエディタのため使いません。").arg(who);
    case Verdict::NoCommand:
        return QStringLiteral("%1: 起動するコマンド (Exec) がありません。").arg(who);
    case Verdict::Usable:
        break;
    }
    return who;
}

ShellOutcome showPage(const QString& file)
{
    // A page is shown in the web browser. The desktop's text/html handler
    // may well be this editor, or another editor, which would open the page
    // instead of showing it.
    ShellOutcome outcome;
    const auto candidates =
        xdg::browserCandidates(file, QString::fromLatin1(kDesktopId), xdg::Dirs::fromEnvironment());
    for (const xdg::BrowserCandidate& candidate : candidates) {
        const bool usable = candidate.verdict == xdg::BrowserCandidate::Verdict::Usable;
        if (usable &&
            QProcess::startDetached(candidate.command.first(), candidate.command.mid(1))) {
            outcome.started = true;
            outcome.tried.clear();
            return outcome;
        }
        outcome.tried << describe(candidate, usable);
    }
    if (candidates.isEmpty())
        outcome.tried << QStringLiteral(
            "ブラウザ (x-scheme-handler/http) も text/html を開くプログラムも登録されていません。");
    return outcome;
}

ShellExecuteRecorder& recorder()
{
    static ShellExecuteRecorder instance;
    return instance;
}
} // namespace

void setShellExecuteRecorder(ShellExecuteRecorder r)
{
    recorder() = std::move(r);
}

bool ShellExecute(QWidget* owner, const QString& operation, const QString& file,
                  const QString& parameters, const QString& directory, int showCommand)
{
    return ShellExecuteEx(owner, operation, file, parameters, directory, showCommand).started;
}

ShellOutcome ShellExecuteEx(QWidget* owner, const QString& operation, const QString& file,
                            const QString& parameters, const QString& directory, int showCommand)
{
    if (recorder()) {
        recorder()({owner, operation, file, parameters, directory, showCommand});
        return {true, {}};
    }
    if (file.isEmpty())
        return {};
    if (isPage(file))
        return showPage(file);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return {true, {}};
    return {false, {QStringLiteral("このファイルを開くプログラムが見つかりません。")}};
}

QString shellFailureMessage(const QString& file, const ShellOutcome& outcome)
{
    return QStringLiteral("「%1」をブラウザで表示できませんでした。\r\n%2")
        .arg(file, outcome.tried.join(QStringLiteral("\r\n")));
}

} // namespace mh::toolkit
