// operationOptions: what a copy, move, archive or restore takes along
// besides the selected files.
#pragma once

#include "orvath/enums/workspace_enums.h"

struct operationOptions {
  DME_localizeEnum localize{DME_localizeEnum::IncludeLocal};
  int includeCheckpoints = 0;  // non-zero: the checkpoints of each selected design
  int includeOutputFiles = 0;  // non-zero: the output files of each selected design
};
