#include "TSolarLunar.h"

#include "LunarCalendar.h"
#include "MessageBox.h"

#include <QWidget>

using core::LunarResult;
using core::LunarToSolar;
using core::SolarResult;
using core::SolarToLunar;
using core::weekDayName;

namespace {

constexpr int kDateLength = 10;

struct DateParts
{
    int year;
    int month;
    int day;
};

// "yyyy-MM-dd" read by position; a part that is no number reads as 0 and fails the conversion.
DateParts parts(const QString &text)
{
    return {text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()};
}

QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace

TSolarLunar::TSolarLunar(QObject *owner, const QDate &today)
    : QObject(owner)
{
    setSolarDate(dateText(today.year(), today.month(), today.day()));
    setIntercalaryMoon(false);
}

void TSolarLunar::setSolarDate(const QString &text)
{
    if (text.size() != kDateLength) {
        m_lunarDate.clear();
        return;
    }
    m_solarDate = text;
    m_lunarDate.clear();
    const DateParts d = parts(text);
    const LunarResult lunar = SolarToLunar(d.year, d.month, d.day);
    if (!lunar.ok) {
        showError(lunar.message);
        return;
    }
    m_lunarDate = dateText(lunar.year, lunar.month, lunar.day);
    m_intercalaryMoon = lunar.leap;
    m_largeMonth = lunar.large;
    m_weekDay = weekDayName(QDate(d.year, d.month, d.day));
    emit OnChange(this);
}

void TSolarLunar::setLunarDate(const QString &text)
{
    if (text.size() != kDateLength) {
        m_solarDate.clear();
        return;
    }
    m_lunarDate = text;
    m_solarDate.clear();
    const DateParts d = parts(text);
    const SolarResult solar = LunarToSolar(d.year, d.month, d.day, m_intercalaryMoon);
    if (!solar.ok) {
        showError(solar.message);
        return;
    }
    setSolarDate(dateText(solar.year, solar.month, solar.day));
}

void TSolarLunar::setIntercalaryMoon(bool leap)
{
    m_intercalaryMoon = leap;
    setLunarDate(m_lunarDate);
}

void TSolarLunar::showError(const QString &message)
{
    MessageBox::show(qobject_cast<QWidget *>(parent()), QStringLiteral("오류"), message, MessageBox::Icon::Error,
                     QMessageBox::Abort);
}
