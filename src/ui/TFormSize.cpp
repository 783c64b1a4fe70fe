#include "TFormSize.h"

#include "AppError.h"
#include "IniFile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHostInfo>
#include <QScreen>
#include <QWidget>

using core::AppError;
using core::IniFile;

TFormSize::TFormSize(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    if (!window || !window->isWindow())
        throw AppError(QStringLiteral("Control parent must be a form!"));
    // QObject(window) has already made this object a child, hence the test against this.
    for (QObject *child : window->children())
        if (child != this && qobject_cast<TFormSize *>(child))
            throw AppError(QStringLiteral("The form already contains a TFormSize component"));
    SaveKey = window->objectName();
    window->installEventFilter(this);
}

TFormSize::~TFormSize()
{
    // Runs while the window frees its children: its geometry is still the one it had.
    if (m_restored && SavePosition)
        SaveFormSettings();
}

QString TFormSize::section() const
{
    // For SaveKey "Main", user "u1" and host "pc1" with both options on, the name is
    // "Main-u1-pc1".
    QString name = SaveKey;
    if (SaveUser)
        name += QLatin1Char('-') + qEnvironmentVariable("USER");
    if (SaveMachine)
        name += QLatin1Char('-') + QHostInfo::localHostName();
    return name;
}

QRect TFormSize::placedRect(QRect rect, bool maximized, const QRect &desktop, const QList<QRect> &monitors)
{
    if (maximized) {
        const QPoint centre = rect.center();
        QRect nearest = monitors.isEmpty() ? desktop : monitors.first();
        qint64 best = -1;
        for (const QRect &m : monitors) {
            const QPoint d = m.center() - centre;
            // Widened before multiplying, so squares of large offsets do not overflow int. best is
            // -1 until a first monitor is measured.
            const qint64 distance = static_cast<qint64>(d.x()) * d.x() + static_cast<qint64>(d.y()) * d.y();
            if (m.contains(centre)) {
                nearest = m;
                break;
            }
            if (best < 0 || distance < best) {
                best = distance;
                nearest = m;
            }
        }
        return nearest;
    }
    // Right and bottom are corrected before left and top, so a window too large for the desktop
    // keeps its top left corner in reach. On a desktop from 0 to 1919, a window 2000 wide at 0
    // first moves to -80, then back to 0.
    if (rect.right() + 1 > desktop.right() + 1)
        rect.moveRight(desktop.right());
    if (rect.left() < desktop.left())
        rect.moveLeft(desktop.left());
    if (rect.bottom() + 1 > desktop.bottom() + 1)
        rect.moveBottom(desktop.bottom());
    if (rect.top() < desktop.top())
        rect.moveTop(desktop.top());
    return rect;
}

void TFormSize::LoadFormSettings()
{
    if (SaveName.isEmpty() || SaveKey.isEmpty())
        return;
    const IniFile ini(SaveName);
    const QString s = section();
    const QRect current = m_window->geometry();
    const int left = ini.readInteger(s, QStringLiteral("Left"), current.left());
    const int top = ini.readInteger(s, QStringLiteral("Top"), current.top());
    QRect rect(left, top, current.width(), current.height());
    if (SaveSize) {
        const int right = ini.readInteger(s, QStringLiteral("Right"), current.left() + current.width());
        const int bottom = ini.readInteger(s, QStringLiteral("Bottom"), current.top() + current.height());
        // Right is stored as left plus width: 100 and 900 give 800. max keeps a reversed pair from
        // giving a width below 1.
        rect.setWidth(std::max(1, right - left));
        rect.setHeight(std::max(1, bottom - top));
    }
    const bool maximized = ini.readBool(s, QStringLiteral("Maximized"), m_window->isMaximized());
    QList<QRect> monitors;
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens()) {
        monitors.append(screen->geometry());
        desktop = desktop.united(screen->availableGeometry());
    }
    // The geometry goes first so that the window is on its monitor when the maximised state is
    // added.
    m_window->setGeometry(placedRect(rect, maximized, desktop, monitors));
    if (maximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void TFormSize::SaveFormSettings()
{
    if (SaveName.isEmpty() || SaveKey.isEmpty())
        return;
    IniFile ini(SaveName);
    const QString s = section();
    const bool maximized = m_window->isMaximized();
    // A maximised window keeps the rectangle it had before, as the window placement does.
    const QRect r = maximized ? m_window->normalGeometry() : m_window->geometry();
    ini.writeInteger(s, QStringLiteral("Left"), r.left());
    ini.writeInteger(s, QStringLiteral("Top"), r.top());
    if (SaveSize) {
        ini.writeInteger(s, QStringLiteral("Right"), r.left() + r.width());
        ini.writeInteger(s, QStringLiteral("Bottom"), r.top() + r.height());
        ini.writeBool(s, QStringLiteral("Maximized"), maximized);
    }
}

bool TFormSize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // Only the first Show restores; hiding and showing the window again leaves it where it is.
        if (event->type() == QEvent::Show && !m_restored) {
            m_restored = true;
            if (SavePosition || SaveSize)
                LoadFormSettings();
        } else if (event->type() == QEvent::Close && SavePosition) {
            SaveFormSettings();
        }
    }
    return QObject::eventFilter(watched, event);
}
