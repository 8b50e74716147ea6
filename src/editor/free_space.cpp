#include "editor/free_space.h"

#include "editor/held_characters.h"
#include "editor/line_colours.h"
#include "toolkit/key_codes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace mh
{

namespace
{
const QString kCrLf = QStringLiteral("\r\n");
}

FreeSpace::FreeSpace(QWidget* parent) : PageView(parent)
{
    setObjectName(QStringLiteral("FreeSpace"));
    setLineBreak(QString(QChar::ParagraphSeparator));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(this, &PageView::textChanged, this, &FreeSpace::Change);
    m_colours = new LineColours(this);
    m_colours->useColoursFor(palette().color(QPalette::Base));
    setUpView();
    connect(this, &PageView::caretMoved, this, &FreeSpace::scheduleTagPair);
    connect(this, &PageView::textChanged, this, &FreeSpace::scheduleTagPair);
    // A completion is stepped over only right where it ended, in the text it
    // was made in.
    connect(this, &PageView::caretMoved, this, [this] {
        if (!m_typeThrough.isEmpty() && caret() != m_typeThroughAt)
            endTypeThrough();
    });
    connect(this, &PageView::textChanged, this, [this] { endTypeThrough(); });
}

void FreeSpace::setSyntaxHighlighting(bool on)
{
    m_colours->setEnabled(on);
}

bool FreeSpace::isHighlighting() const
{
    return m_colours->isEnabled();
}

void FreeSpace::changeEvent(QEvent* e)
{
    PageView::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        m_colours->useColoursFor(palette().color(QPalette::Base));
}

QString FreeSpace::toDocumentText(const QString& text)
{
    // A line separator would otherwise stay inside its line; U+FDD0 and
    // U+FDD1 would be taken for the page's own marks. Replacing one
    // character by one works in place.
    const auto needsChange = [](QChar c) {
        const char16_t unit = c.unicode();
        return unit >= 0x2028 && (unit == 0x2028 || unit == 0xFDD0 || unit == 0xFDD1);
    };
    const auto first = std::find_if(text.cbegin(), text.cend(), needsChange);
    if (first == text.cend())
        return text;
    QString result = text;
    char16_t* units = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = first - text.cbegin(); i < result.size(); ++i) {
        if (units[i] == 0x2028)
            units[i] = u'\n';
        else if (units[i] == 0xFDD0 || units[i] == 0xFDD1)
            units[i] = placeholderOf(units[i]);
    }
    return result;
}

QString FreeSpace::toRawText(const QString& text)
{
    // Text without a CR, an LF or a line separator is its own raw form.
    const auto isBreak = [](QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator;
    };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    QString raw;
    raw.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                               c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        raw += lineBreak ? QChar(QChar::ParagraphSeparator) : c;
    }
    return raw;
}

QString FreeSpace::documentForm(const QString& text)
{
    QString converted = toDocumentText(text);
    if (converted.constData() != text.constData())
        ++m_costs.breakConversions;
    return toRawText(converted);
}

QString FreeSpace::Text() const
{
    ++m_costs.textBuilds;
    // Built in one pass: QString::replace with a longer text moves the rest
    // of the string again for every thousand matches.
    const QString raw = snapshot().text();
    const QStringView rawView(raw);
    QString text;
    text.reserve(raw.size() + qsizetype(store().lineCount()));
    qsizetype from = 0;
    for (qsizetype at = rawView.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = rawView.indexOf(QChar::ParagraphSeparator, from)) {
        text.append(rawView.mid(from, at - from));
        text.append(kCrLf);
        from = at + 1;
    }
    text.append(rawView.mid(from));
    releaseHeldCharacters(text);
    return text;
}

void FreeSpace::setText(const QString& text)
{
    setSource(store::sourceFromText(documentForm(text)));
}

QString FreeSpace::SelText() const
{
    ++m_costs.selectionCopies;
    QString selected = selectedText();
    selected.replace(QChar::ParagraphSeparator, kCrLf);
    releaseHeldCharacters(selected);
    return selected;
}

void FreeSpace::setSelText(const QString& text)
{
    replaceSelection(documentForm(text));
}

int FreeSpace::classicOf(Position page) const
{
    // Each line break before the position stands for two characters.
    return int(page + snapshot().lineOf(page));
}

FreeSpace::Position FreeSpace::pageOf(int classic) const
{
    if (classic <= 0)
        return 0;
    // Line k starts at its page position plus k; the line holding the
    // position is the last that starts at or before it.
    const store::Snapshot page = snapshot();
    std::int64_t low = 0;
    std::int64_t high = page.lineCount() - 1;
    while (low < high) {
        const std::int64_t mid = (low + high + 1) / 2;
        if (page.lineStart(mid) + mid <= classic)
            low = mid;
        else
            high = mid - 1;
    }
    const Position start = page.lineStart(low);
    const Position end = low + 1 < page.lineCount() ? page.lineStart(low + 1) - 1 : page.length();
    // A position between CR and LF, or past the end, falls on the line's end.
    return std::min<Position>(start + (classic - (start + low)), end);
}

int FreeSpace::SelStart() const
{
    return classicOf(std::min(caret(), anchor()));
}

void FreeSpace::setSelStart(int start)
{
    const Position at = pageOf(std::min(start, textLength()));
    setSelection(at, at);
}

int FreeSpace::SelLength() const
{
    return classicOf(std::max(caret(), anchor())) - SelStart();
}

void FreeSpace::setSelLength(int length)
{
    const Position start = std::min(caret(), anchor());
    const int wanted = qBound(0, length, textLength());
    setSelection(start, pageOf(classicOf(start) + wanted));
}

int FreeSpace::textLength() const
{
    return int(store().length() + store().lineCount() - 1);
}

void FreeSpace::setFindMarks(const QList<Mark>& marks)
{
    m_findMarks = marks;
    showMarks();
}

void FreeSpace::showMarks()
{
    QList<Mark> marks = m_findMarks;
    if (m_pairTag[0] >= 0) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(70);
        marks.push_back({m_pairTag[0], m_pairTag[1], fill});
        marks.push_back({m_pairPartner[0], m_pairPartner[1], fill});
    }
    setMarks(marks);
}

QString FreeSpace::textForOutside(const QString& pageText) const
{
    // What leaves the page: its breaks as line feeds, the held characters
    // as themselves.
    QString text = pageText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    releaseHeldCharacters(text);
    return text;
}

QString FreeSpace::textForGuard(const QString& pageText) const
{
    // The clipboard's commands and the box's keys put the same text there:
    // CR LF breaks, the held characters as themselves.
    QString text = pageText;
    text.replace(QChar::ParagraphSeparator, kCrLf);
    releaseHeldCharacters(text);
    return text;
}

QString FreeSpace::textFromOutside(const QString& text) const
{
    // Characters the page would take for breaks or its own marks come in as
    // their placeholders, as they do from a file.
    QString held = text;
    holdIncoming(held);
    return toRawText(toDocumentText(held));
}

void FreeSpace::keyPressEvent(QKeyEvent* e)
{
    const int code = toolkit::keyAscii(e);
    // Shift+Enter is the plain line break: it is no Enter key code, so the
    // document writes no "<BR>" before it; the change marks the page.
    const bool plainBreak =
        code == 13 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    if (code >= 0 && !plainBreak && !isWindowShortcut(e))
        emit KeyPress(code);
    if (typeThroughCompletion(e) || completeClosingTag(e))
        return;
    if (code == 13 && !isReadOnly()) {
        // Enter with any modifier starts a new line, in one undo step.
        replaceSelection(QString(QChar::ParagraphSeparator));
        e->accept();
        return;
    }
    PageView::keyPressEvent(e);
}

void FreeSpace::commitComposition()
{
    if (preeditText().isEmpty())
        return;
    // The input method confirms its composition itself where it can; one
    // that did not (or none at all) has it committed as shown.
    if (hasFocus())
        QGuiApplication::inputMethod()->commit();
    if (preeditText().isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(preeditText());
    QCoreApplication::sendEvent(this, &commit);
    // The input method forgets the composition it still holds, so the next
    // key starts a new one.
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
}

void FreeSpace::mouseReleaseEvent(QMouseEvent* e)
{
    PageView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit Click();
}

void FreeSpace::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::NoButton) {
        ++m_costs.baseMouseMoves;
        PageView::mouseMoveEvent(e);
    }
    const QPoint p = e->position().toPoint();
    emit MouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
}

} // namespace mh
