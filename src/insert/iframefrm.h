#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class IFramefrm;
}

namespace mh
{

// The inline frame dialog: the source and the name of an inline frame. OK
// hands over an IFRAME start tag to take the place of the selection, in
// fragmentChosen before the dialog closes.
class IFramefrm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFramefrm)
public:
    explicit IFramefrm(QWidget* parent);
    ~IFramefrm() override;

signals:
    void fragmentChosen(const QString& fragment);

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::IFramefrm> ui;
};

} // namespace mh
