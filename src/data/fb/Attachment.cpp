#include "Attachment.h"

#include "Status.h"

#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace fb {

namespace {

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

} // namespace

std::unique_ptr<Attachment> Attachment::create(const QString &location, const CreateOptions &options)
{
    Status st;
    try {
        IXpbBuilder *dpb = util()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertInt(&st.w, isc_dpb_page_size, options.pageSize);
        dpb->insertString(&st.w, isc_dpb_set_db_charset, utf8(options.charset).constData());
        dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&st.w, isc_dpb_sql_dialect, 3);
        IProvider *provider = master()->getDispatcher();
        IAttachment *att = nullptr;
        try {
            att = provider->createDatabase(&st.w, utf8(location).constData(), dpb->getBufferLength(&st.w),
                                           dpb->getBuffer(&st.w));
        } catch (...) {
            dpb->dispose();
            provider->release();
            throw;
        }
        dpb->dispose();
        provider->release();
        return std::unique_ptr<Attachment>(new Attachment(att));
    } catch (const FbException &e) {
        throw toError(e);
    }
}

std::unique_ptr<Attachment> Attachment::attach(const QString &location)
{
    Status st;
    try {
        IXpbBuilder *dpb = util()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
        IProvider *provider = master()->getDispatcher();
        IAttachment *att = nullptr;
        try {
            att = provider->attachDatabase(&st.w, utf8(location).constData(), dpb->getBufferLength(&st.w),
                                           dpb->getBuffer(&st.w));
        } catch (...) {
            dpb->dispose();
            provider->release();
            throw;
        }
        dpb->dispose();
        provider->release();
        return std::unique_ptr<Attachment>(new Attachment(att));
    } catch (const FbException &e) {
        throw toError(e);
    }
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
    if (error.isConnectionLost() && m_onLost)
        m_onLost(error);
    throw error;
}

} // namespace fb
