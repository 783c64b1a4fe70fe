#include "Attachment.h"

#include "Status.h"

#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace fb {

namespace {

using Dpb = IXpbBuilder;
using Open = IAttachment *(IProvider::*)(ThrowStatusWrapper *, const char *, unsigned, const unsigned char *);

// Builds the parameter block, opens through the dispatcher, and gives both back whatever happens.
IAttachment *openDatabase(const QString &location, Open open, const std::function<void(Status &, Dpb *)> &fill)
{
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
          });
    return std::unique_ptr<Attachment>(new Attachment(att));
}

std::unique_ptr<Attachment> Attachment::attach(const QString &location)
{
    IAttachment *att = openDatabase(location, &IProvider::attachDatabase<ThrowStatusWrapper>,
                                    [](Status &st, Dpb *dpb) { dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8"); });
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
