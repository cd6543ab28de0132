#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace valto {

// The splash window: borderless, 400 x 300 pixels on the primary screen,
// one picture stretched over it. It closes itself when its timer fires and
// is destroyed when closed.
class TSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int Interval = 2500;  // milliseconds

    explicit TSplash(QWidget* parent = nullptr);

    QTimer& SplashTimer() { return timer_; }
    void SplashTimerTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QTimer timer_;
};

}  // namespace valto
