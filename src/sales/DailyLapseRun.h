#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace core {
class AppPaths;
}

namespace sales {

// The day's lapse run of the first start, on a thread and a connection of its own: a shop whose
// customers have years of points to lapse would otherwise wait minutes at the log-in.
class DailyLapseRun : public QObject
{
    Q_OBJECT

public:
    explicit DailyLapseRun(const core::AppPaths &paths, QObject *parent = nullptr);
    // Stops the run before its next customer and waits for it: what is posted stays, the rest waits
    // for the next start.
    ~DailyLapseRun() override;

    // Starts the run when none is running.
    void start(const QDate &day, const QString &operatorName);
    bool running() const;

signals:
    // In the thread of this object, once the run has ended; customers: the "소멸" rows posted.
    void finished(int customers);

private:
    const core::AppPaths &m_paths;
    std::atomic<bool> m_stop {false};
    std::unique_ptr<QThread> m_thread;
};

} // namespace sales
