#pragma once

#include "app/status_figures.h"

#include <QLabel>
#include <QTimer>

namespace mh
{

class Document;

// The status bar's caret panel: line, column and selection of the page,
// kept up as the caret moves and the page changes. A long selection, or a
// caret far into a long line, is counted once the caret has rested, not on
// every move.
class CaretPanel final : public QLabel
{
    Q_OBJECT
public:
    CaretPanel(Document& document, QWidget* parent);

    // Selections up to this many code units are counted at once.
    static constexpr int kCountNowLimit = 1 << 16;

signals:
    void textShown();

private:
    void showCaret();
    void countPending();

    Document& m_document;
    ColumnCount m_column;
    QTimer m_pending;
};

} // namespace mh
