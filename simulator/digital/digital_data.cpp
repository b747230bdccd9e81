// Shared records of the digital simulator: word helpers, tick conversions,
// strengths and the current run status.
#include "simulator/digital/digital_data.h"

#include <cmath>

#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"

namespace {
// The job's run status; DigRunStatusReset makes it current and clears it.
DigRunStatus gRunStatusBlock{0.0, 0, 4.0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0};
}  // namespace

DigRunStatus* gDigRun = &gRunStatusBlock;

DigRunStatus* DigJobRunStatusBlock() { return &gRunStatusBlock; }

double DigSecondsToTicks(double seconds) { return std::floor(seconds * gOptions.digfreq + 0.5); }

double DigTicksToSeconds(double ticks) { return ticks / gOptions.digfreq; }

const char kDigStateChars[7] = "01XRFZ";

char DigStateChar(DigState s) {
  if (DigIsZ(s)) return 'Z';
  const std::uint32_t level = DigLevel(s);
  return level <= kDigLevelF ? kDigStateChars[level] : '?';
}

int DigStrengthOf(double resistance) { return DigStrengthLevel(resistance); }

int DigOverdriveMargin() {
  const int margin = kDigStrengthMax - DigStrengthOf(gOptions.digdrvf * gOptions.digovrdrv);
  // A margin of 0 would let equal strengths override each other.
  return margin < 1 ? 1 : margin;
}

const char* DigSwitchStateName(int state) {
  switch (state) {
    case kDigSwitchOpen: return "OPEN";
    case kDigSwitchClosed: return "CLOSED";
    case kDigSwitchOpening: return "OPENING";
    case kDigSwitchClosing: return "CLOSING";
    default: return "BAD_SWITCH_STATE";
  }
}

double DigDriveTpwrt(const DigDriveRecord* r) {
  if (!r || !r->model || r->model->cellCount <= kUioTPWRT) return kDigTimeMax;
  return r->model->cells[kUioTPWRT].value;
}
