/*
 * Shows a picture at a variable scale and lets the mouse move and resize a crop frame over it. The
 * frame and the drag start are kept in picture coordinates; origin(), viewToPicture() and
 * pictureToView() convert between these and the viewport, using the scale and the scroll bar
 * values. A press fixes what is dragged and from where, each move recalculates the frame from that
 * start, and a release ends the drag. Whatever changes the picture, the scale or the viewport size
 * must call updateScrollBars() before anything relies on the scroll values.
 */
#include "ImageCropView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// How near an edge (in screen pixels) the mouse must be to take it.
constexpr double kGrip = 5.0;
// Side of the painted squares in screen pixels; taking an edge depends on kGrip alone and works
// along its whole length.
constexpr double kHandle = 7.0;

} // namespace

ImageCropView::ImageCropView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Without tracking, moves arrive only while a button is down and the cursor could not change
    // over the edges.
    viewport()->setMouseTracking(true);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void ImageCropView::setPicture(const QImage &picture)
{
    // The old frame was bounded by the old picture, so it goes before the picture is replaced;
    // this also ends a drag.
    clearFrame();
    m_picture = picture;
    m_scale = 1.0;
    // The ranges come first, because a scroll bar clamps the value centreOn() sets to its current
    // range.
    updateScrollBars();
    centreOn(QPointF(m_picture.width() / 2.0, m_picture.height() / 2.0));
    viewport()->update();
}

void ImageCropView::setScale(double scale)
{
    // Taken before m_scale changes, since the conversion uses the old scale. The new scale must be
    // above zero: viewToPicture() divides by it.
    const QPointF centre = viewToPicture(QRectF(viewport()->rect()).center());
    m_scale = scale;
    updateScrollBars();
    centreOn(centre);
    viewport()->update();
}

void ImageCropView::addDefaultFrame()
{
    if (m_picture.isNull())
        return;
    m_frame.emplace(m_picture.size(), viewToPicture(QRectF(viewport()->rect()).center()));
    viewport()->update();
    emit frameChanged(true);
}

void ImageCropView::clearFrame()
{
    // Reset even without a frame: mouseMoveEvent() dereferences m_frame whenever a drag is on.
    m_drag = Drag::None;
    if (!m_frame)
        return;
    m_frame.reset();
    viewport()->update();
    emit frameChanged(false);
}

QImage ImageCropView::framedPicture() const
{
    return m_frame ? m_picture.copy(m_frame->pixelRect()) : QImage();
}

QPointF ImageCropView::origin() const
{
    // Where the picture's top left corner lies in the viewport, each axis on its own. 400 pixels
    // shown in a 600 wide view start at (600 - 400) / 2 = 100; 1000 pixels scrolled by 150 start
    // at -150.
    const QSizeF shown = QSizeF(m_picture.size()) * m_scale;
    const QSize view = viewport()->size();
    const double x
        = shown.width() < view.width() ? (view.width() - shown.width()) / 2 : -double(horizontalScrollBar()->value());
    const double y
        = shown.height() < view.height() ? (view.height() - shown.height()) / 2 : -double(verticalScrollBar()->value());
    return {x, y};
}

QPointF ImageCropView::viewToPicture(const QPointF &viewPoint) const
{
    // The inverse of pictureToView(): at scale 2 with the origin at -150, view x 50 is picture x
    // (50 + 150) / 2 = 100.
    return (viewPoint - origin()) / m_scale;
}

QPointF ImageCropView::pictureToView(const QPointF &picturePoint) const
{
    return picturePoint * m_scale + origin();
}

void ImageCropView::updateScrollBars()
{
    const QSize shown = (QSizeF(m_picture.size()) * m_scale).toSize();
    const QSize view = viewport()->size();
    // The range is the part that does not fit: 1000 pixels in a 600 wide view give 0 to 400, and a
    // picture that fits gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void ImageCropView::centreOn(const QPointF &picturePoint)
{
    const QPointF shown = picturePoint * m_scale;
    // Picture x 500 at scale 1 in a 600 wide view asks for 500 - 300 = 200. Near the picture's
    // border the bar clamps the value and the point ends up off centre.
    horizontalScrollBar()->setValue(int(std::lround(shown.x() - viewport()->width() / 2.0)));
    verticalScrollBar()->setValue(int(std::lround(shown.y() - viewport()->height() / 2.0)));
}

void ImageCropView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

QRectF ImageCropView::frameOnView() const
{
    // The empty rectangle contains no point, so the mouse handlers need no separate test for a
    // missing frame.
    if (!m_frame)
        return {};
    const QRectF &r = m_frame->rect();
    return QRectF(pictureToView(r.topLeft()), pictureToView(r.bottomRight()));
}

void ImageCropView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect all = viewport()->rect();
    painter.fillRect(all, Qt::white);
    // Odd rows start one square further right and x advances by two squares, so row 0 paints at 0,
    // 26, 52 and row 1 at 13, 39, 65.
    for (int y = 0; y < all.height(); y += kCheckerSquare)
        for (int x = (y / kCheckerSquare % 2) * kCheckerSquare; x < all.width(); x += 2 * kCheckerSquare)
            painter.fillRect(x, y, kCheckerSquare, kCheckerSquare, QColor(0xcc, 0xcc, 0xcc));
    if (m_picture.isNull())
        return;
    // Smoothing applies only when shrinking; enlarged pixels keep their hard edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_scale < 1.0);
    painter.drawImage(QRectF(origin(), QSizeF(m_picture.size()) * m_scale), m_picture);
    if (!m_frame)
        return;
    const QRectF r = frameOnView();
    // A solid white line under black dashes stays visible on dark and light pictures alike.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(r);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // Corners and edge middles make eight handles; the centre position is left out.
    for (double fx : {0.0, 0.5, 1.0})
        for (double fy : {0.0, 0.5, 1.0})
            if (fx != 0.5 || fy != 0.5)
                painter.drawRect(QRectF(r.left() + fx * r.width() - kHandle / 2,
                                        r.top() + fy * r.height() - kHandle / 2, kHandle, kHandle));
}

CropFrame::Edges ImageCropView::edgesAt(const QPointF &p) const
{
    CropFrame::Edges edges;
    const QRectF r = frameOnView();
    if (!m_frame || !r.adjusted(-kGrip, -kGrip, kGrip, kGrip).contains(p))
        return edges;
    // With the left edge at 100 and the right at 300, x 104 takes the left and x 297 the right. In
    // a frame narrower than the grip the left edge wins. A corner yields one flag from each axis.
    if (std::abs(p.x() - r.left()) <= kGrip)
        edges |= CropFrame::Left;
    else if (std::abs(p.x() - r.right()) <= kGrip)
        edges |= CropFrame::Right;
    if (std::abs(p.y() - r.top()) <= kGrip)
        edges |= CropFrame::Top;
    else if (std::abs(p.y() - r.bottom()) <= kGrip)
        edges |= CropFrame::Bottom;
    return edges;
}

void ImageCropView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_picture.isNull())
        return;
    const QPointF p = event->position();
    m_dragEdges = edgesAt(p);
    if (m_dragEdges)
        m_drag = Drag::Resize;
    else if (frameOnView().contains(p))
        m_drag = Drag::Move;
    else {
        clearFrame();
        return;
    }
    // Reached only with a frame, as both kinds of drag need one. Picture coordinates keep the
    // start valid when the wheel changes the scale during the drag.
    m_dragStart = viewToPicture(p);
    m_frameAtStart = m_frame->rect();
}

void ImageCropView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    if (m_drag == Drag::None) {
        const CropFrame::Edges e = edgesAt(p);
        // Corners are tested before single edges, because a corner carries the flags of both its
        // edges.
        const bool diagonal
            = (e & CropFrame::Left && e & CropFrame::Top) || (e & CropFrame::Right && e & CropFrame::Bottom);
        const bool anti
            = (e & CropFrame::Right && e & CropFrame::Top) || (e & CropFrame::Left && e & CropFrame::Bottom);
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (diagonal)
            shape = Qt::SizeFDiagCursor;
        else if (anti)
            shape = Qt::SizeBDiagCursor;
        else if (e & (CropFrame::Left | CropFrame::Right))
            shape = Qt::SizeHorCursor;
        else if (e & (CropFrame::Top | CropFrame::Bottom))
            shape = Qt::SizeVerCursor;
        else if (frameOnView().contains(p))
            shape = Qt::SizeAllCursor;
        viewport()->setCursor(shape);
        return;
    }
    // The whole distance since the press, applied to the rectangle saved then, so that steps do
    // not add up rounding or limits.
    const QPointF delta = viewToPicture(p) - m_dragStart;
    if (m_drag == Drag::Move)
        m_frame->move(m_frameAtStart, delta);
    else
        m_frame->resize(m_frameAtStart, m_dragEdges, delta);
    viewport()->update();
}

void ImageCropView::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = Drag::None;
}

void ImageCropView::wheelEvent(QWheelEvent *event)
{
    // One zoom step for each event, whatever its angle; a purely sideways turn has y 0 and changes
    // nothing.
    if (event->angleDelta().y() < 0)
        zoomIn();
    else if (event->angleDelta().y() > 0)
        zoomOut();
    event->accept();
}
