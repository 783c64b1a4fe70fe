#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class PtyPair;
namespace devices {
class DeviceObject;
}

// Plays a device that sends its bytes in given chunks: each chunk is written to the pty once the
// program has logged the one before as read ("읽은 데이터 : "), so each arrives as one read.
class ChunkFeeder : public QObject
{
public:
    ChunkFeeder(PtyPair &pty, devices::DeviceObject &device);

    // False when a chunk was not read in time.
    bool send(const QList<QByteArray> &chunks);

private:
    PtyPair &m_pty;
    int m_read = 0;
};
