#pragma once

#include "RunRecords.h"

namespace core {
class AppPaths;
}

// Fills the run's seller record from the seller file; without the file, from the installation's
// seller defaults.
void LoadSalerInfo(const core::AppPaths &paths, core::TSalerInfo &info);
