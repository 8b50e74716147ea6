#pragma once

#include <QString>
#include <QStringList>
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

// What opening a file came to: whether a program was started and, when none
// was, what was tried, one line each in words for the user.
struct ShellOutcome {
    bool started = false;
    QStringList tried;
};
ShellOutcome ShellExecuteEx(QWidget* owner, const QString& operation, const QString& file,
                            const QString& parameters, const QString& directory, int showCommand);

// The message that tells the user the outcome's file could not be shown.
QString shellFailureMessage(const QString& file, const ShellOutcome& outcome);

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
