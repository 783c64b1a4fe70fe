#include "FeedChunks.h"
#include "TTP3800.h"

using core::Currency;

namespace {

QString text(FuzzedDataProvider &input, size_t maxLength)
{
    const std::string s = input.ConsumeRandomLengthString(maxLength);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Replies of the terminal in any order and shape, with the host's writes between them: a reply asking
// for the history line then prints whatever the last write stored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    devices::TTP3800 terminal(QStringLiteral("NONE"));
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeIntegralInRange<int>(0, 7) == 0) {
            terminal.setNotice(text(input, 40));
            terminal.WriteCard(text(input, 10), text(input, 30), input.ConsumeIntegral<int>(), text(input, 6),
                               text(input, 4), Currency::fromRaw(input.ConsumeIntegral<qint32>()),
                               Currency::fromRaw(input.ConsumeIntegral<qint32>()),
                               Currency::fromRaw(input.ConsumeIntegral<qint64>() / 1024));
            continue;
        }
        feedChunk(input, terminal, devices::TTP3800::kReplyLimit + 1); // a whole reply and its check byte
    }
    return 0;
}
