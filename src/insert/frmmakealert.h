#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class frmMakeAlert;
}

namespace mh
{

// The alert script dialog: a message, and whether the alert runs by itself or
// is wrapped in a function of a given name. OK hands over a script block to
// follow the selection on lines of its own, in scriptChosen before the dialog
// closes.
class frmMakeAlert final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMakeAlert)
public:
    // selection returns the selection of the editing area; it is called only
    // when OK is pressed.
    frmMakeAlert(std::function<QString()> selection, QWidget* parent);
    ~frmMakeAlert() override;

signals:
    // The block is written in two steps: head in place of the selection (it
    // holds the selection and the opening tag), then body at the caret that
    // write leaves.
    void scriptChosen(const QString& head, const QString& body);

private:
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::frmMakeAlert> ui;
    std::function<QString()> m_selection;
};

} // namespace mh
