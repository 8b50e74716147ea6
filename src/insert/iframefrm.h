#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class IFramefrm;
}

namespace mh
{

class FreeSpace;

// The inline frame dialog: the source and the name of an inline frame. OK
// writes an IFRAME start tag in place of the selection.
class IFramefrm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFramefrm)
public:
    IFramefrm(FreeSpace* freeSpace, QWidget* parent);
    ~IFramefrm() override;

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::IFramefrm> ui;
    FreeSpace* m_freeSpace;
};

} // namespace mh
