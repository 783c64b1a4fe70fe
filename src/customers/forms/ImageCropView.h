#pragma once

#include "CropFrame.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <optional>

// The snapshot view of the photo capture: the picture over a checkerboard of 13 x 13 pixel squares,
// zoomed by the wheel (down enlarges), with a frame the operator moves and resizes with the mouse.
// A click beside the frame removes it.
class ImageCropView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kCheckerSquare = 13;

    explicit ImageCropView(QWidget *parent = nullptr);

    // Shows a picture at scale 1, centred, without frame; a null picture empties the view.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

    double scale() const { return m_scale; }
    // Changes the scale keeping the picture point under the view's centre where it is.
    void setScale(double scale);
    void zoomIn() { setScale(zoom::in(m_scale)); }
    void zoomOut() { setScale(zoom::out(m_scale)); }

    // The default frame around the picture point under the view's centre; nothing without a picture.
    void addDefaultFrame();
    void clearFrame();
    const std::optional<CropFrame> &frame() const { return m_frame; }
    // The framed pixels as a picture of their own; null without frame.
    QImage framedPicture() const;

    QPointF viewToPicture(const QPointF &viewPoint) const;
    QPointF pictureToView(const QPointF &picturePoint) const;

signals:
    void frameChanged(bool present);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Drag { None, Move, Resize };

    QPointF origin() const;
    QRectF frameOnView() const;
    CropFrame::Edges edgesAt(const QPointF &viewPoint) const;
    void updateScrollBars();
    void centreOn(const QPointF &picturePoint);

    QImage m_picture;
    double m_scale = 1.0;
    std::optional<CropFrame> m_frame;
    Drag m_drag = Drag::None;
    CropFrame::Edges m_dragEdges;
    QPointF m_dragStart; // in picture coordinates
    QRectF m_frameAtStart;
};
