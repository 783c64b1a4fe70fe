#include "TSendSms.h"

#include "CustListFile.h"
#include "MessageBox.h"
#include "SenderLink.h"
#include "TFrmUrlDownLoad.h"

#include <QFile>

using core::AppPaths;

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
    QString folderError;
    switch (messaging::sender::startAndDeliver(m_paths.programDir(), message, mode, kStartPause, m_answerLimit,
                                               &folderError)) {
    case messaging::sender::HandOverFailure::None:
        return true;
    case messaging::sender::HandOverFailure::Folder:
        MessageBox::warning(m_parent, QStringLiteral("오류"), folderError);
        return false;
    case messaging::sender::HandOverFailure::NotStarted:
        return false;
    case messaging::sender::HandOverFailure::NoAnswer:
        break;
    }
    MessageBox::warning(m_parent, QStringLiteral("오류"),
                        QStringLiteral("켈보 메세지 전송 프로그램이 응답하지 않습니다.\r\n잠시 후 다시 시도하세요."));
    return false;
}
