#include "Attachment.h"

#include "Prepared.h"
#include "Status.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

using namespace Firebird;

namespace fb {

namespace {

struct OpenFile
{
    int fd;
    dev_t device;
    ino_t inode;
    bool operator==(const OpenFile &) const = default;
};

// What each descriptor is open on: a number alone may be closed and reused meanwhile.
std::vector<OpenFile> openFiles()
{
    std::vector<OpenFile> files;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (const dirent *entry = readdir(dir)) {
            struct stat st;
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fstat(fd, &st) == 0)
                files.push_back({fd, st.st_dev, st.st_ino});
        }
        closedir(dir);
    }
    return files;
}

// Firebird opens the database file, on which it holds an exclusive lock, and its lock files without
// close-on-exec. A program started from here would inherit them and keep the database locked after
// this process has let go of it: the database could then be neither copied (backup) nor opened again.
// Files that the engine opens while it opens a database are therefore kept from child processes.
class KeepNewFilesFromChildren
{
public:
    KeepNewFilesFromChildren()
        : m_before(openFiles())
    {
    }
    ~KeepNewFilesFromChildren()
    {
        for (const OpenFile &file : openFiles()) {
            if (std::find(m_before.begin(), m_before.end(), file) != m_before.end())
                continue;
            const int flags = fcntl(file.fd, F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC))
                fcntl(file.fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }

private:
    std::vector<OpenFile> m_before;
};

using Dpb = IXpbBuilder;
using Open = IAttachment *(IProvider::*)(ThrowStatusWrapper *, const char *, unsigned, const unsigned char *);

// Builds the parameter block, opens through the dispatcher, and gives both back whatever happens.
IAttachment *openDatabase(const QString &location, Open open, const std::function<void(Status &, Dpb *)> &fill)
{
    const KeepNewFilesFromChildren keep;
    Status st;
    try {
        Dpb *dpb = util()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
        IProvider *provider = master()->getDispatcher();
        struct Release
        {
            Dpb *dpb;
            IProvider *provider;
            ~Release()
            {
                dpb->dispose();
                provider->release();
            }
        } release {dpb, provider};
        fill(st, dpb);
        return (provider->*open)(&st.w, location.toUtf8().constData(), dpb->getBufferLength(&st.w),
                                 dpb->getBuffer(&st.w));
    } catch (const FbException &e) {
        throw toError(e);
    }
}

} // namespace

std::unique_ptr<Attachment> Attachment::create(const QString &location, const CreateOptions &options)
{
    IAttachment *att
        = openDatabase(location, &IProvider::createDatabase<ThrowStatusWrapper>, [&](Status &st, Dpb *dpb) {
              dpb->insertInt(&st.w, isc_dpb_page_size, options.pageSize);
              dpb->insertString(&st.w, isc_dpb_set_db_charset, options.charset.toUtf8().constData());
              dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
              dpb->insertInt(&st.w, isc_dpb_sql_dialect, 3);
              dpb->insertString(&st.w, isc_dpb_user_name, kEmbeddedUser);
          });
    return std::unique_ptr<Attachment>(new Attachment(att));
}

std::unique_ptr<Attachment> Attachment::attach(const QString &location)
{
    auto attachment = std::make_unique<Attachment>();
    attachment->open(location);
    return attachment;
}

void Attachment::open(const QString &location, const Account &account)
{
    if (m_handle)
        throw Error(QStringLiteral("Database already connected"));
    m_handle = openDatabase(location, &IProvider::attachDatabase<ThrowStatusWrapper>, [&](Status &st, Dpb *dpb) {
        dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
        if (!account.user.isEmpty()) {
            dpb->insertString(&st.w, isc_dpb_user_name, account.user.toUtf8().constData());
            dpb->insertString(&st.w, isc_dpb_password, account.password.toUtf8().constData());
            dpb->insertString(&st.w, isc_dpb_config, "WireCrypt = Required");
        } else {
            dpb->insertString(&st.w, isc_dpb_user_name, kEmbeddedUser);
        }
    });
    m_lostReported = false;
    ++m_generation;
}

std::unique_ptr<Attachment> Attachment::attachWithoutTriggers(const QString &file)
{
    IAttachment *att = openDatabase(file, &IProvider::attachDatabase<ThrowStatusWrapper>, [&](Status &st, Dpb *dpb) {
        dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(&st.w, isc_dpb_user_name, kEmbeddedUser);
        dpb->insertInt(&st.w, isc_dpb_no_db_triggers, 1);
        // Only the embedded engine: a file name must never be taken as a server's address.
        dpb->insertString(&st.w, isc_dpb_config, "Providers = Engine12");
    });
    return std::unique_ptr<Attachment>(new Attachment(att));
}

void Attachment::setForcedWrites(const QString &location, bool on)
{
    IAttachment *att
        = openDatabase(location, &IProvider::attachDatabase<ThrowStatusWrapper>, [&](Status &st, Dpb *dpb) {
              dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
              dpb->insertInt(&st.w, isc_dpb_force_write, on ? 1 : 0);
          });
    Attachment(att).detach();
}

Attachment::Attachment() = default;

Attachment::Attachment(IAttachment *handle)
    : m_handle(handle)
{
}

Attachment::~Attachment()
{
    try {
        detach();
    } catch (const Error &) {
        // Gone already; nothing more to give back.
    }
}

void Attachment::detach()
{
    if (!m_handle)
        return;
    freeKept();
    ++m_generation;
    Status st;
    try {
        m_handle->detach(&st.w);
        m_handle = nullptr;
    } catch (const FbException &e) {
        m_handle->release();
        m_handle = nullptr;
        throw toError(e);
    }
}

int Attachment::keptStatements() const
{
    return static_cast<int>(
        std::count_if(m_kept.begin(), m_kept.end(), [](const auto &kept) { return bool(kept.second); }));
}

std::unique_ptr<Prepared> Attachment::takeKept(const QString &sql, bool asWritten)
{
    const auto it = m_kept.find(KeptKey {sql, asWritten});
    return it == m_kept.end() ? nullptr : std::move(it->second);
}

void Attachment::giveBack(const QString &sql, bool asWritten, std::unique_ptr<Prepared> prepared, quint64 generation)
{
    if (!prepared || !m_handle || generation != m_generation)
        return; // of a connection gone: freed here
    const auto it = m_kept.find(KeptKey {sql, asWritten});
    if (it != m_kept.end()) {
        if (!it->second)
            it->second = std::move(prepared);
        // else another Statement with the same text gave its own back first; this one is freed
    } else if (m_kept.size() < static_cast<size_t>(kMostKept)) {
        m_kept.emplace(KeptKey {sql, asWritten}, std::move(prepared));
    }
}

// Releasing the last reference frees each statement on the server, quietly: a connection already
// lost has nothing left to free.
void Attachment::freeKept() noexcept
{
    m_kept.clear();
}

void Attachment::forgetKept() noexcept
{
    freeKept();
    ++m_generation;
}

IAttachment *Attachment::handle() const
{
    if (!m_handle)
        throw Error(QStringLiteral("Database not connected"));
    return m_handle;
}

void Attachment::fail(const FbException &e)
{
    Error error = toError(e);
    if (error.isConnectionLost() && m_onLost && !m_lostReported) {
        m_lostReported = true;
        m_onLost(error);
    }
    throw error;
}

} // namespace fb
