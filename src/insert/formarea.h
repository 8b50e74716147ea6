#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class FormArea;
}

namespace mh
{

class FreeSpace;

// The form area dialog: the submission method and the action of a form. OK
// writes a FORM start tag in front of the selection; the end tag is left to
// the user.
class FormArea final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormArea)
public:
    FormArea(FreeSpace* freeSpace, QWidget* parent);
    ~FormArea() override;

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::FormArea> ui;
    FreeSpace* m_freeSpace;
};

} // namespace mh
