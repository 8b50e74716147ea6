/*
 * Shows forms modally, or hands them to a test hook while it is set.
 */
#include "toolkit/forms.h"

#include <QDialog>

namespace mh::toolkit
{

namespace
{
ModalHook& modalHook()
{
    static ModalHook instance;
    return instance;
}
} // namespace

void setModalHook(ModalHook hook)
{
    modalHook() = std::move(hook);
}

int showModal(QDialog* form)
{
    // The form deletes itself on close, so the guard is what tells whether it still exists after
    // the hook has run.
    QPointer<QDialog> guard(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setModal(true);
    if (!modalHook())
        return form->exec();

    int result = QDialog::Rejected;
    QObject::connect(form, &QDialog::finished, form, [&result](int r) { result = r; });
    form->show();
    modalHook()(form);
    if (guard && guard->isVisible())
        guard->reject();
    return result;
}

} // namespace mh::toolkit
