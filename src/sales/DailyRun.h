#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace core {
class AppPaths;
}

namespace sales {

// What the first log-in of a day runs for the shop: the day's lapse run, then the month's grade review
// when the rules ask for one, on a thread and a connection of their own. A shop whose customers have
// years of points to lapse would otherwise wait minutes at the log-in, and the review reads a year of
// the ledger.
class DailyRun : public QObject
{
    Q_OBJECT

public:
    explicit DailyRun(const core::AppPaths &paths, QObject *parent = nullptr);
    // Stops the run before its next customer and waits for it: what is posted stays, the rest waits
    // for the next start.
    ~DailyRun() override;

    // Starts the run when none is running.
    void start(const QDateTime &now, const QString &operatorName);
    bool running() const;

signals:
    // In the thread of this object, once the run has ended: the "소멸" rows posted, and the customers
    // whose grade the month's review changed.
    void finished(int lapsed, int regraded);

private:
    const core::AppPaths &m_paths;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_working {false}; // from start() until the run's work is done
    std::unique_ptr<QThread> m_thread;
};

} // namespace sales
