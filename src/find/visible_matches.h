#pragma once

#include "find/matcher.h"

#include <QObject>
#include <QTimer>

namespace mh
{

class FreeSpace;

// Highlights the matches in the part of the page that is in view, and only
// there: the work follows the size of the window, never the size of the page.
// It follows scrolling, resizing and edits by itself.
class VisibleMatches final : public QObject
{
    Q_OBJECT
public:
    explicit VisibleMatches(FreeSpace* page);

    // What to highlight; an empty or invalid matcher highlights nothing. The
    // scope, in document positions, limits it (the selection of "選択範囲のみ").
    void show(const Matcher& matcher, TextRange scope);
    void clear();
    // Highlights again, after the pending events (many changes, one pass).
    void scheduleRefresh();
    // How many matches are highlighted now.
    int count() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    FreeSpace* m_page;
    Matcher m_matcher;
    TextRange m_scope;
    bool m_active = false;
    QTimer m_refresh;
};

} // namespace mh
