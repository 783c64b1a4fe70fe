/*
 * Photos are read and written through a dataset opened for a single customer per call, while
 * makeDormant works on the row its dataset already stands on. Both storing functions edit or
 * append, set the values and post, and on failure cancel before passing the exception on.
 * photoJpeg touches no dataset, so a picture can be encoded before storePhoto opens one.
 */
#include "CustomerPhotos.h"

#include "AppError.h"
#include "Columns.h"
#include "Dataset.h"

#include <QBuffer>
#include <QImage>

using core::AppError;
using data::Dataset;

namespace customers {

namespace {

// Opens images for the customer and closes it again however fn leaves.
template<typename Fn>
auto withPhotoOf(Dataset &images, int custNo, Fn fn)
{
    // Built before openFor runs, so the dataset is closed even when opening throws. The result of
    // fn is formed before that close.
    struct Closer
    {
        Dataset &images;
        ~Closer() { images.close(); }
    } closer {images};
    images.openFor({{col::kIdNo, custNo}});
    return fn();
}

} // namespace

QByteArray photoJpeg(const QImage &picture)
{
    const QImage stretched = picture.scaled(240, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB16);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A null picture stays null through scaling and conversion, so it ends here as an error too.
    if (stretched.isNull() || !stretched.save(&buffer, "JPEG", 90))
        throw AppError(QStringLiteral("JPEG"));
    return jpeg;
}

QByteArray storedPhoto(Dataset &images, int custNo)
{
    return withPhotoOf(images, custNo, [&] {
        return images.isEmpty() ? QByteArray() : images.value(photoCol::kImage).toByteArray();
    });
}

bool hasPhoto(Dataset &images, int custNo)
{
    return withPhotoOf(images, custNo, [&] { return !images.isEmpty(); });
}

void storePhoto(Dataset &images, int custNo, const QByteArray &jpeg)
{
    withPhotoOf(images, custNo, [&] {
        if (images.isEmpty())
            images.append();
        else
            images.edit();
        try {
            images.setValue(photoCol::kCustomer, custNo);
            images.setValue(photoCol::kImage, jpeg);
            images.post();
        } catch (...) {
            images.cancel();
            throw;
        }
    });
}

void deletePhoto(Dataset &images, int custNo)
{
    withPhotoOf(images, custNo, [&] {
        if (!images.isEmpty())
            images.remove();
    });
}

void makeDormant(Dataset &customers, const QString &login, const QDateTime &when)
{
    customers.edit();
    try {
        customers.setValue(col::kDormancy, 1);
        customers.setValue(col::kDormTime, when);
        customers.setValue(col::kLogin, login);
        customers.post();
    } catch (...) {
        customers.cancel();
        throw;
    }
}

} // namespace customers
