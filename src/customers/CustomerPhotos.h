#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace data {
class Dataset;
}
class QImage;

// A customer's photo and the dormancy flag, on the data module's datasets. Failures throw the
// database's AppError; a dataset opened here is closed again, also on failure.
namespace customers {

// The stored form of a photo: stretched to 240 x 300 and saved as a JPEG of quality 90, small enough
// for the list beside the customer whatever the camera gave. Throws AppError when encoding fails.
QByteArray photoJpeg(const QImage &picture);

// images is the data module's photo dataset (opened for one customer at a time).
QByteArray storedPhoto(data::Dataset &images, int custNo); // empty when the customer has none
bool hasPhoto(data::Dataset &images, int custNo);
// One photo per customer: a second one replaces the first.
void storePhoto(data::Dataset &images, int custNo, const QByteArray &jpeg);
void deletePhoto(data::Dataset &images, int custNo);

// The main window's delete: the current customer of customers becomes dormant, recorded as changed by
// login at when. The row stays in the database; the dormant report brings it back or removes it.
void makeDormant(data::Dataset &customers, const QString &login, const QDateTime &when);

} // namespace customers
