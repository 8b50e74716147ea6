#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class FormArea;
}

namespace mh
{

// The form area dialog: the submission method and the action of a form. OK
// hands over the selection with a FORM start tag in front of it, in
// fragmentChosen before the dialog closes; the end tag is left to the user.
class FormArea final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormArea)
public:
    // selection returns the selection of the editing area; it is called only
    // when OK is pressed.
    FormArea(std::function<QString()> selection, QWidget* parent);
    ~FormArea() override;

signals:
    void fragmentChosen(const QString& fragment);

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::FormArea> ui;
    std::function<QString()> m_selection;
};

} // namespace mh
