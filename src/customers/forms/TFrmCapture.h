#pragma once

#include "AppPaths.h"

#include <QCameraDevice>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <memory>

namespace Ui {
class TFrmCapture;
}
class QCamera;
class QMediaDevices;
class QMenu;
class QPrinter;

// "사진 촬영 하기": a still picture from a camera or a picture file, framed by the operator. Accepted
// when "저장" took the framed part, which is then in ABitmap. "인쇄" previews a member card with the
// framed photo, CustomerName and CardBarcode.
//
//     TFrmCapture capture(paths, this);
//     capture.CustomerName = name;
//     capture.CardBarcode = cardNo;
//     if (capture.exec() == QDialog::Accepted) SaveCustomerPhoto(custNo, capture.ABitmap);
class TFrmCapture : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCapture(const core::AppPaths &paths, QWidget *parent = nullptr);
    ~TFrmCapture() override;

    QString CustomerName;
    QString CardBarcode;
    QImage ABitmap;

    // "사진읽기" once a file was chosen: false (after the error box) when it cannot be read.
    bool loadPicture(const QString &fileName);
    // The member card as it prints: this printer set up for a card page and the card painted on it.
    void printMemberCard(QPrinter &printer) const;

    void done(int result) override;

private slots:
    void OnSelectDevice(int index);
    void btnSnapShotClick();
    void btnOpenImageClick();
    void btnSaveClick();
    void btnPrintClick();
    void SampleGrabberBuffer(const QVideoFrame &frame);
    void FilterGraphGraphDeviceLost();

private:
    void FormCreate();
    void StartDevice(int index);
    void stopDevice();
    void showSnapshot(const QImage &picture);
    void selectionChanged(bool present);
    void checkDevicePresent();
    void showCameraState();

    std::unique_ptr<Ui::TFrmCapture> ui;
    core::AppPaths m_paths;
    QMenu *Devices = nullptr;
    QMediaDevices *m_mediaDevices = nullptr;
    QList<QCameraDevice> m_devices;
    int Fdriverindex = -1;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoFrame m_lastFrame;
};
