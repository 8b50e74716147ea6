#pragma once

#include "toolkit/file_dialogs.h"
#include "toolkit/font_dialog.h"
#include "toolkit/shell_execute.h"

#include <QDialog>
#include <QList>
#include <QPrinter>
#include <QString>
#include <functional>
#include <optional>

// Scripts every place where the program waits for a person, for the life of
// the object, and records what was asked. The destructor restores the real
// dialogs.
class Seams
{
public:
    Seams();
    ~Seams();
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;

    struct Message {
        QString text;
        int style;
        QString title;
    };
    // Answers for the next message boxes, in order. A message box asked with
    // no answer left fails the test and answers Cancel; so does a file dialog
    // with no path left (it cancels), a font dialog with no font left (it
    // cancels) and a form with no hook left (it is cancelled).
    void answer(std::initializer_list<int> answers);
    QList<Message> messages;

    struct FileRequest {
        mh::toolkit::FileRequest request;
        mh::toolkit::FileDialogKind kind;
    };
    // Paths for the next file dialogs, in order; nullopt cancels.
    void choose(std::initializer_list<std::optional<QString>> paths);
    QList<FileRequest> fileDialogs;

    // Fonts for the next font dialogs, in order; nullopt cancels. The fonts
    // the dialogs started from are recorded.
    void chooseFont(std::initializer_list<std::optional<QFont>> fonts);
    QList<QFont> fontDialogs;

    // What to do with each modal form, in order.
    void onModal(std::function<void(QDialog*)> hook);
    QList<QString> modalForms; // object names of the forms shown

    QList<mh::toolkit::ShellExecuteRequest> shellRequests;

    // What to do with each print dialog, in order: set the printer up as the
    // user would and return whether to print. A print dialog with no hook
    // left fails the test and is cancelled.
    void onPrint(std::function<bool(QPrinter&)> hook);
    int printDialogs = 0;

private:
    QList<int> m_answers;
    QList<std::optional<QString>> m_paths;
    QList<std::optional<QFont>> m_fonts;
    QList<std::function<void(QDialog*)>> m_hooks;
    QList<std::function<bool(QPrinter&)>> m_printHooks;
};

// Fails the running test with the message, from wherever the test is when a
// seam is reached.
void failTest(const QString& message);

// Finds a child control by object name, failing the test when it is missing.
template <typename T> T* control(QObject* parent, const char* name)
{
    T* found = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        failTest(QStringLiteral("control %1 not found").arg(QLatin1String(name)));
    return found;
}
