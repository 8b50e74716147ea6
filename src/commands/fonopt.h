#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class FonOpt;
}

namespace mh
{

class FreeSpace;

// The font dialog: size, face and colour. OK wraps the selection of the
// editing area in a FONT element; Cancel, Esc or the close box change
// nothing. Created anew for every showing, so it always opens with its
// defaults.
class FonOpt final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FonOpt)
public:
    explicit FonOpt(FreeSpace& freeSpace, QWidget* parent = nullptr);
    ~FonOpt() override;

private:
    void Command1_Click();
    void Command2_Click();

    FreeSpace& m_freeSpace;
    std::unique_ptr<Ui::FonOpt> ui;
};

} // namespace mh
