#pragma once

#include <QDate>
#include <QObject>
#include <QString>

// The solar/lunar calendar as a component with text properties ("yyyy-MM-dd"): assigning one date
// computes the other, the leap and large-month flags and the weekday. A date that cannot be converted
// is reported in an error box and leaves the other date empty.
class TSolarLunar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SolarDate READ SolarDate WRITE setSolarDate)
    Q_PROPERTY(QString LunarDate READ LunarDate WRITE setLunarDate)
    Q_PROPERTY(bool IntercalaryMoon READ IntercalaryMoon WRITE setIntercalaryMoon)
    Q_PROPERTY(bool LargeMonthBool READ LargeMonthBool)
    Q_PROPERTY(QString WeekDayStr READ WeekDayStr)

public:
    // Starts on today's solar date, leap flag off.
    explicit TSolarLunar(QObject *owner, const QDate &today = QDate::currentDate());

    QString SolarDate() const { return m_solarDate; }
    QString LunarDate() const { return m_lunarDate; }
    bool IntercalaryMoon() const { return m_intercalaryMoon; }
    bool LargeMonthBool() const { return m_largeMonth; }
    QString WeekDayStr() const { return m_weekDay; }

    void setSolarDate(const QString &text);
    void setLunarDate(const QString &text);
    void setIntercalaryMoon(bool leap);

signals:
    // After every successful assignment of the solar date.
    void OnChange(QObject *sender);

private:
    void showError(const QString &message);

    QString m_solarDate;
    QString m_lunarDate;
    bool m_intercalaryMoon = false;
    bool m_largeMonth = false;
    QString m_weekDay;
};
