#pragma once

#include "insert/insert_commands.h"

#include <QDialog>
#include <QPixmap>
#include <memory>

namespace Ui
{
class Imagefrm;
}

namespace mh
{

class FreeSpace;

// The image dialog: the path, border width and alternative text of a picture.
// OK writes an IMG element just after the selection. Whether its caption is
// painted, and how, is up to the caption decorator it is given.
class Imagefrm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Imagefrm)
public:
    Imagefrm(FreeSpace* freeSpace, QWidget* parent, CaptionDecorator decorateCaption = {});
    ~Imagefrm() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs once the controls stand, at every showing: the place where the
    // dialog hands itself and the hidden picture of Image2, its caption
    // background, to the caption decorator.
    void Load();
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::Imagefrm> ui;
    FreeSpace* m_freeSpace;
    CaptionDecorator m_decorateCaption;
    QPixmap m_background;
};

} // namespace mh
