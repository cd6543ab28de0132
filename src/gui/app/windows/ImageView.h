#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QPoint>

class QGraphicsPixmapItem;
class QGraphicsScene;

namespace valto {

// The image control of an image window: the picture in a scene of its own,
// shown at a zoom that is only the view's transform, so that every image
// command still reads the window's picture pixel for pixel whatever is
// shown. Whatever is drawn over the picture (the analysis) is an item of the
// same scene, in picture coordinates.
class ImageView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double SmallestZoom = 1.0 / 32;
    static constexpr double LargestZoom = 32;
    // One step of Ctrl+wheel, Ctrl++ and Ctrl+-.
    static constexpr double ZoomStep = 1.25;

    explicit ImageView(QWidget* parent = nullptr);

    void SetImage(const QImage& image);
    QSize PictureSize() const { return pictureSize_; }

    // The scale from picture pixels to screen pixels: 1 is 1:1.
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    void ZoomIn() { SetZoom(zoom_ * ZoomStep); }
    void ZoomOut() { SetZoom(zoom_ / ZoomStep); }
    // The largest zoom at which the whole picture fits the view.
    double FitZoom() const;
    void FitToWindow() { SetZoom(FitZoom()); }

    // The picture pixel under a point of the viewport, or (-1, -1) off the picture.
    QPoint PixelAt(const QPoint& viewportPoint) const;

    // Shows the view's tool tip (what lies under the pointer, set by the
    // window as the pointer moves) at once at a point of the viewport, as a
    // click asks; an empty one hides it.
    void ShowToolTipAt(const QPoint& viewportPoint);

signals:
    // The pointer moved over the picture ((-1, -1): it left it).
    void pointerMoved(QPoint pixel);
    // A left click on a pixel of the picture.
    void pixelClicked(QPoint pixel);
    void zoomChanged(double zoom);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    QGraphicsScene* scene_;
    QGraphicsPixmapItem* pixmap_;
    QSize pictureSize_;
    double zoom_ = 1;
};

}  // namespace valto
