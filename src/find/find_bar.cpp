/*
 * Builds the find and replace bar and turns its widget events into signals for the searching code.
 * Enter in either field, the buttons, the option toggles and Escape each emit a signal, and
 * showing or hiding the bar emits shownChanged. Setters that restore saved options block signals,
 * so loading state is not reported as a user change. The bar starts hidden; open shows it and
 * focuses the search field.
 */
#include "find/find_bar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace mh
{

namespace
{
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}
} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    auto* searchLabel = new QLabel(QStringLiteral("検索:"), this);
    searchLabel->setObjectName(QStringLiteral("lblFind"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtFind"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblCount"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("cmdFindClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_replaceLabel = new QLabel(QStringLiteral("置換後:"), this);
    m_replaceLabel->setObjectName(QStringLiteral("lblReplace"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("txtReplace"));
    m_replaceOne = new QPushButton(QStringLiteral("置換(&P)"), this);
    m_replaceOne->setObjectName(QStringLiteral("cmdReplace"));
    m_replaceAll = new QPushButton(QStringLiteral("すべて置換(&L)"), this);
    m_replaceAll->setObjectName(QStringLiteral("cmdReplaceAll"));
    m_case = makeCheck(this, "chkCase", QStringLiteral("大文字と小文字を区別する(&C)"));
    m_word = makeCheck(this, "chkWord", QStringLiteral("単語単位(&W)"));
    m_regex = makeCheck(this, "chkRegex", QStringLiteral("正規表現(&X)"));
    m_width = makeCheck(this, "chkWidth", QStringLiteral("全角と半角を区別しない(&Z)"));
    m_kana = makeCheck(this, "chkKana", QStringLiteral("ひらがなとカタカナを区別しない(&K)"));
    m_selection = makeCheck(this, "chkSelection", QStringLiteral("選択範囲のみ(&I)"));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblFindHint"));

    // Rows: the search line with its count and close button, the replace line with its buttons,
    // the option boxes, then the hint across all four columns.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    grid->addWidget(searchLabel, 0, 0);
    grid->addWidget(m_search, 0, 1);
    grid->addWidget(m_count, 0, 2);
    grid->addWidget(m_close, 0, 3, Qt::AlignRight);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replace, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_replaceOne);
    buttons->addWidget(m_replaceAll);
    grid->addLayout(buttons, 1, 2, 1, 2);
    auto* options = new QGridLayout;
    options->setVerticalSpacing(0);
    const QList<QCheckBox*> boxes = {m_case, m_word, m_regex, m_width, m_kana, m_selection};
    for (int i = 0; i < boxes.size(); ++i)
        options->addWidget(boxes[i], i / 3, i % 3);
    grid->addLayout(options, 2, 0, 1, 4);
    grid->addWidget(m_hint, 3, 0, 1, 4);
    // Only the column holding the text fields grows when the bar widens.
    grid->setColumnStretch(1, 1);

    setTabOrder(m_search, m_replace);
    // The filter sees Enter in both fields before the line edits do; see eventFilter.
    m_search->installEventFilter(this);
    m_replace->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, &FindBar::searchEdited);
    // The in-selection box is left out here: it has its own signal, separate from the search
    // options.
    for (QCheckBox* box : {m_case, m_word, m_regex, m_width, m_kana})
        connect(box, &QCheckBox::toggled, this, &FindBar::optionsChanged);
    connect(m_selection, &QCheckBox::toggled, this, &FindBar::inSelectionToggled);
    connect(m_replaceOne, &QPushButton::clicked, this, &FindBar::replaceRequested);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllRequested);
    // The close button acts like Escape, so both take one path.
    connect(m_close, &QToolButton::clicked, this, &FindBar::escapePressed);
    // The bar starts hidden, so its first show goes through showEvent and emits shownChanged.
    hide();
}

void FindBar::open(bool withReplace, const QString& searchText)
{
    // A null string keeps the current search text; an empty but non-null one clears it.
    if (!searchText.isNull())
        m_search->setText(searchText);
    showReplaceRow(withReplace);
    show();
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void FindBar::showReplaceRow(bool shown)
{
    for (QWidget* w : {static_cast<QWidget*>(m_replaceLabel), static_cast<QWidget*>(m_replace),
                       static_cast<QWidget*>(m_replaceOne), static_cast<QWidget*>(m_replaceAll)})
        w->setVisible(shown);
    // A hidden bar emits nothing here; its showEvent reports the new height when it appears.
    if (isVisible())
        emit shownChanged(true); // the height changed
}

bool FindBar::replaceShown() const
{
    // isHidden reflects the field's own flag, so this answers even while the whole bar is hidden,
    // when isVisible would be false.
    return !m_replace->isHidden();
}

QString FindBar::searchText() const
{
    return m_search->text();
}

QString FindBar::replacementText() const
{
    return m_replace->text();
}

FindOptions FindBar::options() const
{
    FindOptions options;
    options.caseSensitive = m_case->isChecked();
    options.wholeWord = m_word->isChecked();
    options.regularExpression = m_regex->isChecked();
    options.fold.width = m_width->isChecked();
    options.fold.kana = m_kana->isChecked();
    return options;
}

void FindBar::setOptions(const FindOptions& options)
{
    // The blockers live until the function returns, so setting the five boxes emits optionsChanged
    // for none of them.
    const QSignalBlocker blocks[] = {QSignalBlocker(m_case), QSignalBlocker(m_word),
                                     QSignalBlocker(m_regex), QSignalBlocker(m_width),
                                     QSignalBlocker(m_kana)};
    m_case->setChecked(options.caseSensitive);
    m_word->setChecked(options.wholeWord);
    m_regex->setChecked(options.regularExpression);
    m_width->setChecked(options.fold.width);
    m_kana->setChecked(options.fold.kana);
}

bool FindBar::inSelection() const
{
    return m_selection->isChecked();
}

void FindBar::setInSelection(bool on)
{
    const QSignalBlocker block(m_selection);
    m_selection->setChecked(on);
}

void FindBar::showCount(const QString& text)
{
    m_count->setText(text);
}

void FindBar::showHint(const QString& text)
{
    // Clears the error look that showError set: the red background and the invalid property.
    m_search->setStyleSheet(QString());
    m_search->setProperty("invalid", false);
    m_hint->setText(text);
}

void FindBar::showError(const QString& reason)
{
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd0d0; }"));
    // The property marks the error state alongside the background; showHint resets both.
    m_search->setProperty("invalid", true);
    m_hint->setText(reason);
}

QString FindBar::hint() const
{
    return m_hint->text();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_search && isEnter(key)) {
            if (key->modifiers() & Qt::ShiftModifier)
                emit findPreviousRequested();
            else
                emit findNextRequested();
            // Returning true consumes Enter, so the line edit does not also handle it.
            return true;
        }
        if (watched == m_replace && isEnter(key)) {
            emit replaceRequested();
            return true;
        }
    }
    // Other keys and events go on as usual.
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        // Escape is accepted so it does not propagate further to the parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit shownChanged(true);
}

void FindBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit shownChanged(false);
}

} // namespace mh
