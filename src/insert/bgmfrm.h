#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class BGMFRM;
}

namespace mh
{

class FreeSpace;

// The background sound dialog: the location of the sound and the number of
// repetitions. OK writes a BGSOUND element just after the selection.
class BGMFRM final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BGMFRM)
public:
    BGMFRM(FreeSpace* freeSpace, QWidget* parent);
    ~BGMFRM() override;

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::BGMFRM> ui;
    FreeSpace* m_freeSpace;
};

} // namespace mh
