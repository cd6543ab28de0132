#include "app/windows/ImageView.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace valto {

ImageView::ImageView(QWidget* parent)
    : QGraphicsView(parent), scene_(new QGraphicsScene(this)), pixmap_(new QGraphicsPixmapItem)
{
    setObjectName(QStringLiteral("Image"));
    scene_->addItem(pixmap_);
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setBackgroundBrush(palette().window());
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void ImageView::SetImage(const QImage& image)
{
    pixmap_->setPixmap(QPixmap::fromImage(image));
    pictureSize_ = image.size();
    scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(pictureSize_)));
}

void ImageView::SetZoom(double zoom)
{
    zoom_ = std::clamp(zoom, SmallestZoom, LargestZoom);
    setTransform(QTransform::fromScale(zoom_, zoom_));
    // Below 1:1 the picture is smoothed to stay readable; above it each
    // pixel is a square, so that single pixels can be looked at.
    pixmap_->setTransformationMode(zoom_ < 1 ? Qt::SmoothTransformation : Qt::FastTransformation);
    emit zoomChanged(zoom_);
}

double ImageView::FitZoom() const
{
    if (pictureSize_.isEmpty())
        return 1;
    const QSize room = maximumViewportSize();
    return std::min(static_cast<double>(room.width()) / pictureSize_.width(),
                    static_cast<double>(room.height()) / pictureSize_.height());
}

QPoint ImageView::PixelAt(const QPoint& viewportPoint) const
{
    const QPointF at = mapToScene(viewportPoint);
    const int x = static_cast<int>(std::floor(at.x()));
    const int y = static_cast<int>(std::floor(at.y()));
    if (x < 0 || y < 0 || x >= pictureSize_.width() || y >= pictureSize_.height())
        return {-1, -1};
    return {x, y};
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // The pixel under the pointer stays under it.
    const ViewportAnchor anchor = transformationAnchor();
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // A wheel notch is 120; a touchpad sends parts of one.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        SetZoom(zoom_ * std::pow(ZoomStep, steps));
    setTransformationAnchor(anchor);
    event->accept();
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    emit pointerMoved(PixelAt(event->position().toPoint()));
    QGraphicsView::mouseMoveEvent(event);
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pixel = PixelAt(event->position().toPoint());
        if (pixel.x() >= 0) {
            emit pixelClicked(pixel);
            // A click tells at once what a pause of the pointer tells.
            ShowToolTipAt(event->position().toPoint());
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void ImageView::ShowToolTipAt(const QPoint& viewportPoint)
{
    if (toolTip().isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(viewport()->mapToGlobal(viewportPoint), toolTip(), viewport());
}

bool ImageView::viewportEvent(QEvent* event)
{
    // The scene would look for a tool tip of its own items, and the overlay
    // is one item for every object: the view's own tip names the object
    // under the pointer.
    if (event->type() == QEvent::ToolTip) {
        ShowToolTipAt(static_cast<QHelpEvent*>(event)->pos());
        return true;
    }
    return QGraphicsView::viewportEvent(event);
}

void ImageView::leaveEvent(QEvent* event)
{
    emit pointerMoved({-1, -1});
    QGraphicsView::leaveEvent(event);
}

}  // namespace valto
