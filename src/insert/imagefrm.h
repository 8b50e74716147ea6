#pragma once

#include "insert/insert_commands.h"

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
// fragmentChosen before the dialog closes. Whether its caption is painted,
// and how, is up to the caption decorator it is given.
class Imagefrm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Imagefrm)
public:
    // selection returns the selection of the editing area; it is called only
    // when OK is pressed.
    Imagefrm(std::function<QString()> selection, QWidget* parent,
             CaptionDecorator decorateCaption = {});
    ~Imagefrm() override;

signals:
    void fragmentChosen(const QString& fragment);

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
    std::function<QString()> m_selection;
    CaptionDecorator m_decorateCaption;
    QPixmap m_background;
};

} // namespace mh
