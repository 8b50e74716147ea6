#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace mh::preview
{

// The flags the web engine starts with: the environment's own, then
// --no-sandbox when running as root, where the engine's sandbox refuses to
// start. A flag already given is not repeated.
QByteArray chromiumFlags(const QByteArray& existing, bool root);

// A page this long (UTF-16 units) or longer renders only once typing has
// paused for longer: rendering it costs more than a key.
inline constexpr qsizetype kLargePage = 3 * 1024 * 1024;
inline constexpr int kRenderDelayMs = 300;
inline constexpr int kLargeRenderDelayMs = 1000;
bool isLargePage(qsizetype length);
int renderDelayMs(qsizetype length);

// The page's text as the engine takes it: the lines of a snapshot (U+2029
// between them) joined with LF, held characters given back.
QString engineText(QString snapshotText);

// The element whose start tag is the last one before the caret, as its name
// (lower case) and its index among the start tags of that name, which is how
// the rendered page finds it again. An empty name when there is none.
struct ElementAt {
    QString name;
    int ordinal = -1;
    bool operator==(const ElementAt& other) const
    {
        return name == other.name && ordinal == other.ordinal;
    }
    bool operator!=(const ElementAt& other) const { return !(*this == other); }
};
ElementAt elementAt(QStringView text, qsizetype caret);

// A script that scrolls the element into view, when the page has it.
QString scrollIntoViewScript(const ElementAt& element);

} // namespace mh::preview
