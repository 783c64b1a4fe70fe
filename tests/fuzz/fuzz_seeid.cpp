/*
 * Feeds fuzzer-chosen chunks to a TSeeid and aborts if pending bytes exceed kBufferLimit.
 */
#include "FeedChunks.h"
#include "TSeeid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    devices::TSeeid seeid(QStringLiteral("NONE"));
    feedChunks(input, seeid, devices::TSeeid::kBufferLimit);
    return 0;
}
