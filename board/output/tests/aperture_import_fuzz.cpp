// The fuzz entry of the aperture definition file's import.
#include "board/output/tests/aperture_import_fuzz.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/apertures.h"
#include "board/output/tests/support/output_doubles.h"

namespace {

// Two NaNs count as equal, since plain == would report a field read as NaN in both imports as
// changed.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Sizes and angle go through the overload above; D code, usage and shape must match exactly.
bool Same(const PCBAperture& a, const PCBAperture& b) {
  return a.GetDCode() == b.GetDCode() && a.GetUsage() == b.GetUsage() && a.GetShape() == b.GetShape() &&
         Same(a.GetWidth(), b.GetWidth()) && Same(a.GetHeight(), b.GetHeight()) && Same(a.GetAngle(), b.GetAngle());
}

}  // namespace

int ApertureImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  // Longer inputs pass unchecked; exactly 65536 bytes are still imported.
  if (size > 65536) return 0;
  KeptTexts kept;
  ScratchFile whole(data, size);
  if (whole.path().empty()) return 1;
  PCBApertureList full;
  // Malformed bytes are no excuse for a non-zero result here: the import has to return 0 for
  // whatever it is fed.
  if (full.Import(whole.path().c_str()) != 0) return 1;
  for (int i = 0; i < full.GetCount(); ++i) {
    const std::int32_t dCode = full.GetAt(i)->GetDCode();
    // The i > 0 test keeps GetAt from being asked for index -1. Codes 10, 11, 11 fail at i = 2, so
    // duplicates are refused as well as descents.
    if (dCode == 0 || (i > 0 && dCode <= full.GetAt(i - 1)->GetDCode())) return 1;
  }
  // A record cut short ends the import where it stands.
  return CheckImportCut(
      data, size, full, "*aperture flashed round 0.01\n",
      [](const PCBApertureList& table, const PCBAperture& entry) { return table.FindByDCode(entry.GetDCode()); },
      [](const PCBAperture& a, const PCBAperture& b) { return Same(a, b); });
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports a finding when the process dies, not through a returned 1, hence the abort.
  if (ApertureImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
