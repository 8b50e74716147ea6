#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class Imagefrm;
}

namespace mh
{

// The image dialog: the path, border width and alternative text of a picture.
// OK hands over the selection with an IMG element just after it, in
// fragmentChosen before the dialog closes.
class Imagefrm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Imagefrm)
public:
    // selection returns the selection of the editing area; it is called only
    // when OK is pressed.
    Imagefrm(std::function<QString()> selection, QWidget* parent);
    ~Imagefrm() override;

signals:
    void fragmentChosen(const QString& fragment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs once the controls stand, at every showing: the place where the
    // dialog hands itself to the gradient caption painter, whose caption
    // background is the hidden picture of Image2.
    void Load();
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::Imagefrm> ui;
    std::function<QString()> m_selection;
    QPixmap m_background;
};

} // namespace mh
