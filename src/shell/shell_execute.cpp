/*
 * Opens a file with the desktop's handler for its file URL, or, while a test recorder is set, only
 * records the request.
 */
#include "shell/shell_execute.h"

#include <QDesktopServices>
#include <QUrl>

namespace mh::toolkit
{

namespace
{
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
    // With a recorder set, even an empty path is recorded and reported as accepted.
    if (recorder()) {
        recorder()({owner, operation, file, parameters, directory, showCommand});
        return true;
    }
    if (file.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace mh::toolkit
