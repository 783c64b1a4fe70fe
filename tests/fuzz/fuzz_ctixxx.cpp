/*
 * Feeds fuzzer-chosen chunks to a TCTIxxx and aborts if more than kRecordLimit bytes stay pending.
 */
#include "FeedChunks.h"
#include "TCTIxxx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    devices::TCTIxxx cti(QStringLiteral("NONE"));
    feedChunks(input, cti, devices::TCTIxxx::kRecordLimit);
    return 0;
}
