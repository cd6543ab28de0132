/*
 * Paints the frames, crosses and numbers of an analysis over its picture. Each repaint reads
 * boxes, corrections and selection from the ReviewSession and keeps no copy, so the session must
 * outlive the item. Nothing here listens for the session's changes: a repaint has to be asked for
 * from outside. Frames are drawn in picture coordinates with pens of constant screen width,
 * numbers in screen coordinates.
 */
#include "analysis/AnalysisOverlay.h"

#include "analysis/OverlayPalette.h"
#include "analysis/ReviewSession.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

namespace valto {
namespace {

QColor ColourOf(OverlayKind kind)
{
    const std::uint32_t rgb = OverlayColour(kind);
    return QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// The frame just outside the object's pixels.
QRectF FrameOf(const ObjectBox& box)
{
    // With minX 10 and maxX 14 the pixels span 10 to 15, and the frame runs from 9.5 to 15.5, half
    // a pixel clear on each side.
    return QRectF(box.minX - 0.5, box.minY - 0.5, box.maxX - box.minX + 2, box.maxY - box.minY + 2);
}

}  // namespace

AnalysisOverlay::AnalysisOverlay(const ReviewSession& session, const QSize& picture)
    : session_(session), bounds_(-4, -4, picture.width() + 8, picture.height() + 8)
{
    // Without this flag Qt gives the whole bounding rectangle as exposedRect, and paint would skip
    // no object in the picture.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

QRectF AnalysisOverlay::boundingRect() const
{
    return bounds_;
}

void AnalysisOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const double scale = option->levelOfDetailFromTransform(painter->worldTransform());
    const QRectF exposed = option->exposedRect;
    QFont font = painter->font();
    font.setPixelSize(11);
    const QTransform toScreen = painter->worldTransform();
    const int count = session_.ObjectCount();
    for (int row = 0; row < count; ++row) {
        const ObjectBox box = session_.BoxAt(row);
        const QRectF frame = FrameOf(box);
        if (!frame.intersects(exposed))
            continue;
        const CellCorrection* correction = session_.Review().Find(session_.ObjectAt(row));
        QPen pen(ColourOf(session_.FramedAs(row)), row == session_.Selected() ? 3 : 1.5);
        pen.setCosmetic(true);
        if (correction)
            pen.setStyle(Qt::DashLine);
        // The white goes down first, so that the 3-pixel pen over it leaves one pixel of white on
        // each side.
        if (row == session_.Selected()) {
            QPen halo(Qt::white, 5);
            halo.setCosmetic(true);
            painter->setPen(halo);
            painter->drawRect(frame);
        }
        painter->setPen(pen);
        painter->drawRect(frame);
        if (correction && correction->excluded) {
            painter->drawLine(frame.topLeft(), frame.bottomRight());
            painter->drawLine(frame.topRight(), frame.bottomLeft());
        }
        // A frame 6 wide gets its number from a scale of 3 on, where 6 * 3 reaches 18.
        if (frame.width() * scale < NumberedBoxWidth)
            continue;
        // The number at a constant size on screen, above the frame's left corner.
        const ReviewedObject object = session_.ObjectAt(row);
        const QString number =
            (object.kind == ReviewedKind::Nucleus ? QStringLiteral("N") : QString()) + QString::number(object.number);
        // The corner is mapped by hand because the text is drawn with no transform; restore brings
        // the zoom back for the next frame.
        const QPointF at = toScreen.map(frame.topLeft());
        painter->save();
        painter->resetTransform();
        painter->setFont(font);
        painter->setPen(pen.color());
        painter->drawText(at + QPointF(1, -2), number);
        painter->restore();
    }
}

}  // namespace valto
