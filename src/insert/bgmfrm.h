#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class BGMFRM;
}

namespace mh
{

// The background sound dialog: the location of the sound and the number of
// repetitions. OK hands over the selection with a BGSOUND element just after
// it, in fragmentChosen before the dialog closes.
class BGMFRM final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BGMFRM)
public:
    // selection returns the selection of the editing area; it is called only
    // when OK is pressed.
    BGMFRM(std::function<QString()> selection, QWidget* parent);
    ~BGMFRM() override;

signals:
    void fragmentChosen(const QString& fragment);

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::BGMFRM> ui;
    std::function<QString()> m_selection;
};

} // namespace mh
