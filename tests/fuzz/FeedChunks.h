#pragma once

#include "SerialDevice.h"

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

// Hands the device the next chunk of the fuzzer's bytes, of a size the input also chooses, as a serial
// port would; stops the run when the device then holds more than `limit` bytes.
inline void feedChunk(FuzzedDataProvider &input, devices::SerialDevice &device, qsizetype limit)
{
    const auto size = input.ConsumeIntegralInRange<size_t>(1, 64);
    const std::string bytes = input.ConsumeBytesAsString(size);
    device.receive(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (device.pendingBytes() > limit) {
        std::fprintf(stderr, "pending %lld bytes, limit %lld\n", static_cast<long long>(device.pendingBytes()),
                     static_cast<long long>(limit));
        std::abort();
    }
}

inline void feedChunks(FuzzedDataProvider &input, devices::SerialDevice &device, qsizetype limit)
{
    while (input.remaining_bytes() > 0)
        feedChunk(input, device, limit);
}
