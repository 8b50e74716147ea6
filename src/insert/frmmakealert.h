#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class frmMakeAlert;
}

namespace mh
{

class FreeSpace;

// The alert script dialog: a message, and whether the alert runs by itself or
// is wrapped in a function of a given name. OK writes a script block after
// the selection, on lines of its own.
class frmMakeAlert final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMakeAlert)
public:
    frmMakeAlert(FreeSpace* freeSpace, QWidget* parent);
    ~frmMakeAlert() override;

private:
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::frmMakeAlert> ui;
    FreeSpace* m_freeSpace;
};

} // namespace mh
