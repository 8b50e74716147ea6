#pragma once

#include "shell/file_dialogs.h"
#include "shell/shell_execute.h"

#include <QDialog>
#include <QList>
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
    // no answer left fails the test and answers Cancel.
    void answer(std::initializer_list<int> answers);
    QList<Message> messages;

    struct FileRequest {
        mh::OPENFILENAME record;
        mh::toolkit::FileDialogKind kind;
    };
    // Paths for the next file dialogs, in order; nullopt cancels.
    void choose(std::initializer_list<std::optional<QString>> paths);
    QList<FileRequest> fileDialogs;

    // What to do with each modal form, in order. A form shown with no hook
    // left fails the test and is cancelled.
    void onModal(std::function<void(QDialog*)> hook);
    QList<QString> modalForms; // object names of the forms shown

    QList<mh::toolkit::ShellExecuteRequest> shellRequests;

private:
    QList<int> m_answers;
    QList<std::optional<QString>> m_paths;
    QList<std::function<void(QDialog*)>> m_hooks;
};

// Finds a child control by object name, failing the test when it is missing.
template <typename T> T* control(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("control %s not found", name);
    return found;
}
