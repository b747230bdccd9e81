// The fuzz entries of the change-file readers (see layout_change_fuzz.h).
// With KSTV_LIBFUZZER one of them is libFuzzer's entry, chosen by
// KSTV_CHANGE_FORMAT: build/bin/schematic_pads_change_fuzz
// schematic/flow/tests/pads_change_corpus, and so on for cadstar, tango and
// scicards.
#include "schematic/flow/tests/layout_change_fuzz.h"

#include <cstdlib>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tests/occurrence_fixtures.h"
#include "schematic/design/viewer_records.h"
#include "schematic/flow/back_annotator.h"

namespace {

// Answers 1 when the job breaks a rule checked below, otherwise 0; inputs above 65536 bytes are
// passed over as 0.
int RunOne(const char* format, const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir dir;
  dir.write("work/d.sch", "x\n");
  // Two gates of U1 and one resistor give renames and swaps something to match.
  dir.write("work/d.xrf", "1;10;\tU1:A\t7400\tDIP14\n1;11;\tU1:B\t7400\tDIP14\n1;12;\tR1:\tRES\t\n");
  dir.write("work/change.eco", std::string(reinterpret_cast<const char*>(data), size));
  DualGatePackages packages;
  SchToolRecordingClient client("d.sch");
  CSchematic design;
  design.file = new CManagedFile(CPathName(dir.win("work/d.sch").c_str()), "r");
  design.pinResolver = &packages;
  design.diagRecord = &client;
  int result = 0;
  {
    // The inner scope ends the job, then its input, before the results are judged.
    CManagedFile input(CPathName(dir.win("work/change.eco").c_str()), "rt");
    CBackAnnotation job(&design, &input, format, nullptr);
    int fully = -1;
    result = job.Run(&fully);
    // Starting from -1, a Run that leaves the flag unset fails as well: -1 is none of the codes
    // accepted below.
    if (fully != 0) result = -1;
  }
  // The design lets go of the client before either is destroyed; the records stay for the loop
  // below.
  design.diagRecord = nullptr;
  int broken = result != 0 && result != 2001 && result != 2002 && result != 2005 ? 1 : 0;
  // A fault of the file is an item that opens the file at its line.
  bool fault = false;
  for (const std::string& r : client.records)
    if (SchToolRecordField(r, "EXT").find(" goto ") != std::string::npos) fault = true;
  // A reported fault demands 2002 and no occurrence targets, so 2001 beside a goto item counts as
  // broken.
  if (fault && (result != 2002 || design.targets->GetCount() != 0)) broken = 1;
  return broken;
}

}  // namespace

int PadsChangeFuzzOne(const std::uint8_t* data, std::size_t size) { return RunOne("PADS", data, size); }
int CadstarChangeFuzzOne(const std::uint8_t* data, std::size_t size) { return RunOne("CADSTAR", data, size); }
int TangoChangeFuzzOne(const std::uint8_t* data, std::size_t size) { return RunOne("TANGO", data, size); }
int ScicardsChangeFuzzOne(const std::uint8_t* data, std::size_t size) { return RunOne("SCICARDS", data, size); }

#ifdef KSTV_LIBFUZZER
#define KSTV_CHANGE_ENTRY_(format) format##ChangeFuzzOne
// The extra level expands KSTV_CHANGE_FORMAT before ## pastes it: Tango becomes
// TangoChangeFuzzOne.
#define KSTV_CHANGE_ENTRY(format) KSTV_CHANGE_ENTRY_(format)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer takes a crash as the finding, so a broken rule has to abort.
  if (KSTV_CHANGE_ENTRY(KSTV_CHANGE_FORMAT)(data, size) != 0) std::abort();
  return 0;
}
#endif
