#pragma once

#include "AppError.h"
#include "Currency.h"

#include <QDate>
#include <QString>

// A card-terminal failure the operator is shown under a caption of its own.
class CardTerminalError : public core::AppError
{
public:
    CardTerminalError(QString caption, QString message)
        : core::AppError(std::move(message))
        , m_caption(std::move(caption))
    {
    }
    const QString &caption() const { return m_caption; }

private:
    QString m_caption;
};

// What the sales, payment and deposit forms need of the rewritable point-card terminal (the card-reader
// front drives it). A form without a terminal gets none.
class CardTerminal
{
public:
    virtual ~CardTerminal() = default;

    // A card is in the terminal, read or newly inserted, and neither written nor given back yet.
    virtual bool PetCardIN() const = 0;
    // The card in the terminal is a newly issued blank one.
    virtual bool PetNewCardIN() const = 0;
    // Records a posted transaction on the card in the terminal (issuing it first when it is new):
    // salesPay and bonusPay are what the posting changed, bonusJanPay the balance after it; gubun is
    // the row kind ("판매", "입금", "선불"). A refusal throws AppError (CardTerminalError when it has a
    // caption of its own); the form shows it.
    virtual void WriteCard(const QString &cardNo, const QString &custName, int issuedCnt, const QDate &date,
                           const QString &gubun, core::Currency salesPay, core::Currency bonusPay,
                           core::Currency bonusJanPay)
        = 0;
    // Gives the card back unwritten.
    virtual void ExitCard() = 0;
};
