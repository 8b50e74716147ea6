/*
 * Shows a dialog with two texts side by side, read-only, with the lines that differ given a
 * coloured background. The constructor splits both texts with the same break rules, asks
 * changedLines for the marks, and builds one plain-text view per side through showLines. Each mark
 * index must match a block number in its view; this holds because showLines rebuilds the text from
 * the very same line list, joined with '\n'.
 */
#include "recovery/recover_diff.h"

#include "recovery/line_diff.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace mh::recovery
{

namespace
{
QStringList linesOf(QString text)
{
    // "\r\n" is replaced first so it stays one break: "a\r\nb" gives [a, b], whereas handling the
    // lone '\r' first would give three lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

QPlainTextEdit* showLines(QWidget* parent, const char* name, const QStringList& lines,
                          const std::vector<bool>& marks)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Joining with '\n' makes block i hold lines[i], so marks[i] selects the right block below.
    edit->setPlainText(lines.join(QLatin1Char('\n')));
    QList<QTextEdit::ExtraSelection> marked;
    QTextCharFormat changed;
    changed.setBackground(QColor(255, 236, 160));
    // With a full-width format, an extra selection whose cursor selects nothing still colours the
    // whole line, so an empty changed line is marked too.
    changed.setProperty(QTextFormat::FullWidthSelection, true);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!marks[i])
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(edit->document()->findBlockByNumber(int(i)));
        selection.format = changed;
        marked << selection;
    }
    edit->setExtraSelections(marked);
    return edit;
}
} // namespace

frmRecoverDiff::frmRecoverDiff(const QString& leftCaption, const QString& left,
                               const QString& recovered, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecoverDiff"));
    setWindowTitle(QStringLiteral("差分"));
    const QStringList leftLines = linesOf(left);
    const QStringList rightLines = linesOf(recovered);
    // The marks are counted from these same line lists, so their sizes match the blocks each view
    // will hold.
    const LineMarks marks = changedLines(leftLines, rightLines);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(leftCaption, this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("復元するテキスト"), this), 0, 1);
    m_left = showLines(this, "txtCompared", leftLines, marks.left);
    m_right = showLines(this, "txtRecovered", rightLines, marks.right);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_right, 1, 1);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(close, 2, 1, Qt::AlignRight);
    resize(900, 560);
}

} // namespace mh::recovery
