/*
 * Turns what the Firebird client library throws into Error objects and gives access to the
 * library's entry points. toError() walks the engine's status vector once and stores its codes and
 * the system's error number; the questions asked of an Error later only search what was stored, so
 * they need neither the exception nor a connection. setRoot() has to come before the first use of
 * master(), which util() and toError() also go through.
 */
#include "Client.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

using core::AppError;

namespace fb {

Error::Error(QString message, std::vector<std::intptr_t> codes, int osError)
    : AppError(std::move(message))
    , m_codes(std::move(codes))
    , m_osError(osError)
{
}

bool Error::hasCode(std::intptr_t code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool Error::isConnectionLost() const
{
    for (std::intptr_t code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                               isc_att_shutdown, isc_shutdown, isc_conn_lost})
        if (hasCode(code))
            return true;
    return false;
}

bool Error::isLockConflict() const
{
    // A wait that ran out counts here too, so a caller who treats it apart asks
    // isLockWaitTimedOut() first.
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_deadlock)
        || hasCode(isc_lock_timeout);
}

bool Error::isLockWaitTimedOut() const
{
    return hasCode(isc_lock_timeout);
}

bool Error::isNumericOverflow() const
{
    return hasCode(isc_numeric_out_of_range) || hasCode(isc_exception_integer_overflow);
}

QString rowGoneText()
{
    return QStringLiteral("선택한 내역이 이미 삭제되었거나 바뀌어 처리하지 않았습니다.\r\n목록을 다시 확인하세요.");
}

bool Error::isLoginRefused() const
{
    return hasCode(isc_login);
}

bool Error::isServerUnreachable() const
{
    return hasCode(isc_network_error) || hasCode(isc_net_connect_err) || hasCode(isc_net_connect_listen_err)
        || hasCode(isc_network_error);
}

bool Error::isMissingDatabase() const
{
    // isc_io_error alone stands for other file failures as well, so a second sign is needed: the
    // open-failure code or the system's own words in the message.
    return hasCode(isc_io_error) && (hasCode(isc_io_open_err) || message().contains(QLatin1String("No such file")));
}

bool Error::isAccessDenied() const
{
    return (m_osError == EACCES || m_osError == EPERM || m_osError == EROFS)
        && (hasCode(isc_sys_request) || hasCode(isc_io_error));
}

bool Error::isDatabaseInUse() const
{
    return hasCode(isc_already_opened) || (hasCode(isc_io_error) && m_osError == EWOULDBLOCK);
}

bool Error::isRestoreTargetInUse() const
{
    return hasCode(isc_gbak_db_in_use);
}

bool Error::isWireCryptRefused() const
{
    return hasCode(isc_wirecrypt_incompatible);
}

void setRoot(const QString &rootDir)
{
    ::setenv("FIREBIRD", rootDir.toLocal8Bit().constData(), 1);
}

Firebird::IMaster *master()
{
    // Fetched on the first call and kept for the life of the process.
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

Error toError(const Firebird::FbException &e)
{
    Firebird::IStatus *status = e.getStatus();
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, status);
    std::vector<std::intptr_t> codes;
    int osError = 0;
    // The vector is a run of kind and value pairs up to isc_arg_end: a gds code, its string, a
    // second gds code and the end mark leave two entries in codes and osError at 0.
    const std::intptr_t *v = status->getErrors();
    while (v && *v != isc_arg_end) {
        const std::intptr_t kind = v[0];
        if (kind == isc_arg_gds)
            codes.push_back(v[1]);
        else if (kind == isc_arg_unix && osError == 0)
            osError = static_cast<int>(v[1]);
        // isc_arg_cstring carries a length and a pointer; the rest carry one value.
        v += kind == isc_arg_cstring ? 3 : 2;
    }
    const QString text = QString::fromUtf8(buffer).trimmed();
    // "cannot update erased record": the engine has no code of its own for it, only this text.
    if (std::find(codes.begin(), codes.end(), isc_random) != codes.end() && text.contains(QLatin1String("erased record"))) {
        // isc_random serves other errors as well, so only the text tells this one apart. The codes
        // are kept, but the engine's wording is replaced.
        Error gone(rowGoneText(), std::move(codes), osError);
        gone.m_rowGone = true;
        return gone;
    }
    return Error(text, std::move(codes), osError);
}

} // namespace fb
