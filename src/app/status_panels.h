#pragma once

class QLabel;
class QMenu;
class QWidget;

namespace mh
{

class Document;

// Adds the caret panel and the page-form panel to the status bar, after Kas,
// and keeps them lined up as their texts change.
void addStatusPanels(QWidget* statusBar, QLabel* kas, Document& document, QMenu* encodingChoice);

} // namespace mh
