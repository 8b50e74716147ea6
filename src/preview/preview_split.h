#pragma once

#include <QObject>
#include <QRect>

class QAction;
class QWidget;

namespace mh
{

class Document;
class PreviewPane;

// The editing area and, beside it when shown, the preview pane, with a
// divider between them that the user drags. The toggle item shows and hides
// the pane (the focus stays in the editing area); the focus item moves the
// focus between the two. Whether the pane is shown and its width are kept
// (view/preview, view/previewWidth).
class PreviewSplit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewSplit)
public:
    PreviewSplit(Document& document, QWidget* surface, QAction* toggle, QAction* focus);

    PreviewPane* pane() const { return m_pane; }
    bool isShown() const;
    void setShown(bool shown);

    // Puts the editing area, and when the pane is shown the divider and the
    // pane, in `area` of the surface.
    void layOut(const QRect& area);

    // Shows the pane when it was left shown. False when a kept value could
    // not be read (the default is used).
    bool restore();

    // The pane's width is kept within these.
    static constexpr int kMinimumWidth = 120;
    static constexpr int kDividerWidth = 6;

signals:
    // The pane was shown or hidden, or the divider moved.
    void layoutWanted();

private:
    void dividerDragged(int x);
    void switchFocus();

    Document& m_document;
    QWidget* m_editingArea;
    QWidget* m_divider;
    PreviewPane* m_pane;
    QAction* m_toggle;
    QAction* m_focus;
    QRect m_area;
    // The pane's width; 0 for half the area.
    int m_width = 0;
};

} // namespace mh
