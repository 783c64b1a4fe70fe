/*
 * Feeds fuzzer-chosen chunks to a TMsReader, aborting if it holds more than kCardTextLimit pending
 * bytes.
 */
#include "FeedChunks.h"
#include "TMsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    devices::TMsReader reader(QStringLiteral("NONE"));
    feedChunks(input, reader, devices::TMsReader::kCardTextLimit);
    return 0;
}
