#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

// The local exchange with the SMS sender program: a message is its kind (uint32 LE), its byte count
// (uint32 LE) and that many bytes, sent to the local server the sender listens on.
namespace messaging::sender {

inline constexpr const char *kServerName = "KelvoSend";
inline constexpr const char *kProgramFile = "KelvoSend.exe";

// Where the sender listens: "KelvoSend" in the user's private folder. Empty when there is none.
QString serverPath();
// True when the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

// "custlist.db" is written: kind 0, one byte.
QByteArray listReadyMessage();
// One recipient as text: kind 1, the text in UTF-16LE with its terminating NUL, then one byte more,
// the count the sender expects. The bytes beyond the text are zeros.
QByteArray textMessage(const QString &text);

// Hands one message to the sender: after firstDelay, connects (again and again while no server
// answers) and writes it, unless the listener runs as another user. False when the sender has not
// taken it within the limit. Events other than
// user input go on meanwhile, so windows still paint.
bool deliver(const QByteArray &message, std::chrono::milliseconds firstDelay, std::chrono::milliseconds limit);

// Starts the sender (mode as its argument) in the program folder when it is not running, then
// delivers the message. `failure` says why it did not arrive: the private folder's fault, the
// sender not starting, or no answer within the limit.
enum class HandOverFailure { None, Folder, NotStarted, NoAnswer };
HandOverFailure startAndDeliver(const QString &programFolder, const QByteArray &message, const QString &mode,
                                std::chrono::milliseconds startPause, std::chrono::milliseconds limit,
                                QString *folderError = nullptr);

} // namespace messaging::sender
