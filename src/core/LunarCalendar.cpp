#include "LunarCalendar.h"

#include <array>

namespace core {

namespace {

constexpr int kFirstYear = 1881;
constexpr int kLastYear = 2050;
constexpr int kYears = kLastYear - kFirstYear + 1;

// One code per lunar year: length class, leap month ("A" + k: 29 days after month k, "a" + k: 30 days,
// "_": none), then 12 bits, month 1 first, a set bit for a month of 30 days.
constexpr std::array<const char *, kYears> kCodes = {
    "5H57A", "3_55B", "2_25D", "5F95B", "2_92B", "2_A95", "5ED95", "2_B4A", "3_B55", "5C6D5", // 1881
    "3_55B", "5G277", "2_257", "2_52B", "4FAAA", "3_E95", "2_6AA", "5DBAA", "3_AB5", "5I4BD", // 1891
    "2_4AE", "3_A57", "4F54D", "2_D26", "3_D95", "5e655", "2_56A", "3_9AD", "5C55D", "2_4AE", // 1901
    "5GA5B", "2_A4D", "2_D25", "5FDA9", "3_B55", "2_56A", "5CADA", "3_95D", "5H4BB", "2_49B", // 1911
    "2_A4B", "5FB4B", "2_6A9", "2_AD4", "6EBB5", "2_2B6", "3_95B", "5C537", "2_497", "4G656", // 1921
    "2_E4A", "3_EA5", "5f6A9", "3_5B5", "2_2B6", "5d8AE", "2_92E", "5hC8D", "2_C95", "2_D4A", // 1931
    "5gD8A", "3_B69", "3_56D", "5e25B", "2_25D", "2_92D", "5CD2B", "2_A95", "5HD55", "2_B4A", // 1941
    "3_B55", "5f555", "3_4DB", "2_25B", "5d857", "2_52B", "5IA9B", "2_695", "2_6AA", "5GAEA", // 1951
    "3_AB5", "2_4B6", "5EAAE", "3_A57", "2_527", "4D726", "3_D95", "5H6B5", "2_56A", "3_9AD", // 1961
    "5F4DD", "2_4AE", "2_A4E", "5ED4D", "2_D25", "5ID59", "2_B54", "3_D6A", "5g95A", "3_95B", // 1971
    "2_49B", "5EA9B", "2_A4B", "5KB27", "2_6A5", "2_6D4", "6GB75", "2_2B6", "3_95B", "5F4B7", // 1981
    "2_497", "2_64B", "4D74A", "3_EA5", "5I6D9", "3_5AD", "2_2B6", "5F96E", "2_92E", "2_C96", // 1991
    "5EE95", "2_D4A", "3_DA5", "5C755", "2_56C", "6HABB", "2_25D", "2_92D", "5FCAB", "2_A95", // 2001
    "2_B4A", "5dB4A", "3_B55", "5J55D", "2_4BA", "3_A5B", "5F557", "2_52B", "2_A95", "5EB95", // 2011
    "2_6AA", "3_AD5", "5C6B5", "2_4B6", "5GA6E", "3_A57", "2_527", "4F6A6", "3_D93", "2_5AA", // 2021
    "5DB6A", "3_96D", "5L4AF", "2_4AE", "2_A4D", "5gD0D", "2_D25", "2_D52", "5FDD4", "3_B6A", // 2031
    "3_96D", "5C55B", "2_49B", "5HA57", "2_A4B", "2_B25", "5fB25", "2_6D4", "3_ADA", "5d8B6", // 2041
};

// Days of a lunar year by the first character of its code (index 0 is never used).
constexpr std::array<int, 7> kYearLengths = {18, 353, 354, 355, 383, 384, 385};

struct LunarYear
{
    int length = 0;
    int leapAfter = 0; // regular month the leap month follows; 0 for none
    bool leapLarge = false;
    int bits = 0;
};

constexpr int hexDigit(char c)
{
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

constexpr std::array<LunarYear, kYears> decode()
{
    std::array<LunarYear, kYears> years {};
    for (int i = 0; i < kYears; ++i) {
        const char *code = kCodes[i];
        LunarYear &y = years[i];
        y.length = kYearLengths[code[0] - '0'];
        if (code[1] >= 'A' && code[1] <= 'Z') {
            y.leapAfter = code[1] - 'A';
        } else if (code[1] >= 'a' && code[1] <= 'z') {
            y.leapAfter = code[1] - 'a';
            y.leapLarge = true;
        }
        y.bits = hexDigit(code[2]) << 8 | hexDigit(code[3]) << 4 | hexDigit(code[4]);
    }
    return years;
}

constexpr std::array<LunarYear, kYears> kYearTable = decode();

constexpr const LunarYear &yearOf(int year)
{
    return kYearTable[year - kFirstYear];
}

constexpr int regularMonthLength(const LunarYear &y, int month)
{
    return (y.bits >> (12 - month)) & 1 ? 30 : 29;
}

constexpr int entryCount(const LunarYear &y)
{
    return y.leapAfter ? 13 : 12;
}

// Entry p (from 1) of the year's month list: the regular months with the leap month right after
// regular month k.
constexpr int entryLength(const LunarYear &y, int p)
{
    if (y.leapAfter) {
        if (p == y.leapAfter + 1)
            return y.leapLarge ? 30 : 29;
        if (p > y.leapAfter + 1)
            --p;
    }
    return regularMonthLength(y, p);
}

// Day numbers count from 1899-12-30 as day 0. Lunar 1881-01-01 is day -6908 and lunar 1966-01-01 day
// 24129; the walk starts from whichever lies before the date, so it never passes more than 85 years.
constexpr int kFirstDay = -6908;
constexpr int kLastDay = 55194; // 2051-02-10, the last day of lunar 2050
constexpr int kSecondStartYear = 1966;
constexpr int kDayBeforeSecondStart = 24128;
constexpr qint64 kJulianDayOfZero = 2415019; // 1899-12-30

constexpr bool tableIsConsistent()
{
    int first = 0;
    int second = 0;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        const LunarYear &y = yearOf(year);
        int sum = 0;
        for (int p = 1; p <= entryCount(y); ++p)
            sum += entryLength(y, p);
        if (sum != y.length || y.leapAfter > 11)
            return false;
        (year < kSecondStartYear ? first : second) += y.length;
    }
    return first == kDayBeforeSecondStart - (kFirstDay - 1) && second == kLastDay - kDayBeforeSecondStart;
}
static_assert(tableIsConsistent(), "a year code disagrees with its length or the epochs");

QString invalidDateMessage()
{
    return QStringLiteral("입력된 날자가 올바르지 않습니다.");
}

QString monthText(int year, int month)
{
    return QString::number(year) + QLatin1Char('-') + QString::number(month);
}

int dayNumber(const QDate &date)
{
    return int(date.toJulianDay() - kJulianDayOfZero);
}

} // namespace

LunarResult SolarToLunar(int year, int month, int day)
{
    LunarResult r;
    const QDate date(year, month, day);
    if (!date.isValid()) {
        r.message = invalidDateMessage();
        return r;
    }
    const int number = dayNumber(date);
    if (number < kFirstDay || number > kLastDay) {
        r.message = QStringLiteral("양력의 입력범위는 1881-01-30 ~ 2051-02-10 입니다.");
        return r;
    }
    int lunarYear = kFirstYear;
    int n = number - (kFirstDay - 1);
    if (number > kDayBeforeSecondStart) {
        lunarYear = kSecondStartYear;
        n = number - kDayBeforeSecondStart;
    }
    while (n - yearOf(lunarYear).length > 0) {
        n -= yearOf(lunarYear).length;
        ++lunarYear;
    }
    const LunarYear &y = yearOf(lunarYear);
    int p = 1;
    while (n - entryLength(y, p) > 0) {
        n -= entryLength(y, p);
        ++p;
    }
    r.ok = true;
    r.year = lunarYear;
    r.day = n;
    r.large = entryLength(y, p) == 30;
    r.leap = y.leapAfter && p == y.leapAfter + 1;
    r.month = y.leapAfter && p >= y.leapAfter + 1 ? p - 1 : p;
    return r;
}

SolarResult LunarToSolar(int year, int month, int day, bool leap)
{
    SolarResult r;
    if (year < kFirstYear || year > kLastYear) {
        r.message = QStringLiteral("음력의 입력범위는 1881년 ~ 2050년 입니다.");
        return r;
    }
    if (month < 1 || month > 12 || day < 1) {
        r.message = invalidDateMessage();
        return r;
    }
    const LunarYear &y = yearOf(year);
    if (leap && y.leapAfter != month) {
        r.message = monthText(year, month) + QStringLiteral("월은 윤달이 없습니다");
        return r;
    }
    const int entry = leap || (y.leapAfter && month > y.leapAfter) ? month + 1 : month;
    const int length = entryLength(y, entry);
    if (day > length) {
        r.message = monthText(year, month) + QStringLiteral("월은 ") + QString::number(length)
            + QStringLiteral("일 까지 입니다.");
        return r;
    }
    int n = kFirstDay - 1;
    int startYear = kFirstYear;
    if (year >= kSecondStartYear) {
        n = kDayBeforeSecondStart;
        startYear = kSecondStartYear;
    }
    n += day;
    for (int i = startYear; i < year; ++i)
        n += yearOf(i).length;
    for (int p = 1; p < entry; ++p)
        n += entryLength(y, p);
    const QDate date = QDate::fromJulianDay(n + kJulianDayOfZero);
    r.ok = true;
    r.year = date.year();
    r.month = date.month();
    r.day = date.day();
    return r;
}

int lunarMonthLength(int year, int month, bool leap)
{
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12)
        return 0;
    const LunarYear &y = yearOf(year);
    if (leap)
        return y.leapAfter == month ? entryLength(y, month + 1) : 0;
    return regularMonthLength(y, month);
}

int weekDayIndex(const QDate &date)
{
    static const int sunday = dayNumber(QDate(1996, 2, 4));
    const int index = (dayNumber(date) - sunday) % 7;
    return index < 0 ? index + 7 : index;
}

QString weekDayName(int index)
{
    static const std::array<QString, 7> names = {
        QStringLiteral("일요일"), QStringLiteral("월요일"), QStringLiteral("화요일"), QStringLiteral("수요일"),
        QStringLiteral("목요일"), QStringLiteral("금요일"), QStringLiteral("토요일"),
    };
    return names[index];
}

namespace {

// A lunar month and day placed in one lunar year, a missing 30th taken as the month's 29th.
SolarResult lunarDayInYear(int year, int month, int day)
{
    if (day == 30 && lunarMonthLength(year, month, false) == 29)
        day = 29;
    return LunarToSolar(year, month, day, false);
}

} // namespace

ThisYearDate GetThisYearDate(const QString &dateText, bool lunar, const QDate &today)
{
    ThisYearDate r;
    const QDate birth = QDate::fromString(dateText.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!birth.isValid()) {
        r.message = invalidDateMessage();
        return r;
    }
    const int year = today.year();
    if (!lunar) {
        const bool leapDay = birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year);
        r.date = QDate(year, birth.month(), leapDay ? 28 : birth.day());
        return r;
    }
    // The lunar year of the same number ends in the next solar year, so a late lunar birthday comes
    // from the lunar year before. When even that one misses this year (a late twelfth-month day can
    // fall in the December before and the January after), the lunar year before still gives the day,
    // rather than a day on which the customer was not born.
    const SolarResult thisLunarYear = lunarDayInYear(year, birth.month(), birth.day());
    if (thisLunarYear.ok && thisLunarYear.year == year) {
        r.date = thisLunarYear.date();
        return r;
    }
    const SolarResult lastLunarYear = lunarDayInYear(year - 1, birth.month(), birth.day());
    if (!lastLunarYear.ok) {
        r.message = lastLunarYear.message;
        return r;
    }
    r.date = lastLunarYear.date();
    return r;
}

} // namespace core
