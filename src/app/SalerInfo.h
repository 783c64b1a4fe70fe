#pragma once

#include "RunRecords.h"

class AppPaths;

// Fills the run's seller record from the seller file; without the file, from the installation's
// seller defaults.
void LoadSalerInfo(const AppPaths &paths, TSalerInfo &info);
