#pragma once

#include "CardTerminal.h"
#include "TReaderInfo.h"

// The posting forms' card terminal as the card-reader front drives it; the reader shows its own
// refusals (a card without number, a terminal that does not answer) through its notices.
class ReaderTerminal : public CardTerminal
{
public:
    explicit ReaderTerminal(devices::TReaderInfo &reader)
        : m_reader(reader)
    {
    }

    bool PetCardIN() const override { return m_reader.PetCardIN(); }
    bool PetNewCardIN() const override { return m_reader.PetNewCardIN(); }
    void WriteCard(const QString &cardNo, const QString &custName, int issuedCnt, const QDate &date,
                   const QString &gubun, core::Currency salesPay, core::Currency bonusPay,
                   core::Currency bonusJanPay) override
    {
        m_reader.WriteCard(cardNo, custName, issuedCnt, date, gubun, salesPay, bonusPay, bonusJanPay);
    }
    void ExitCard() override { m_reader.ExitCard(); }

private:
    devices::TReaderInfo &m_reader;
};
