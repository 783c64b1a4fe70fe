#include "DailyRun.h"

#include "AppError.h"
#include "GradeReview.h"
#include "PointLapseRun.h"
#include "TDm.h"
#include "fb/Attachment.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>

namespace sales {

DailyRun::DailyRun(const core::AppPaths &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
{
}

DailyRun::~DailyRun()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

bool DailyRun::running() const
{
    return m_working;
}

void DailyRun::start(const QDateTime &now, const QString &operatorName)
{
    if (m_working)
        return;
    // A run that has said it is done may still be leaving its thread: joined here, so that a start
    // right after its signal is not taken for one while it runs.
    if (m_thread)
        m_thread->wait();
    m_working = true;
    m_stop = false;
    m_thread.reset(QThread::create([this, now, operatorName] {
        int lapsed = 0, regraded = 0;
        try {
            fb::Attachment db;
            data::openProgramDatabase(db, m_paths);
            if (const auto run = expirePointsIfDue(db, now.date(), operatorName, &m_stop))
                lapsed = run->customers;
            try {
                if (!m_stop)
                    regraded = std::max(0, reviewGradesOfTheMonth(db, operatorName, now));
            } catch (const core::AppError &e) {
                // Another counter doing the same at that moment, or the database refused: the next
                // start tries again.
                qWarning("monthly grade review not applied: %s", qPrintable(e.message()));
            }
            db.detach();
        } catch (const core::AppError &e) {
            // Only the day's work waits: the next start or the commands do it.
            qWarning("lapse run failed: %s", qPrintable(e.message()));
        }
        m_working = false;
        // Queued to this object's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, lapsed, regraded] { emit finished(lapsed, regraded); }, Qt::QueuedConnection);
    }));
    m_thread->start();
}

} // namespace sales
