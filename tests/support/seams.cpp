#include "support/seams.h"

#include "shell/forms.h"
#include "shell/message_box.h"

#include <QTest>

using namespace mh;

Seams::Seams()
{
    toolkit::setMessageBoxResponder([this](const QString& text, int style, const QString& title) {
        messages.append({text, style, title});
        if (m_answers.isEmpty()) {
            qWarning("unexpected message box: %s", qPrintable(text));
            return int(toolkit::IDCANCEL);
        }
        return m_answers.takeFirst();
    });
    toolkit::setFileDialogResponder(
        [this](const OPENFILENAME& record, toolkit::FileDialogKind kind) -> std::optional<QString> {
            fileDialogs.append({record, kind});
            if (m_paths.isEmpty()) {
                qWarning("unexpected file dialog");
                return std::nullopt;
            }
            return m_paths.takeFirst();
        });
    toolkit::setModalHook([this](QDialog* form) {
        modalForms.append(form->objectName());
        if (m_hooks.isEmpty()) {
            qWarning("unexpected modal form: %s", qPrintable(form->objectName()));
            return;
        }
        m_hooks.takeFirst()(form);
    });
    toolkit::setShellExecuteRecorder(
        [this](const toolkit::ShellExecuteRequest& request) { shellRequests.append(request); });
}

Seams::~Seams()
{
    toolkit::setMessageBoxResponder(nullptr);
    toolkit::setFileDialogResponder(nullptr);
    toolkit::setModalHook(nullptr);
    toolkit::setShellExecuteRecorder(nullptr);
}

void Seams::answer(std::initializer_list<int> answers)
{
    m_answers.append(QList<int>(answers));
}

void Seams::choose(std::initializer_list<std::optional<QString>> paths)
{
    for (const auto& path : paths)
        m_paths.append(path);
}

void Seams::onModal(std::function<void(QDialog*)> hook)
{
    m_hooks.append(std::move(hook));
}
