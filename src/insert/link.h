#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui
{
class link;
}

namespace mh
{

class FreeSpace;

// The hyperlink dialog: modeless, one at a time. "作成" wraps the selection of
// that moment in an A element with HREF and TARGET.
class link final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(link)
public:
    link(FreeSpace* freeSpace, QWidget* parent);
    ~link() override;

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::link> ui;
    QPointer<FreeSpace> m_freeSpace;
};

} // namespace mh
