/*
 * Slides small notices in at the bottom right corner and stacks them by the number already listed.
 * showNotice() creates a notifier, takes its slot from the size of the shared live() list, adds it
 * and starts the slide. A click or the timer closes it, closing deletes it, and the destructor
 * takes it off the list.
 */
#include "CornerNotifier.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QList<CornerNotifier *> &live()
{
    static QList<CornerNotifier *> notifiers;
    return notifiers;
}

constexpr int kWidth = 280;
constexpr int kHeight = 120;

} // namespace

CornerNotifier::CornerNotifier(const QString &title, const QString &text)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_title(new QLabel(title, this))
    , m_text(new QLabel(text, this))
{
    setObjectName(QStringLiteral("Notifier"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The notice appears without taking the keyboard focus from the window being worked in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("CornerNotifier { background: #fffbe6; border: 1px solid #b0a060; }"));
    auto *layout = new QVBoxLayout(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_text, 1);
}

CornerNotifier::~CornerNotifier()
{
    live().removeAll(this);
}

CornerNotifier *CornerNotifier::showNotice(const QString &title, const QString &text, int milliseconds)
{
    // Texts keep Windows line breaks; a lone carriage return is a line break here.
    QString shownText = text;
    // The pairs go first; otherwise each "\r\n" would end up as two line breaks.
    shownText.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto *n = new CornerNotifier(title, shownText);
    // Counted before the append, so the first notice gets slot 0.
    const int slot = static_cast<int>(live().size());
    live().append(n);
    n->slideIn(slot);
    // With n as the context object, the timer does nothing once a click has already closed and
    // deleted the notice.
    QTimer::singleShot(milliseconds, n, &QWidget::close);
    return n;
}

QList<CornerNotifier *> CornerNotifier::shown()
{
    return live();
}

QString CornerNotifier::title() const
{
    return m_title->text();
}

QString CornerNotifier::text() const
{
    return m_text->text();
}

void CornerNotifier::mousePressEvent(QMouseEvent *)
{
    close();
}

void CornerNotifier::slideIn(int slot)
{
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1024, 768);
    // On a 1920 × 1040 area (right 1919, bottom 1039) slot 0 ends at 1631, 911 and slot 1 at 1631,
    // 783.
    const QPoint end(area.right() - kWidth - 8, area.bottom() - (slot + 1) * (kHeight + 8));
    move(end.x(), area.bottom());
    show();
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(300);
    slide->setStartValue(pos());
    slide->setEndValue(end);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}
