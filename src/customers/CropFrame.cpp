/*
 * Keeps a crop rectangle on its picture while it is moved or resized, and turns it into whole
 * pixels. Both drag methods work from the rectangle at the start of the drag, so repeated mouse
 * moves do not add up.
 */
#include "CropFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame is never thinner than one picture pixel.
constexpr double kMinSide = 1.0;

int nearest(double v)
{
    // Halves go up, for negative values too: 2.5 gives 3 and -0.5 gives 0.
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

CropFrame::CropFrame(const QSize &picture, const QPointF &centre)
    : m_picture(QPointF(0, 0), QSizeF(picture))
{
    // From centre - 73 to centre + 74 across, centre - 93 to centre + 93 down.
    const QRectF wanted(centre.x() - 73, centre.y() - 93, kWidth, kHeight);
    m_rect = shiftedInside(wanted).intersected(m_picture);
}

QRectF CropFrame::shiftedInside(QRectF r) const
{
    if (r.right() > m_picture.right())
        r.moveRight(m_picture.right());
    if (r.bottom() > m_picture.bottom())
        r.moveBottom(m_picture.bottom());
    // Left and top come last so they win when the frame is larger than the picture. A 147 wide
    // frame on a 100 wide picture ends at 0 to 147, and the callers cut it to 100.
    if (r.left() < m_picture.left())
        r.moveLeft(m_picture.left());
    if (r.top() < m_picture.top())
        r.moveTop(m_picture.top());
    return r;
}

void CropFrame::move(const QRectF &start, const QPointF &delta)
{
    m_rect = shiftedInside(start.translated(delta)).intersected(m_picture);
}

void CropFrame::resize(const QRectF &start, Edges edges, const QPointF &delta)
{
    double left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    const QRectF &p = m_picture;
    if (edges & Left)
        left = std::clamp(left + delta.x(), p.left(), std::max(p.left(), right - kMinSide));
    // The min keeps the lower bound from passing the upper one, which std::clamp requires.
    if (edges & Right)
        right = std::clamp(right + delta.x(), std::min(p.right(), left + kMinSide), p.right());
    if (edges & Top)
        top = std::clamp(top + delta.y(), p.top(), std::max(p.top(), bottom - kMinSide));
    if (edges & Bottom)
        bottom = std::clamp(bottom + delta.y(), std::min(p.bottom(), top + kMinSide), p.bottom());
    m_rect = QRectF(QPointF(left, top), QPointF(right, bottom)).intersected(p);
}

QRect CropFrame::pixelRect() const
{
    const int left = nearest(m_rect.left());
    const int top = nearest(m_rect.top());
    // The size comes from the rounded edges: 10.5 to 20.4 gives 11 to 20, width 9.
    return QRect(left, top, nearest(m_rect.right()) - left, nearest(m_rect.bottom()) - top)
        .intersected(m_picture.toRect());
}

namespace zoom {

double in(double scale)
{
    return std::min(scale * kStep, kMax);
}

double out(double scale)
{
    return std::max(scale / kStep, kMin);
}

} // namespace zoom
