#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui
{
class label;
}

namespace mh
{

class FreeSpace;

// The anchor dialog: modeless, one at a time, with no title bar. OK puts an A
// start tag with NAME in front of the selection of that moment.
class label final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(label)
public:
    label(FreeSpace* freeSpace, QWidget* parent);
    ~label() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ok_Click();
    void cncl_Click();

    std::unique_ptr<Ui::label> ui;
    QPointer<FreeSpace> m_freeSpace;
    bool m_placed = false;
};

} // namespace mh
