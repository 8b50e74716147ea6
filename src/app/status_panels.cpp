#include "app/status_panels.h"

#include "app/caret_panel.h"
#include "app/form_panel.h"

#include <QLabel>

namespace mh
{

namespace
{
// Each panel as wide as its text, never narrower than it has been, so the bar
// does not jitter as the caret moves.
void lineUp(QLabel* first, const QList<QLabel*>& panels)
{
    int left = first->geometry().right() + 1;
    for (QLabel* panel : panels) {
        const int width = qMax(panel->width(), panel->sizeHint().width());
        panel->setGeometry(left, 0, width, first->height());
        left += width;
    }
}
} // namespace

void addStatusPanels(QWidget* statusBar, QLabel* kas, Document& document, QMenu* encodingChoice)
{
    auto* caret = new CaretPanel(document, statusBar);
    auto* form = new FormPanel(document, encodingChoice, statusBar);
    caret->resize(0, kas->height());
    form->resize(0, kas->height());
    const QList<QLabel*> panels = {caret, form};
    const auto place = [kas, panels] { lineUp(kas, panels); };
    QObject::connect(caret, &CaretPanel::textShown, statusBar, place);
    QObject::connect(form, &FormPanel::textShown, statusBar, place);
    place();
}

} // namespace mh
