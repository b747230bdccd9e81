// The fuzz entry of the jobs' "*job" records, through the board file.
#include "board/model/tests/job_record_fuzz.h"

#include <strings.h>

#include <set>
#include <string>

#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/model/tests/board_file_fuzz.h"
#include "board/model/tests/support/board_text.h"
#include "board/model/tests/support/keeping_client.h"

namespace {

// Puts the fuzz bytes into a board text, runs the general board file check on it, then reads the
// same text into a fresh design. JobHolds judges each job alone; JobRecordFuzzOne compares names
// across the list.
bool JobHolds(const PCBJob& job) {
  if (job.type.Get() < 0 || job.type.Get() > 3) return false;
  // The negated range also refuses a NaN scale, for which both comparisons are false.
  if (!(job.translation.s >= 0.01 && job.translation.s <= 100.0)) return false;
  if (job.translation.m != 0 || job.translation.isf != 0) return false;
  if (job.GetPageCount() == 0) return false;
  std::set<int> numbers;
  int last = 0;
  for (int i = 0; i < job.GetPageCount(); ++i) {
    const PCBJobPage* page = job.GetPage(i);
    if (page->layers.empty() || page->number <= 0 || page->number < last) return false;
    // Numbers below the last one are already refused, so this catches equal neighbours: 3, 3
    // passes the order test and fails here.
    if (!numbers.insert(page->number).second) return false;
    if ((page->filter & 0x6400u) != 0 || (page->filter & 0x9000u) != 0x9000u) return false;
    last = page->number;
  }
  return true;
}

}  // namespace

int JobRecordFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  // The input continues the "*job" line itself, and its later lines may open further records. The
  // explicit size keeps zero bytes.
  const std::string board = "*Trazelon ASCII File Version 6.2 - Format 1.0\n*job " +
                            std::string(reinterpret_cast<const char*>(data), size) + "\n";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(board.data());
  if (int rc = BoardFileFuzzOne(bytes, board.size())) return rc;
  KeptBoardReports reports;
  PCBDesign design;
  ReadBoardText(&design, board);
  const PCBJobList& jobs = design.GetJobList();
  std::set<std::string> names;
  for (int i = 0; i < jobs.GetCount(); ++i) {
    const PCBJob& job = *jobs.GetAt(i);
    if (!JobHolds(job)) return 1;
    std::string name = job.GetName();
    // The cast matters because tolower is undefined for negative values other than EOF.
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (!names.insert(name).second) return 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  JobRecordFuzzOne(data, size);
  return 0;
}
#endif
