#include "UpdatePrompt.h"

#include "Connectivity.h"
#include "InstallSettings.h"
#include "MessageBox.h"
#include "Minisign.h"
#include "ProgramUpdate.h"

#include <QPointer>
#include <QWidget>

using core::installSettings;
using messaging::downloadOutcomeText;
using messaging::FileDownload;
using messaging::internetConnected;
using messaging::noPublicKeyText;
using messaging::ProgramUpdate;

namespace {

const QString kCaption = QStringLiteral("출시 안내");

} // namespace

ProgramUpdate *startProgramUpdateCheck(QWidget *parent, const QString &programFile)
{
    const QString server = installSettings().updateServer;
    if (server.trimmed().isEmpty() || !internetConnected())
        return nullptr;
    // Lives on its own: the operator may log in while it runs.
    auto *update = new ProgramUpdate(server, programFile, QCoreApplication::instance());
    const QString publicKey = installSettings().updatePublicKey;
    update->setPublicKey(publicKey);
    QPointer<QWidget> boxParent(parent);
    QObject::connect(update, &ProgramUpdate::upToDate, update, &QObject::deleteLater);
    QObject::connect(update, &ProgramUpdate::newerVersion, update, [update, boxParent, publicKey](int version) {
        if (!crypto::minisign::parsePublicKey(publicKey)) {
            // Nothing to ask: without the key no signature can be checked, so nothing would be taken.
            MessageBox::warning(boxParent, kCaption,
                                QStringLiteral("새로운 버전(%1)이 출시되었지만\r\n").arg(version) + noPublicKeyText()
                                    + QStringLiteral("\r\n업데이트하지 않습니다."));
            update->deleteLater();
            return;
        }
        const QString question
            = QStringLiteral("새로운 버전(%1)이 출시되었습니다.\r\n지금 업데이트 할까요?").arg(version);
        if (MessageBox::confirm(boxParent, kCaption, question))
            update->install();
        else
            update->deleteLater();
    });
    QObject::connect(update, &ProgramUpdate::installed, update, [update, boxParent] {
        MessageBox::information(
            boxParent, kCaption,
            QStringLiteral("업데이트를 마쳤습니다.\r\n프로그램을 다시 시작하면 새 버전으로 실행됩니다."));
        update->deleteLater();
    });
    QObject::connect(update, &ProgramUpdate::installFailed, update, [update, boxParent](FileDownload::Outcome outcome) {
        MessageBox::warning(boxParent, QStringLiteral("오류"), downloadOutcomeText(outcome));
        update->deleteLater();
    });
    update->check();
    return update;
}
