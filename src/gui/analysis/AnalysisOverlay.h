#pragma once

#include <QGraphicsItem>

namespace valto {

class ReviewSession;

// The analysis drawn over the picture, in picture coordinates: every
// measured object framed in the colour of its kind (the one palette of the
// overlays), its number beside it once the zoom leaves room for it, an
// excluded object crossed out, a corrected one dashed (in the colour of
// the shape it was given), the selected one framed twice. It is one item that draws only the objects in view, so that
// thousands of objects cost nothing while they are out of sight.
class AnalysisOverlay : public QGraphicsItem {
public:
    // The smallest width on screen, in pixels, of a box whose number is written.
    static constexpr double NumberedBoxWidth = 18;

    AnalysisOverlay(const ReviewSession& session, const QSize& picture);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    const ReviewSession& session_;
    QRectF bounds_;
};

}  // namespace valto
