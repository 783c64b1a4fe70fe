#include "TSendSms.h"

#include "CustListFile.h"
#include "MessageBox.h"
#include "Processes.h"
#include "RuntimeFolder.h"
#include "SenderLink.h"
#include "TFrmUrlDownLoad.h"

#include <QFile>
#include <QProcess>

using core::AppPaths;
using messaging::isProgramRunning;

TSendSms::TSendSms(const AppPaths &paths, QWidget *parent)
    : m_paths(paths)
    , m_parent(parent)
{
    if (!QFile::exists(m_paths.inProgramDir(QLatin1String(messaging::sender::kProgramFile))))
        downloadCompanion(Companion::Sender, m_paths, parent);
}

bool TSendSms::SendBulkSms()
{
    if (FMemTable.leftOut() > 0)
        MessageBox::information(
            m_parent, QStringLiteral("알림"),
            QStringLiteral("이동전화 번호가 너무 길어 %1명은 발송 목록에서 빠졌습니다.").arg(FMemTable.leftOut()));
    if (FMemTable.isEmpty()) {
        MessageBox::error(m_parent, QStringLiteral("알림"), QStringLiteral("발송할 고객이 없습니다."));
        return false;
    }
    QString error;
    if (!messaging::custlist::write(m_paths.inProgramDir(QLatin1String(messaging::custlist::kFileName)), FMemTable,
                                    &error)) {
        MessageBox::error(m_parent, QStringLiteral("오류"), error);
        return false;
    }
    return handOver(messaging::sender::listReadyMessage(), QStringLiteral("2"));
}

bool TSendSms::SendOneceSms(const QString &custName, const QString &tel)
{
    return sendText({custName, tel});
}

bool TSendSms::SendCustNoBarcode(const QString &custName, const QString &custTel, const QString &companyName,
                                 const QString &companyTel)
{
    return sendText({custName, custTel, companyName, companyTel});
}

bool TSendSms::sendText(const QStringList &values)
{
    // The sender splits the text at ";": one inside a value would shift the fields after it.
    QStringList fields;
    for (QString value : values)
        fields << value.remove(QLatin1Char(';'));
    return handOver(messaging::sender::textMessage(fields.join(QLatin1Char(';'))), QStringLiteral("1"));
}

bool TSendSms::handOver(const QByteArray &message, const QString &mode)
{
    auto pause = std::chrono::milliseconds::zero();
    const QString program = m_paths.inProgramDir(QLatin1String(messaging::sender::kProgramFile));
    if (!isProgramRunning(program)) {
        // The sender finds the hand-over socket and the picture message's file in this user's private
        // folder: it is its runtime and its temporary folder.
        const core::runtime::Folder folder = core::runtime::privateFolder();
        if (!folder.ok()) {
            MessageBox::warning(m_parent, QStringLiteral("오류"), folder.error);
            return false;
        }
        QProcess process;
        process.setProgram(program);
        process.setArguments({mode});
        process.setWorkingDirectory(m_paths.programDir());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path);
        env.insert(QStringLiteral("TMPDIR"), folder.path);
        process.setProcessEnvironment(env);
        if (!process.startDetached())
            return false;
        pause = kStartPause;
    }
    if (messaging::sender::deliver(message, pause, m_answerLimit))
        return true;
    MessageBox::warning(m_parent, QStringLiteral("오류"),
                        QStringLiteral("켈보 메세지 전송 프로그램이 응답하지 않습니다.\r\n잠시 후 다시 시도하세요."));
    return false;
}
