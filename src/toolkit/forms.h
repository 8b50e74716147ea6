#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QDialog;

namespace mh::toolkit
{

// Shows a freshly created form modally and returns when it has closed; the
// result is the dialog's result code. Forms are created anew for every
// showing and delete themselves on close, so each showing starts from the
// form's defaults.
int showModal(QDialog* form);

// Test seam: when set, showModal shows the form without blocking and hands it
// to the hook, which fills its controls and clicks its buttons. A form the
// hook leaves open is closed as by its cancel button.
using ModalHook = std::function<void(QDialog*)>;
void setModalHook(ModalHook hook);

// Shows a modeless form that exists at most once: when it is already open it
// is raised as it stands; otherwise create() makes a new one.
template <typename Form, typename Create> Form* showModeless(QPointer<Form>& slot, Create create)
{
    if (!slot) {
        slot = create();
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot.data();
}

} // namespace mh::toolkit
