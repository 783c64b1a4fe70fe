/*
 * Takes a still picture from a camera or a file, lets the operator frame it, and returns or prints
 * the framed part. The camera feeds m_session, whose latest frame is held in m_lastFrame until a
 * snapshot is taken; snapshots and files both pass through showSnapshot() into ImgView. The frame
 * in ImgView decides whether saving and printing are enabled. m_camera and m_lastFrame are
 * released together by stopDevice(), which runs before another camera starts and when the dialog
 * ends.
 */
#include "TFrmCapture.h"

#include "AppTitle.h"
#include "IniFile.h"
#include "MemberCard.h"
#include "MessageBox.h"
#include "ui_TFrmCapture.h"

#include <QCamera>
#include <QFileDialog>
#include <QImageReader>
#include <QMediaDevices>
#include <QMenuBar>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVideoSink>

using core::AppPaths;
using core::appTitle;
using core::IniFile;

namespace {

// The camera choice is remembered as a position in the device list, not as a device name.
const QString kCameraSection = QStringLiteral("CAMERA");
const QString kCameraIndex = QStringLiteral("index");

} // namespace

TFrmCapture::TFrmCapture(const AppPaths &paths, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmCapture>())
    , m_paths(paths)
{
    ui->setupUi(this);
    auto *menuBar = new QMenuBar(this);
    Devices = menuBar->addMenu(QStringLiteral("카메라 선택"));
    Devices->setObjectName(QStringLiteral("Devices"));
    layout()->setMenuBar(menuBar);

    // The output is attached once; StartDevice() only exchanges the camera in the session.
    m_session.setVideoOutput(ui->VideoWindow);
    // Frames come on the video system's thread; all they do here is make "촬영" usable.
    connect(ui->VideoWindow->videoSink(), &QVideoSink::videoFrameChanged, this, &TFrmCapture::SampleGrabberBuffer,
            Qt::QueuedConnection);
    // The device list can be read statically, but its change signal needs an object that lives as
    // long as the dialog.
    m_mediaDevices = new QMediaDevices(this);
    connect(m_mediaDevices, &QMediaDevices::videoInputsChanged, this, &TFrmCapture::checkDevicePresent);

    connect(ui->btnOpenImage, &QPushButton::clicked, this, &TFrmCapture::btnOpenImageClick);
    connect(ui->btnNoCameraImage, &QPushButton::clicked, this, &TFrmCapture::btnOpenImageClick);
    connect(ui->btnSnapShot, &QPushButton::clicked, this, &TFrmCapture::btnSnapShotClick);
    connect(ui->btnSave, &QPushButton::clicked, this, &TFrmCapture::btnSaveClick);
    connect(ui->btnPrint, &QPushButton::clicked, this, &TFrmCapture::btnPrintClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->ImgView, &ImageCropView::frameChanged, this, &TFrmCapture::selectionChanged);

    // Last, because it may start the remembered camera, which needs the session output, the
    // connections and the menu in place.
    FormCreate();
}

TFrmCapture::~TFrmCapture()
{
    // Covers a dialog destroyed without done(); after done() there is no camera left to stop.
    stopDevice();
}

void TFrmCapture::FormCreate()
{
    // The menu entries hold positions in this list, so it must not be refreshed without rebuilding
    // the menu.
    m_devices = QMediaDevices::videoInputs();
    for (int i = 0; i < m_devices.size(); ++i) {
        QAction *item = Devices->addAction(m_devices[i].description());
        connect(item, &QAction::triggered, this, [this, i] { OnSelectDevice(i); });
    }
    resize(664, 610);
    Fdriverindex = IniFile(m_paths.iniFileName()).readInteger(kCameraSection, kCameraIndex, -1);
    // The remembered position may be beyond the cameras present now: 2 with two cameras starts
    // none, yet is kept and written back by done().
    if (Fdriverindex >= 0 && Fdriverindex < m_devices.size())
        StartDevice(Fdriverindex);
    showCameraState();
}

void TFrmCapture::showCameraState()
{
    // Without a running camera the live page says why, instead of staying black.
    const bool live = m_camera && QMediaDevices::videoInputs().contains(m_camera->cameraDevice());
    // An unplugged camera still has its m_camera object, so being live also requires its device to
    // be listed.
    ui->VideoWindow->setVisible(live);
    ui->pnNoCamera->setVisible(!live);
    ui->lblNoCamera->setText(QMediaDevices::videoInputs().isEmpty()
                                 ? QStringLiteral("연결된 카메라가 없습니다.\n사진 파일을 불러와 쓸 수 있습니다.")
                                 : QStringLiteral("\"카메라 선택\" 메뉴에서 카메라를 고르세요.\n사진 파일을 불러와 쓸 수도 "
                                                  "있습니다."));
}

void TFrmCapture::OnSelectDevice(int index)
{
    Fdriverindex = index;
    StartDevice(index);
}

void TFrmCapture::StartDevice(int index)
{
    ui->PageControl->setCurrentWidget(ui->TabCamera);
    // The running camera is released before the index is checked, so an index outside the list
    // leaves none running.
    stopDevice();
    if (index < 0 || index >= m_devices.size())
        return;
    m_camera = std::make_unique<QCamera>(m_devices[index]);
    connect(m_camera.get(), &QCamera::errorOccurred, this, &TFrmCapture::FilterGraphGraphDeviceLost);
    m_session.setCamera(m_camera.get());
    m_camera->start();
    showCameraState();
}

void TFrmCapture::stopDevice()
{
    if (m_camera) {
        m_camera->stop();
        // Detached from the session before the camera object is deleted.
        m_session.setCamera(nullptr);
        m_camera.reset();
    }
    FilterGraphGraphDeviceLost();
}

void TFrmCapture::SampleGrabberBuffer(const QVideoFrame &frame)
{
    // Frames are queued, so one can still arrive after stopDevice(); without this test it would
    // enable the snapshot button again.
    if (!m_camera || !frame.isValid())
        return;
    // Only the frame is kept here; converting it to an image waits until a snapshot is asked for.
    m_lastFrame = frame;
    ui->btnSnapShot->setEnabled(true);
}

void TFrmCapture::FilterGraphGraphDeviceLost()
{
    // Also called on a camera error; m_camera stays, and a later valid frame makes snapshots
    // possible again.
    m_lastFrame = {};
    ui->btnSnapShot->setEnabled(false);
}

void TFrmCapture::checkDevicePresent()
{
    if (!m_camera) {
        showCameraState();
        return;
    }
    const QCameraDevice running = m_camera->cameraDevice();
    // Other devices coming or going leave the held frame alone.
    if (!QMediaDevices::videoInputs().contains(running))
        FilterGraphGraphDeviceLost();
    showCameraState();
}

void TFrmCapture::btnSnapShotClick()
{
    const QImage frame = m_lastFrame.toImage();
    // Null when no frame is held or it cannot be converted; the earlier snapshot then stays.
    if (!frame.isNull())
        showSnapshot(frame);
}

void TFrmCapture::btnOpenImageClick()
{
    // A fresh dialog each time: a kept one would answer with its earlier selection.
    QFileDialog OpenPictureDialog(this);
    OpenPictureDialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    OpenPictureDialog.setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog.setNameFilter(QStringLiteral("All (*.gif *.png *.jpg *.jpeg *.bmp)"));
    if (OpenPictureDialog.exec() == QDialog::Accepted && !OpenPictureDialog.selectedFiles().isEmpty())
        loadPicture(OpenPictureDialog.selectedFiles().constFirst());
}

bool TFrmCapture::loadPicture(const QString &fileName)
{
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    // Shown before the result is checked: a null picture clears the view and its frame, so the
    // previous photo cannot be saved in place of the unreadable one.
    showSnapshot(picture);
    if (picture.isNull()) {
        MessageBox::error(this, appTitle(), reader.errorString());
        return false;
    }
    return true;
}

void TFrmCapture::showSnapshot(const QImage &picture)
{
    ui->PageControl->setCurrentWidget(ui->TabSnapShot);
    // The picture goes first, since setPicture() removes any frame and the default frame is made
    // from the picture's size.
    ui->ImgView->setPicture(picture);
    // A picture that could not be read gets no frame: nothing empty can be saved as a photo.
    ui->ImgView->addDefaultFrame();
}

void TFrmCapture::selectionChanged(bool present)
{
    ui->btnSave->setEnabled(present);
    ui->btnPrint->setEnabled(present);
}

void TFrmCapture::btnSaveClick()
{
    const QImage framed = ui->ImgView->framedPicture();
    if (framed.isNull())
        return;
    // Copied before accept(), which leads to done(), where the frame is cleared and
    // framedPicture() becomes null.
    ABitmap = framed;
    accept();
}

void TFrmCapture::printMemberCard(QPrinter &printer) const
{
    // Repeated for each printing, as the preview may have changed the page settings, and done
    // before the painter begins, when they still take effect for the first page.
    membercard::setUpPage(printer);
    QPainter painter(&printer);
    // The resolution is in dots per inch: 1200 / 25.4 gives about 47.2 dots per millimetre.
    membercard::paint(painter, printer.resolution() / 25.4, {ui->ImgView->framedPicture(), CustomerName, CardBarcode});
}

void TFrmCapture::btnPrintClick()
{
    if (!ui->ImgView->frame())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set here too, so that the preview opens with the card's page size.
    membercard::setUpPage(printer);
    QPrintPreviewDialog preview(&printer, this);
    // The preview can ask for the page several times; each time the card is painted afresh from
    // the current frame.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { printMemberCard(*p); });
    preview.exec();
}

void TFrmCapture::done(int result)
{
    // Accepting and rejecting both come through here, so the camera choice is stored even when no
    // photo was taken.
    IniFile(m_paths.iniFileName()).writeInteger(kCameraSection, kCameraIndex, Fdriverindex);
    ui->ImgView->clearFrame();
    stopDevice();
    QDialog::done(result);
}
