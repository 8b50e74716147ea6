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
    if (recorder()) {
        recorder()({owner, operation, file, parameters, directory, showCommand});
        return true;
    }
    if (file.isEmpty())
        return false;
    if (isPage(file)) {
        // A page is shown in the web browser. The desktop's text/html handler
        // may well be this editor, which would open the page again.
        const auto command = xdg::browserCommand(file, QString::fromLatin1(kDesktopId),
                                                 xdg::Dirs::fromEnvironment());
        if (!command)
            return false;
        return QProcess::startDetached(command->first(), command->mid(1));
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace mh::toolkit
