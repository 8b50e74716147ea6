#pragma once

#include "find/matcher.h"

#include <QObject>
#include <QTimer>
#include <vector>

namespace mh
{

class Document;

// Highlights the matches in the part of the page that is in view, and only
// there: the work follows the size of the window, never the size of the page.
// It follows scrolling, resizing and edits by itself.
class VisibleMatches final : public QObject
{
    Q_OBJECT
public:
    explicit VisibleMatches(Document& page);

    // What to highlight; an empty or invalid matcher highlights nothing. The
    // scope, in page positions, limits it (the selection of "選択範囲のみ").
    void show(const Matcher& matcher, TextRange scope);
    void clear();
    // Highlights again, after the pending events (many changes, one pass).
    void scheduleRefresh();
    // How many matches are highlighted now.
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void setMarks(const std::vector<TextRange>& ranges);

    Document& m_page;
    Matcher m_matcher;
    TextRange m_scope;
    bool m_active = false;
    int m_count = 0;
    QTimer m_refresh;
};

} // namespace mh
