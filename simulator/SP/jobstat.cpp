// Job start and job statistics.
#include "simulator/SP/jobstat.h"

#include "simulator/SP/main.h"
#include "simulator/SP/miscroot.h"
#include "simulator/SP/simenv.h"
#include "simulator/SPLIB/memory.h"
#include "simulator/SPLIB/stmisc.h"
#include "simulator/SP1/sp1.h"

void PrintJobStatistics(int full) {
  if (!ListingIsOpen()) return;
  // The s option asks for reproducible output: the figures are written as 0.
  const bool zero = g_runOptions.s;
  double jobTime = (zero || !g_job) ? 0.0 : ElapsedSeconds(g_job->jobStartSeconds);
  long peak = zero ? 0L : static_cast<long>(MemGetStats().peakBytes);
  if (g_job && g_job->fixedTitle) {
    OutPageTitle("JOB STATISTICS SUMMARY");
    ToOutFile("\n          %-18s %11s\n", "TOTAL JOB TIME", NumToText(jobTime, 1, 2));
    ToOutFile("\n                  MEMUSE     %11ld\n", peak);
    return;
  }
  if (full == 1) OutPageTitle("JOB STATISTICS SUMMARY");
  ToOutFile("\n          %-18s %11s\n", "TOTAL JOB TIME", NumToText(jobTime, 1, 2));
}

