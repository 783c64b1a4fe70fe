#include "TBKCalendar.h"

#include "MonthLayout.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>

using staff::CalendarMove;
using staff::calendarMove;
using staff::MonthLayout;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kSilver(192, 192, 192);

constexpr int kSunday = 0;
constexpr int kSaturday = 6;

QFont gulim(int points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("굴림"), QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

TBKCalendar::TBKCalendar(const QDate &date, QWidget *parent)
    : QWidget(parent)
    , m_date(date)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBKCalendar::setDate(const QDate &date)
{
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    update();
    emit dateChanged(m_date);
}

void TBKCalendar::setToday(const QDate &today)
{
    m_today = today;
    update();
}

void TBKCalendar::setMemoLines(MemoLines source)
{
    m_memoLines = std::move(source);
    update();
}

int TBKCalendar::weekRows() const
{
    return MonthLayout(m_date.year(), m_date.month()).weekRows();
}

QRect TBKCalendar::dayRect(const QDate &date) const
{
    const MonthLayout layout(m_date.year(), m_date.month());
    if (date.year() != layout.year() || date.month() != layout.month())
        return {};
    return layout.cell(layout.rowOf(date.day()), layout.columnOf(date.day()), size());
}

bool TBKCalendar::dayAt(const QPoint &point, QDate *date) const
{
    const MonthLayout layout(m_date.year(), m_date.month());
    int row = 0;
    int column = 0;
    if (!layout.cellAt(point, size(), &row, &column))
        return false;
    const int day = layout.dayAt(row, column);
    if (day)
        *date = QDate(layout.year(), layout.month(), day);
    return day != 0;
}

void TBKCalendar::paintEvent(QPaintEvent *)
{
    const MonthLayout layout(m_date.year(), m_date.month());
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    const QColor text = palette().color(QPalette::Text);
    QPainter p(this);
    p.fillRect(rect(), Qt::white);

    const QLocale locale;
    p.setFont(gulim(10, true));
    for (int column = 0; column < MonthLayout::kColumns; ++column) {
        const QRect r = layout.cell(-1, column, size());
        p.fillRect(r, kSilver);
        p.setPen(column == kSunday ? kRed : column == kSaturday ? kBlue : Qt::black);
        const int qtDay = column == kSunday ? 7 : column; // Qt counts Monday 1 … Sunday 7
        p.drawText(r, Qt::AlignCenter, locale.dayName(qtDay, QLocale::ShortFormat));
    }

    const QFont captionFont = gulim(9);
    const int captionLineHeight = QFontMetrics(captionFont).height() + 1;
    for (int row = 0; row <= layout.lastRowWithDays(); ++row) {
        for (int column = 0; column < MonthLayout::kColumns; ++column) {
            const QRect r = layout.cell(row, column, size());
            const int day = layout.dayAt(row, column);
            const QDate date = day ? QDate(layout.year(), layout.month(), day) : QDate();
            const bool selected = day && date == m_date;
            if (selected) {
                QColor fill = palette().color(QPalette::Highlight);
                fill.setAlpha(70);
                p.fillRect(r, fill);
            }

            p.setPen(kSilver);
            p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 7);
            if (row > 0)
                p.drawLine(r.right() - 7, r.top(), r.left(), r.top());
            if (column == kSaturday)
                p.drawLine(r.right(), r.top(), r.right(), r.bottom() - 7);
            if (row == layout.lastRowWithDays())
                p.fillRect(r.left(), r.bottom() - 2, r.width(), 3, kSilver);
            if (!day)
                continue;

            QString caption;
            const bool holiday = m_legalDays.DayCaption(layout.year(), layout.month(), day, caption);
            QFont numberFont = gulim(14, true);
            QColor numberColour = text;
            if (holiday || column == kSunday)
                numberColour = kRed;
            else if (column == kSaturday)
                numberColour = kBlue;
            if (date == today) {
                numberFont.setUnderline(true);
                numberFont.setBold(holiday || column != kSaturday);
            }
            p.setFont(numberFont);
            p.setPen(numberColour);
            const QFontMetrics numberMetrics(numberFont);
            const QString number = QString::number(day);
            p.drawText(r.left() + 3, r.top() + 4 + numberMetrics.ascent(), number);

            p.setFont(captionFont);
            const QFontMetrics captionMetrics(captionFont);
            if (!caption.isEmpty()) {
                p.setPen(kGreen);
                p.drawText(r.left() + 3 + numberMetrics.horizontalAdvance(number) + 5,
                           r.top() + 9 + captionMetrics.ascent(), caption);
            }
            if (!m_memoLines)
                continue;
            const int memoTop = r.top() + numberMetrics.height() + 7;
            p.save();
            p.setClipRect(QRect(QPoint(r.left() + 3, memoTop), QPoint(r.right() - 3, r.bottom() - 3)));
            p.setPen(text);
            int y = memoTop;
            for (const QString &line : m_memoLines(date)) {
                if (y > r.bottom() - 3)
                    break;
                p.drawText(r.left() + 3, y + captionMetrics.ascent(), line);
                y += captionLineHeight;
            }
            p.restore();
        }
    }
}

void TBKCalendar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setDate(calendarMove(m_date, CalendarMove::DayBack));
        break;
    case Qt::Key_Right:
        setDate(calendarMove(m_date, CalendarMove::DayForward));
        break;
    case Qt::Key_Up:
        setDate(calendarMove(m_date, CalendarMove::WeekUp));
        break;
    case Qt::Key_Down:
        setDate(calendarMove(m_date, CalendarMove::WeekDown));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit activated(m_date);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TBKCalendar::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        event->ignore();
        return;
    }
    const bool byMonth = event->modifiers() & Qt::ControlModifier;
    const bool forward = steps < 0; // turning the wheel down
    setDate(calendarMove(m_date,
                         byMonth ? (forward ? CalendarMove::MonthForward : CalendarMove::MonthBack)
                                 : (forward ? CalendarMove::DayForward : CalendarMove::DayBack)));
    event->accept();
}

void TBKCalendar::mousePressEvent(QMouseEvent *event)
{
    QDate date;
    if (event->button() == Qt::LeftButton && dayAt(event->position().toPoint(), &date))
        setDate(date);
    QWidget::mousePressEvent(event);
}

void TBKCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDate date;
    if (event->button() == Qt::LeftButton && dayAt(event->position().toPoint(), &date))
        emit activated(date);
}
