#pragma once

#include "AppPaths.h"
#include "Recipients.h"

#include <QPointer>
#include <QWidget>
#include <chrono>

// This program's side of the hand-over to the SMS sender program "KelvoSend.exe": the recipient list
// and its file, the sender's start, and the messages it is sent. One front serves one hand-over.
class TSendSms
{
public:
    static constexpr std::chrono::milliseconds kStartPause {500};
    static constexpr std::chrono::milliseconds kDefaultAnswerLimit {5000};

    // When the sender program is not in the program folder, its download is offered first; the front
    // works whatever came of it.
    explicit TSendSms(const core::AppPaths &paths, QWidget *parent = nullptr);

    messaging::TRecipientList FMemTable;

    // The recipient list, through "custlist.db". True when the sender took it.
    bool SendBulkSms();
    // One customer as "name;phone".
    bool SendOneceSms(const QString &custName, const QString &tel);
    // One customer with the store: "name;phone;store name;store phone".
    bool SendCustNoBarcode(const QString &custName, const QString &custTel, const QString &companyName,
                           const QString &companyTel);

    // How long the sender may take to take a message.
    void setAnswerLimit(std::chrono::milliseconds limit) { m_answerLimit = limit; }

private:
    bool handOver(const QByteArray &message, const QString &mode);
    bool sendText(const QStringList &values);

    core::AppPaths m_paths;
    QPointer<QWidget> m_parent;
    std::chrono::milliseconds m_answerLimit = kDefaultAnswerLimit;
};
