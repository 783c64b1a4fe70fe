#include "DailyLapseRun.h"

#include "AppError.h"
#include "PointLapseRun.h"
#include "TDm.h"
#include "fb/Attachment.h"

#include <QMetaObject>
#include <QThread>

namespace sales {

DailyLapseRun::DailyLapseRun(const core::AppPaths &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
{
}

DailyLapseRun::~DailyLapseRun()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

bool DailyLapseRun::running() const
{
    return m_thread && m_thread->isRunning();
}

void DailyLapseRun::start(const QDate &day, const QString &operatorName)
{
    if (running())
        return;
    m_stop = false;
    m_thread.reset(QThread::create([this, day, operatorName] {
        int customers = 0;
        try {
            fb::Attachment db;
            data::openProgramDatabase(db, m_paths);
            if (const auto run = expirePointsIfDue(db, day, operatorName, &m_stop))
                customers = run->customers;
            db.detach();
        } catch (const core::AppError &e) {
            // Only the day's lapses wait: the next start or the command posts them.
            qWarning("lapse run failed: %s", qPrintable(e.message()));
        }
        // Queued to this object's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(this, [this, customers] { emit finished(customers); }, Qt::QueuedConnection);
    }));
    m_thread->start();
}

} // namespace sales
