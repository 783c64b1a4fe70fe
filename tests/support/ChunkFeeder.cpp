/*
 * Writes chunks to a pty one at a time, using the device's log signal to learn when each was read.
 */
#include "ChunkFeeder.h"

#include "DeviceObject.h"
#include "PtyPair.h"

#include <QTest>

ChunkFeeder::ChunkFeeder(PtyPair &pty, devices::DeviceObject &device)
    : m_pty(pty)
{
    connect(&device, &devices::DeviceObject::log, this, [this](const QString &line) {
        if (line.startsWith(QStringLiteral("읽은 데이터 : ")))
            ++m_read;
    });
}

bool ChunkFeeder::send(const QList<QByteArray> &chunks)
{
    for (const QByteArray &chunk : chunks) {
        // Taken before the write, so only a read logged afterwards ends the wait.
        const int before = m_read;
        m_pty.write(chunk);
        if (!QTest::qWaitFor([&] { return m_read > before; }))
            return false;
    }
    return true;
}
