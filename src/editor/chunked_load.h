#pragma once

#include <QObject>
#include <QString>

namespace mh
{

class FreeSpace;

// Builds a large page in the editing area a slice of whole lines at a time,
// with the event loop running between slices, so the window keeps painting
// and the first screen shows at once. The load is no undo step: the undo
// history is off while it runs and empty afterwards, as after setText. The
// area is read-only until the last slice is in; a cancelled load leaves it
// empty.
class ChunkedLoad final : public QObject
{
    Q_OBJECT
public:
    // Pages longer than this many characters are built in slices; smaller
    // ones are assigned in one call. The colouring colours only what is
    // shown, so the slices cost it little.
    static qsizetype threshold();
    static constexpr qsizetype kSlice = 1 << 20;

    // text is the page as setText takes it (any line breaks).
    ChunkedLoad(FreeSpace* freeSpace, const QString& text);

    // Empties the area and puts in the first slice; the rest follow from the
    // event loop.
    void start();
    // Stops between slices and empties the area; finished is not emitted.
    void cancel();

signals:
    // Percent of the page put in so far, after each slice.
    void progress(int percent);
    // The last slice is in, the caret at the start, the area editable.
    void finished();

private:
    void putNextSlice();
    qsizetype sliceEnd() const;
    void restoreArea();

    FreeSpace* m_freeSpace;
    QString m_text;
    qsizetype m_done = 0;
    bool m_running = false;
    bool m_wasReadOnly = false;
};

} // namespace mh
