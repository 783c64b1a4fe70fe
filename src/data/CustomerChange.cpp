#include "CustomerChange.h"

#include "fb/Statement.h"

namespace data {

void announceCustomerChange(fb::Transaction &tr)
{
    // EXECUTE BLOCK, as POST_EVENT is PSQL only and the schema gets no trigger for it.
    fb::Statement announce(
        tr, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(kCustomerChangeEvent)),
        fb::Statement::Text::AsWritten);
    announce.execute();
}

} // namespace data
