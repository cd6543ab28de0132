/*
 * Shows one picture in a frameless window on top of the others and closes it through a single-shot
 * timer started in the constructor.
 */
#include "app/VALTOSplash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace valto {

TSplash::TSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(QStringLiteral(":/pictures/splash.jpg"))
{
    setObjectName(QStringLiteral("Splash"));
    // Closing deletes the object, so it must be created with new, and pointers to it are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(400, 300);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    timer_.setInterval(Interval);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TSplash::SplashTimerTimer);
    timer_.start();
}

void TSplash::SplashTimerTimer()
{
    // Matters when this is called before the time is up: the pending timeout is cancelled.
    timer_.stop();
    close();
}

void TSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), picture_);
}

}  // namespace valto
