#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class newPage;
}

namespace mh
{

class FreeSpace;

// The new-page dialog: a title, four colours and a background picture. OK is
// its only way out; it replaces the whole page with a skeleton built from the
// fields as typed.
class newPage final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(newPage)
public:
    explicit newPage(FreeSpace* freeSpace, QWidget* parent = nullptr);
    ~newPage() override;

protected:
    // There is no Cancel button and no close box: Escape and the window
    // manager's close do nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Command1_Click();

    std::unique_ptr<Ui::newPage> ui;
    FreeSpace* m_freeSpace;
};

} // namespace mh
