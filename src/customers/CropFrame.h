#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

// The frame the operator puts around a face, in picture coordinates, kept on the picture: an edge
// dragged off the picture is set back onto its border; a frame dragged as a whole keeps its size and
// stops at the border.
class CropFrame
{
public:
    // The default frame: 147 x 186 picture pixels around a picture point.
    static constexpr int kWidth = 147;
    static constexpr int kHeight = 186;

    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Edges, Edge)

    // The default frame around `centre`, brought onto the picture (cut where the picture is smaller).
    CropFrame(const QSize &picture, const QPointF &centre);

    const QRectF &rect() const { return m_rect; }
    // Moves the whole frame by `delta` (from where it stood when the drag began), keeping its size.
    void move(const QRectF &start, const QPointF &delta);
    // Moves the given edges of the frame by `delta` (from where it stood when the drag began).
    void resize(const QRectF &start, Edges edges, const QPointF &delta);

    // The framed pixels: edges at the nearest whole pixels, never outside the picture.
    QRect pixelRect() const;

private:
    QRectF shiftedInside(QRectF r) const;

    QRectF m_picture;
    QRectF m_rect;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CropFrame::Edges)

// The view scale of the snapshot: the wheel steps it by 1.1, within 0.2 and 20.
namespace zoom {
inline constexpr double kStep = 1.1;
inline constexpr double kMax = 20.0;
inline constexpr double kMin = 0.2;
double in(double scale);
double out(double scale);
} // namespace zoom
