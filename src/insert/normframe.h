#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class NormFrame;
}

namespace mh
{

// The split frame dialog: the direction of the split and the sources of the
// two frames. OK hands over a frameset page to replace the whole page, in
// pageChosen before the dialog closes.
class NormFrame final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NormFrame)
public:
    explicit NormFrame(QWidget* parent);
    ~NormFrame() override;

signals:
    void pageChosen(const QString& page);

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::NormFrame> ui;
};

} // namespace mh
