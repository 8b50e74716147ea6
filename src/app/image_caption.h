#pragma once

#include "caption/gradation_bar.h"

class QDialog;
class QImage;

namespace mh
{

// The image dialog's caption: its picture behind red text while the dialog
// is active and blue text while it is not, stretched, never tiled. The
// gradient (black to white active, white to black inactive) is what shows
// where no picture is given.
mGradationBar::BarStyle imageCaptionStyle(const QImage& captionPicture);

// The caption decorator for the image dialog: paints the form's caption with
// imageCaptionStyle until the form closes, then gives it its own caption back.
void paintImageCaption(QDialog* form, const QImage& captionPicture);

} // namespace mh
