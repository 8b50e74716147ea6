#pragma once

namespace mh::mGradationBar
{

// Every size of the frame and caption that the painter draws itself. The
// desktop gives no title-bar metrics for a caption drawn by the program, so
// these are the usual values of a classic Windows desktop at 96 dots per inch,
// and this is the only place they are written down. All values in pixels.
struct BarMetrics {
    int cxFrame = 4;      // sizing frame, left and right
    int cyFrame = 4;      // sizing frame, top and bottom
    int cxDlgFrame = 3;   // fixed dialog frame, left and right
    int cyDlgFrame = 3;   // fixed dialog frame, top and bottom
    int cyCaption = 19;   // caption height, the line below it included
    int cySmCaption = 16; // caption height of a tool window, the line below it included
    int cyBorder = 1;     // the line between the caption and the client area
    int cxSize = 18;      // width of a caption button's cell
    int cySize = 18;      // height of a caption button's cell
};

} // namespace mh::mGradationBar
