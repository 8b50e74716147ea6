#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class NormFrame;
}

namespace mh
{

class FreeSpace;

// The split frame dialog: the direction of the split and the sources of the
// two frames. OK replaces the whole page with a frameset page.
class NormFrame final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NormFrame)
public:
    NormFrame(FreeSpace* freeSpace, QWidget* parent);
    ~NormFrame() override;

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::NormFrame> ui;
    FreeSpace* m_freeSpace;
};

} // namespace mh
