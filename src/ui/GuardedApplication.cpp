#include "GuardedApplication.h"

#include "AppError.h"
#include "MessageBox.h"

#include <exception>

using core::AppError;

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

QString GuardedApplication::unforeseenErrorText()
{
    return QStringLiteral("예기치 못한 오류로 작업을 마치지 못했습니다.\r\n"
                          "프로그램은 계속 사용할 수 있습니다. 같은 일이 되풀이되면 판매처에 알려 주세요.");
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError &e) {
        report(e.message());
    } catch (const std::exception &) {
        // Library texts are English and mean nothing at the counter.
        report(unforeseenErrorText());
    } catch (...) {
        report(unforeseenErrorText());
    }
    return false;
}

void GuardedApplication::report(const QString &text)
{
    // A failure while the box itself is being shown must not open boxes without end.
    if (m_reporting)
        return;
    m_reporting = true;
    try {
        MessageBox::error(activeModalWidget() ? activeModalWidget() : activeWindow(), QStringLiteral("오류"), text);
    } catch (...) {
    }
    m_reporting = false;
}
