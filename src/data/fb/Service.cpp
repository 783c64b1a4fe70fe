/*
 * Backs up and restores databases through Firebird's service manager, passing the backup as a
 * stream of bytes through functions the caller gives. The constructor attaches to the service and
 * the destructor detaches. In between, backup() and restore() launch their task with start() and
 * then query the service again and again until a reply gives no reason to go on. A reply is a run
 * of tagged items closed by isc_info_end. A Firebird exception on the way leaves as an Error.
 */
#include "Service.h"

#include "Status.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <vector>

using namespace Firebird;

namespace fb {

// Splits at the colon after the host: "srv/3050:/data/a.fdb" gives "srv/3050" and "/data/a.fdb",
// the port staying with the host. Without a colon the whole location is a local path and the
// server is empty.
ServerPath splitLocation(const QString &location)
{
    // "host/port:path" or "host:path"; a bracketed IPv6 host carries colons of its own.
    const int hostEnd = location.startsWith(QLatin1Char('[')) ? location.indexOf(QLatin1Char(']')) : 0;
    // With an opening bracket the search starts at the closing one, so the colons inside are
    // passed over; if it is missing, hostEnd is -1 and the search starts at 0.
    const int colon = location.indexOf(QLatin1Char(':'), std::max(hostEnd, 0));
    // One letter before the colon is a Windows drive of a local file, not a host.
    if (colon <= 1)
        return {QString(), location};
    return {location.left(colon), location.mid(colon + 1)};
}

namespace {

constexpr unsigned kReplyBufferSize = 32768;
// The longest piece one query can carry: its length goes in two bytes, beside a few bytes of framing.
constexpr qint64 kLargestPiece = 65535 - 16;

// Numbers in service replies are little-endian.
unsigned short readShort(const unsigned char *p)
{
    return static_cast<unsigned short>(p[0] | (p[1] << 8));
}

quint32 readInt(const unsigned char *p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign.
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// One second of waiting per query, so that a long service returns now and then and never blocks
// for good on a server that has stopped answering mid-way.
std::vector<unsigned char> pollItems()
{
    // The item, its value's length (4) in two bytes, the value 1 in four bytes, low byte first,
    // then the end mark. restore() relies on that mark being the last byte.
    return {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0, isc_info_end};
}

// Owns one parameter block. The bytes buffer() returns belong to the builder, so this object must
// outlive the call they are passed to.
class SpbBuilder
{
public:
    explicit SpbBuilder(unsigned kind)
        : m_builder(util()->getXpbBuilder(&m_st.w, kind, nullptr, 0))
    {
    }
    ~SpbBuilder() { m_builder->dispose(); }
    IXpbBuilder *get() const { return m_builder; }
    unsigned length() { return m_builder->getBufferLength(&m_st.w); }
    const unsigned char *buffer() { return m_builder->getBuffer(&m_st.w); }

private:
    // Must stay declared before m_builder: members are initialised in this order, and
    // getXpbBuilder() already uses the status.
    Status m_st;
    IXpbBuilder *m_builder;
};

} // namespace

// Attaches with the account if one is given. Without one, a local service is opened as
// kEmbeddedUser, while for a server no user name is put in the block.
ServiceManager::ServiceManager(const QString &server, const Attachment::Account &account)
{
    Status st;
    try {
        SpbBuilder spb(IXpbBuilder::SPB_ATTACH);
        spb.get()->insertTag(&st.w, isc_spb_utf8_filename);
        if (!account.user.isEmpty()) {
            spb.get()->insertString(&st.w, isc_spb_user_name, account.user.toUtf8().constData());
            spb.get()->insertString(&st.w, isc_spb_password, account.password.toUtf8().constData());
            // With an account, attaching fails rather than going on over an unencrypted wire.
            spb.get()->insertString(&st.w, isc_spb_config, "WireCrypt = Required");
        } else if (server.isEmpty()) {
            spb.get()->insertString(&st.w, isc_spb_user_name, kEmbeddedUser);
        }
        const QByteArray name
            = (server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr")).toUtf8();
        IProvider *provider = master()->getDispatcher();
        // The provider is a counted reference and is given back on both paths; the rethrown
        // exception then becomes an Error in the outer handler.
        try {
            m_service = provider->attachServiceManager(&st.w, name.constData(), spb.length(), spb.buffer());
        } catch (...) {
            provider->release();
            throw;
        }
        provider->release();
    } catch (const FbException &e) {
        throw toError(e);
    }
}

ServiceManager::~ServiceManager()
{
    Status st;
    try {
        // A detach that succeeds also gives up the reference, so release() is called only when it
        // throws. Nothing may leave a destructor as an exception.
        m_service->detach(&st.w);
    } catch (const FbException &) {
        m_service->release(); // the connection is gone; nothing more to give back
    }
}

void ServiceManager::start(const std::function<void(IXpbBuilder *spb)> &fill)
{
    Status st;
    try {
        SpbBuilder spb(IXpbBuilder::SPB_START);
        // The caller adds its action and arguments to the block; a Firebird exception thrown while
        // doing so is converted as well. After the start the task runs in the service, and its
        // progress is seen only by querying.
        fill(spb.get());
        m_service->start(&st.w, spb.length(), spb.buffer());
    } catch (const FbException &e) {
        throw toError(e);
    }
}

// Hands the backup to sink piece by piece, in order. The pointer sink gets leads into the reply
// buffer, which the next query overwrites, so sink must use or copy the bytes before it returns.
void ServiceManager::backup(const QString &path, const std::function<void(const char *, qint64)> &sink)
{
    start([&](IXpbBuilder *spb) {
        Status st;
        spb->insertTag(&st.w, isc_action_svc_backup);
        spb->insertString(&st.w, isc_spb_dbname, path.toUtf8().constData());
        // This name makes the service send the backup over the connection instead of writing a
        // file on its own side.
        spb->insertString(&st.w, isc_spb_bkp_file, "stdout");
        // Backing up runs nothing that the database carries.
        spb->insertInt(&st.w, isc_spb_options, isc_spb_bkp_no_triggers);
    });
    const std::vector<unsigned char> send = pollItems();
    const unsigned char receive[] = {isc_info_svc_to_eof};
    std::vector<unsigned char> reply(kReplyBufferSize);
    Status st;
    try {
        for (bool more = true; more;) {
            m_service->query(&st.w, unsigned(send.size()), send.data(), sizeof receive, receive, unsigned(reply.size()),
                             reply.data());
            // Each reply has to earn the next query, by bringing data or by saying that it was cut
            // short, timed out or had nothing ready yet. An empty piece with none of these ends
            // the backup.
            more = false;
            const unsigned char *p = reply.data();
            const unsigned char *const end = p + reply.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_to_eof) {
                    const unsigned short length = readShort(p);
                    p += 2;
                    if (p + length > end)
                        throw Error(QStringLiteral("The server's backup reply was cut off"));
                    if (length > 0) {
                        sink(reinterpret_cast<const char *>(p), length);
                        more = true;
                    }
                    p += length;
                } else if (item == isc_info_truncated || item == isc_info_svc_timeout
                           || item == isc_info_data_not_ready) {
                    more = true;
                } else {
                    // The length of an unknown item is unknown too, so the walk cannot step over
                    // it and go on.
                    throw Error(QStringLiteral("Unexpected item %1 in the server's backup reply").arg(item));
                }
            }
        }
    } catch (const FbException &e) {
        throw toError(e);
    }
}

// source writes at most the given number of bytes and returns how many it wrote, from 0 up to that
// number; the service decides when it is called and how much it may give.
void ServiceManager::restore(const QString &path, bool replace, const std::function<qint64(char *, qint64)> &source)
{
    start([&](IXpbBuilder *spb) {
        Status st;
        spb->insertTag(&st.w, isc_action_svc_restore);
        spb->insertString(&st.w, isc_spb_bkp_file, "stdin");
        spb->insertString(&st.w, isc_spb_dbname, path.toUtf8().constData());
        spb->insertInt(&st.w, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    });
    const std::vector<unsigned char> poll = pollItems();
    const unsigned char receive[] = {isc_info_svc_stdin, isc_info_svc_line};
    std::vector<unsigned char> reply(kReplyBufferSize);
    std::vector<unsigned char> send;
    qint64 requested = 0;
    Status st;
    try {
        for (bool more = true; more;) {
            // The block is built anew for each query: the timeout item, then a piece of data if
            // the last reply asked for one, then the end mark.
            send.assign(poll.begin(), poll.end() - 1); // without its end mark
            if (requested > 0) {
                const qint64 room = std::min(requested, kLargestPiece);
                const std::size_t at = send.size();
                send.resize(at + 3 + std::size_t(room));
                // The data goes straight into its place behind three bytes kept for the tag and
                // the length, and the block is then cut to what source gave. 1000 bytes are
                // announced as E8 03.
                const qint64 n = source(reinterpret_cast<char *>(send.data() + at + 3), room);
                send.resize(at + 3 + std::size_t(n));
                send[at] = isc_info_svc_line;
                send[at + 1] = static_cast<unsigned char>(n & 0xff);
                send[at + 2] = static_cast<unsigned char>(n >> 8);
            }
            send.push_back(isc_info_end);
            m_service->query(&st.w, unsigned(send.size()), send.data(), sizeof receive, receive, unsigned(reply.size()),
                             reply.data());
            more = false;
            // A request is good for one query. If 100000 bytes were asked for, 65519 at most are
            // sent, and the service has to ask again for more.
            requested = 0;
            const unsigned char *p = reply.data();
            const unsigned char *const end = p + reply.size();
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_stdin) {
                    requested = readInt(p);
                    p += 4;
                    more = more || requested > 0;
                } else if (item == isc_info_svc_line) {
                    const unsigned short length = readShort(p);
                    // Lines the service writes are passed over; a line that is not empty only
                    // shows that the restore is still going on.
                    p += 2 + length;
                    more = more || length > 0;
                } else if (item == isc_info_truncated || item == isc_info_svc_timeout
                           || item == isc_info_data_not_ready) {
                    more = true;
                } else {
                    throw Error(QStringLiteral("Unexpected item %1 in the server's restore reply").arg(item));
                }
            }
        }
    } catch (const FbException &e) {
        throw toError(e);
    }
}

} // namespace fb
