#pragma once

#include <QString>
#include <QVariant>

namespace fb {
class Attachment;
}

// Membership card numbers: how long they are, how new ones are made and typed ones completed, and
// whether a number is already someone's.

// A new card number from a serial: "9" and the serial padded with zeros to length − 1 digits (a longer
// serial is written in full).
QString newCardNumber(qint64 serial, int length);

// A typed card number, trimmed and padded on the left with zeros to the length; empty stays empty and
// a longer one stays as it is.
QString completeCardNumber(const QString &text, int length);

// Whether a customer other than the given one (null: a customer not stored yet) holds the card number,
// dormant customers included: a card read would find that one. Database failures throw.
bool cardHeldByAnother(fb::Attachment &db, const QString &cardNo, const QVariant &customerId);
