/*
 * Builds the splash window: a fixed-size frameless widget with a dark red background and the
 * product name drawn twice, a yellow copy behind a default-coloured copy, centred on its screen.
 * The constructor starts a two-second timer. Its handler stops the timer, calls the show-main
 * callback if one was given, and closes the window, which then deletes itself.
 */
#include "app/opening.h"

#include "app/product.h"
#include "toolkit/twips.h"

#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace mh
{

namespace
{
// Every title sits 120 twips from the top and is 495 twips high, centred across its own width, so
// the left edge and width given here decide how far it shifts sideways.
QLabel* makeTitle(QWidget* parent, const char* name, int leftTwips, int widthTwips)
{
    auto* label = new QLabel(product::name(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Times New Roman"), 18, QFont::Bold);
    font.setStyleHint(QFont::Serif);
    label->setFont(font);
    label->setGeometry(twips(leftTwips), twips(120), twips(widthTwips), twips(495));
    return label;
}
} // namespace

opening::opening(ShowMain showMain, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_showMain(std::move(showMain))
{
    setObjectName(QStringLiteral("opening"));
    // Makes close() in Timer1_Timer free the splash, its labels and its timer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(2520), twips(945));

    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(0, 0, twips(2535), twips(975));
    QPalette palette = picture->palette();
    palette.setColor(QPalette::Window, QColor(64, 0, 0));
    picture->setPalette(palette);
    picture->setAutoFillBackground(true);

    // The yellow caption behind, the default-coloured one in front, offset:
    // a shadowed title.
    QLabel* back = makeTitle(picture, "Label2", -120, 2655);
    QPalette yellow = back->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    back->setPalette(yellow);
    // The yellow copy's centre is at -120 + 2655 / 2 = 1207.5 twips and this one's at 120 + 2535 /
    // 2 = 1387.5 twips, so the shadow falls 180 twips to the left.
    makeTitle(picture, "Label1", 120, 2535);

    // The splash is centred only when it has a screen; otherwise it stays where it was placed.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    m_timer->start();
}

void opening::Timer1_Timer()
{
    // Stopped first so the handler runs once, since deletion after close() happens only later.
    m_timer->stop();
    // The main window is shown before the splash goes, so the application
    // never sees a moment without a window and does not quit.
    if (m_showMain)
        m_showMain();
    close();
}

} // namespace mh
