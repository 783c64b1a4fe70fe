#pragma once

#include <QByteArray>
#include <QString>

namespace messaging {
class TRecipientList;
}

// "custlist.db": the recipient list in the table stream layout the SMS sender reads.
namespace messaging::custlist {

inline constexpr const char *kFileName = "custlist.db";

QByteArray encode(const messaging::TRecipientList &list);
// Replaces the file as a whole; false with the reason when it cannot be written.
bool write(const QString &fileName, const messaging::TRecipientList &list, QString *error);

} // namespace messaging::custlist
