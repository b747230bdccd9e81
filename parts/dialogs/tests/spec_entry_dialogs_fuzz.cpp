// The fuzz entry of the spec entry dialogs.
#include "parts/dialogs/tests/spec_entry_dialogs_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "parts/dialogs/spec_entry_dialogs.h"
#include "parts/model/device.h"
#include "platform/testing/fuzz_corpus.h"
#include "plot/commands/command_file.h"

namespace {
namespace spec_entry_dialogs_fuzz {

// Stands in for a real part behind both dialogs. The device base wants editSpec and extract
// overridden; neither does any work here, because the dialogs are driven directly.
class fuzzPart : public device {
 public:
  explicit fuzzPart(int polarityCode) : device("FUZZ") {
    kind = kKindDiode;
    polarity = polarityCode;
  }
  int editSpec(int) override { return 2; }
  int extract() override { return 0; }
};

// What stays of the source after a dialog ran.
std::string unreadLines(CIpcTextSource* source) {
  std::string out;
  char line[kCommandLineRoom];
  while (g_playback.active == source && source->ReadLine(line, sizeof line)) out += std::string(line) + "\n";
  return out;
}

}  // namespace spec_entry_dialogs_fuzz
}  // namespace

int SpecEntryDialogsFuzzOne(const std::uint8_t* data, std::size_t size) {
  using spec_entry_dialogs_fuzz::fuzzPart;
  // A received text ends at its first NUL.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  fuzzPart part(-1);
  std::vector<specValue> rows = {{"TRR", 1e-8, 0, 1, 0}, {"IRM", -1, 0, 5, 1}};
  specCurve table{"RR", "Reverse Recovery", 2, "", "", {}, {}, 0, 0, 0, 0, 0, 2, rows.data(), 0};
  specCurve curve{"IF", "Forward Current", 1, "Vfwd", "Ifwd", {1, 2}, {3, 4}, 2, 0, 10, 0, 10, 0, nullptr, 0};

  auto source = std::make_unique<CIpcTextSource>(text.c_str());
  // A second source over the same text gives the reference: what the dialogs left in the first
  // must equal all that this one yields.
  CIpcTextSource untouched(text.c_str());
  g_playback.active = source.get();
  specTableDialog tableDialog(table, &part);
  if (tableDialog.DoModal(nullptr) != 0) return 1;
  SpecCurveDialog curveDialog(curve, &part);
  if (curveDialog.DoModal(nullptr) != 0) return 2;
  const std::string left = spec_entry_dialogs_fuzz::unreadLines(source.get());
  g_playback.active = &untouched;
  const std::string whole = spec_entry_dialogs_fuzz::unreadLines(&untouched);
  g_playback.active = nullptr;
  if (left != whole) return 3;
  if (rows[0].value != 1e-8 || rows[1].value != -1 || curve.x != std::vector<double>{1, 2}) return 4;

  // Every line typed into a row: the row stays within its limits (after
  // the P-type part's negation) or keeps what it had.
  const specLimits limits[2] = {{0, 1}, {-5, 0}};
  int row = 0;
  for (const std::string& line : kstv::testing::FuzzInputValues(data, size)) {
    const double before = rows[static_cast<std::size_t>(row)].value;
    const double after = tableDialog.takeRow(row, line.c_str());
    // A NaN would fail here too, since it compares unequal even to itself.
    if (after != rows[static_cast<std::size_t>(row)].value) return 5;
    if (after != before && !limits[row].holds(after)) return 6;
    row = 1 - row;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer takes a crash as a finding, so each nonzero code has to become an abort.
  if (SpecEntryDialogsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
