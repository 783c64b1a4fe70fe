#pragma once

#include "BackupError.h"

#include <functional>

// What the operator would read after "백업 실패 : " when step fails; empty when it succeeds.
inline QString backupError(const std::function<void()> &step)
{
    try {
        step();
    } catch (const maintenance::BackupError &e) {
        return e.message();
    }
    return {};
}
