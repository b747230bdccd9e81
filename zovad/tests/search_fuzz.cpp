// The fuzz entry of the search language (see the header).
#include "zovad/tests/search_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "zovad/app/viewer_host.h"
#include "zovad/expression/search_command.h"

namespace {
namespace search_fuzz {

// Longer inputs are cut: a command longer than this says nothing new.
constexpr std::size_t kMaxInput = 400;

class QuietHost : public ViewerPlotHost {
 public:
  // Answers every message with 1 (IDOK) and shows nothing, so a refused command cannot halt the
  // run.
  int MessageBoxInfo(const char*, const char*, HWND) override { return 1; }
};

struct FuzzTrace {
  // Both vectors need the same length: the point count is taken from x alone and used for y too.
  std::vector<double> x, y;
};

std::vector<FuzzTrace> Traces() {
  // 1e31 marks a missing value, once in y and once in x. The last trace has no points at all.
  return {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 2, 1e31, 3, 3, 1, -1, 4, 0}},
      {{0, 1e-3, 2e-3, 3e-3, 4e-3}, {0, 1, 1, 1, 0}},
      {{5, 4, 3, 2, 1e31, 0}, {1, -1, 2, -2, 0, 1}},
      {{1}, {2}},
      {{}, {}},
  };
}

bool Kept(int result, int consumed, std::size_t length, int index, double x, double y, int n) {
  if (result < 0 || result > 2) return false;
  // The sign is tested first because a negative count cast to size_t would become huge.
  if (consumed < 0 || static_cast<std::size_t>(consumed) > length) return false;
  if (result != kSearchFound) return true;
  // A NaN coordinate fails as well, since its comparison with 1e31 is false.
  return index >= 0 && index < n && x < 1e31 && y < 1e31;
}

}  // namespace search_fuzz
}  // namespace

int SearchCommandFuzzOne(const std::uint8_t* data, std::size_t size) {
  static search_fuzz::QuietHost host;
  static const std::vector<search_fuzz::FuzzTrace> traces = search_fuzz::Traces();
  SetPlotHost(&host);
  const std::string input(reinterpret_cast<const char*>(data), std::min(size, search_fuzz::kMaxInput));
  int broken = 0;
  for (const search_fuzz::FuzzTrace& t : traces) {
    const int n = static_cast<int>(t.x.size());
    // On the empty trace these become -1, 0, 0, -1, so a start of 0 can also lie outside the
    // trace.
    for (int start : {-1, 0, n / 2, n - 1}) {
      for (double high : {0.0, 2.5}) {
        // The run rewrites the text it is given, so each combination starts from a fresh copy. The
        // consumed count is then held against the rewritten text's length.
        std::string text = input;
        SearchRequest request;
        request.startIndex = start;
        request.windowHigh = high;
        double x = start >= 0 && start < n ? t.x[start] : 1e31;
        double y = start >= 0 && start < n ? t.y[start] : 1e31;
        int index = 0, consumed = 0;
        const int result = SearchCommandRun(&text, t.x.data(), t.y.data(), n, request, &x, &y, &index, &consumed);
        if (!search_fuzz::Kept(result, consumed, text.size(), index, x, y, n)) broken = 1;
      }
    }
  }
  // The host is unset again so that later code does not keep using the quiet one.
  SetPlotHost(nullptr);
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Aborting is what makes libFuzzer report the input as a crash and save it.
  if (SearchCommandFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
