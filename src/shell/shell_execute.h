#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace mh::toolkit
{

inline constexpr int SW_SHOWNORMAL = 1;

// Opens a file with the program the desktop associates with its type. The
// path is handed over as a file URL, never through a shell; an empty path
// opens nothing. The result is whether the desktop accepted the request.
bool ShellExecute(QWidget* owner, const QString& operation, const QString& file,
                  const QString& parameters, const QString& directory, int showCommand);

// Test seam: records each request instead of opening anything.
struct ShellExecuteRequest {
    QWidget* owner = nullptr;
    QString operation;
    QString file;
    QString parameters;
    QString directory;
    int showCommand = 0;
};
using ShellExecuteRecorder = std::function<void(const ShellExecuteRequest&)>;
void setShellExecuteRecorder(ShellExecuteRecorder recorder);

} // namespace mh::toolkit
