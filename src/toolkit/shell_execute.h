#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace mh::toolkit
{

inline constexpr int SW_SHOWNORMAL = 1;

// The editor's own desktop entry, which must never be asked to show a page.
inline constexpr char kDesktopId[] = "markhollow.desktop";

// Opens a file with the program the desktop associates with its type; an
// HTML page goes to the web browser. Nothing passes through a shell; an
// empty path opens nothing. The result is whether a program was started.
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
