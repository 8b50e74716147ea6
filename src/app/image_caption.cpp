#include "app/image_caption.h"

#include <QDialog>
#include <QImage>

namespace mh
{

using namespace mGradationBar;

BarStyle imageCaptionStyle(const QImage& captionPicture)
{
    BarStyle style;
    style.ActiveStartColor = rgb(0, 0, 0);
    style.ActiveEndColor = rgb(255, 255, 255);
    style.InactiveStartColor = rgb(255, 255, 255);
    style.InactiveEndColor = rgb(0, 0, 0);
    style.ActiveTextColor = rgb(255, 0, 0);
    style.InactiveTextColor = rgb(0, 0, 255);
    style.TilePicture = false;
    style.ActivePicture = captionPicture;
    style.InactivePicture = captionPicture;
    return style;
}

void paintImageCaption(QDialog* form, const QImage& captionPicture)
{
    auto* bar = new GradationBar(form);
    bar->setStyle(imageCaptionStyle(captionPicture));
    bar->AttachBar();
    // Closing lets go of the caption, so the dialog leaves as a plain window
    // and the next showing, a new dialog, is painted from the start.
    QObject::connect(form, &QDialog::finished, bar, [bar] { bar->DetachBar(); });
}

} // namespace mh
