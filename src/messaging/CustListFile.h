#pragma once

#include <QByteArray>
#include <QString>

class TRecipientList;

// "custlist.db": the recipient list in the table stream layout the SMS sender reads.
namespace custlist {

inline constexpr const char *kFileName = "custlist.db";

QByteArray encode(const TRecipientList &list);
// Replaces the file as a whole; false with the reason when it cannot be written.
bool write(const QString &fileName, const TRecipientList &list, QString *error);

} // namespace custlist
