#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class version;
}

namespace mh
{

// The version box: modeless, one at a time; OK closes it.
class version final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(version)
public:
    explicit version(QWidget* parent = nullptr);
    ~version() override;

private:
    void Command1_Click();

    std::unique_ptr<Ui::version> ui;
};

} // namespace mh
