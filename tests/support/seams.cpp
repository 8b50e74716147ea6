/*
 * Installs responders for message boxes, file, font and print dialogs, modal forms and shell
 * opening, and clears them all on destruction. Each responder logs what was asked, then answers
 * from a queue the test filled beforehand through answer, choose, chooseFont, onModal and onPrint,
 * in first-in first-out order. A request that finds its queue empty fails the test, but still
 * returns a cancel-like answer, so the program goes on.
 */
#include "support/seams.h"

#include "toolkit/forms.h"
#include "toolkit/message_box.h"
#include "toolkit/print_dialog.h"

#include <QTest>

using namespace mh;

void failTest(const QString& message)
{
    // Records the failure without leaving the caller, which is a seam deep
    // inside the program: the test function goes on and is reported failed.
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

Seams::Seams()
{
    toolkit::setMessageBoxResponder([this](const QString& text, int style, const QString& title) {
        messages.append({text, style, title});
        if (m_answers.isEmpty()) {
            failTest(QStringLiteral("unexpected message box: ") + text);
            // With nothing queued, the box answers IDCANCEL.
            return int(toolkit::IDCANCEL);
        }
        return m_answers.takeFirst();
    });
    toolkit::setFileDialogResponder([this](const toolkit::FileRequest& request,
                                           toolkit::FileDialogKind kind) -> std::optional<QString> {
        fileDialogs.append({request, kind});
        // A queued nullopt stands for a cancelled dialog; an empty queue gives the same result but
        // also fails the test.
        if (m_paths.isEmpty()) {
            failTest(QStringLiteral("unexpected file dialog"));
            return std::nullopt;
        }
        return m_paths.takeFirst();
    });
    toolkit::setFontDialogResponder([this](const QFont& initial) -> std::optional<QFont> {
        fontDialogs.append(initial);
        if (m_fonts.isEmpty()) {
            failTest(QStringLiteral("unexpected font dialog"));
            return std::nullopt;
        }
        return m_fonts.takeFirst();
    });
    toolkit::setModalHook([this](QDialog* form) {
        modalForms.append(form->objectName());
        if (m_hooks.isEmpty()) {
            failTest(QStringLiteral("unexpected modal form: ") + form->objectName());
            return;
        }
        // The next queued hook runs with the form itself.
        m_hooks.takeFirst()(form);
    });
    // Shell requests are only recorded and never answered, so this seam never fails the test.
    toolkit::setShellExecuteRecorder(
        [this](const toolkit::ShellExecuteRequest& request) { shellRequests.append(request); });
    toolkit::setPrintDialogResponder([this](QPrinter& printer) {
        ++printDialogs;
        if (m_printHooks.isEmpty()) {
            failTest(QStringLiteral("unexpected print dialog"));
            return false;
        }
        return m_printHooks.takeFirst()(printer);
    });
}

// Every seam is cleared, so no responder outlives the object its lambdas capture.
Seams::~Seams()
{
    toolkit::setMessageBoxResponder(nullptr);
    toolkit::setFileDialogResponder(nullptr);
    toolkit::setFontDialogResponder(nullptr);
    toolkit::setModalHook(nullptr);
    toolkit::setShellExecuteRecorder(nullptr);
    toolkit::setPrintDialogResponder(nullptr);
}

void Seams::answer(std::initializer_list<int> answers)
{
    // New answers join the end of the queue, behind any still unused.
    m_answers.append(QList<int>(answers));
}

void Seams::choose(std::initializer_list<std::optional<QString>> paths)
{
    for (const auto& path : paths)
        m_paths.append(path);
}

void Seams::chooseFont(std::initializer_list<std::optional<QFont>> fonts)
{
    for (const auto& font : fonts)
        m_fonts.append(font);
}

void Seams::onModal(std::function<void(QDialog*)> hook)
{
    m_hooks.append(std::move(hook));
}

void Seams::onPrint(std::function<bool(QPrinter&)> hook)
{
    m_printHooks.append(std::move(hook));
}
