#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class newPage;
}

namespace mh
{

// The new-page dialog: a title, four colours and a background picture. OK is
// its only way out; it hands over a skeleton built from the fields as typed,
// to replace the whole page, in pageChosen before the dialog closes.
class newPage final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(newPage)
public:
    explicit newPage(QWidget* parent = nullptr);
    ~newPage() override;

signals:
    void pageChosen(const QString& page);

protected:
    // There is no Cancel button and no close box: Escape and the window
    // manager's close do nothing.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Command1_Click();

    std::unique_ptr<Ui::newPage> ui;
};

} // namespace mh
