// The fuzz entry of the trace language (see the header).
#include "zovad/tests/expression_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "zovad/expression/function_table.h"
#include "zovad/tests/trace_fixture.h"

namespace {

// Inputs longer than this are cut: the splits try every cut of a text, and
// a trace text longer than a few hundred characters says nothing new.
constexpr std::size_t kMaxInput = 512;

// A host whose message boxes are answered at once.
class QuietHost : public ViewerPlotHost {
 public:
  int MessageBoxInfo(const char*, const char*, HWND) override { return 1; }
};

std::vector<tracetest::HandSection> Sections() {
  std::vector<tracetest::HandSection> sections(3);
  for (int k = 0; k < 3; ++k) {
    tracetest::HandSection& s = sections[k];
    s.x = {0, 1e-3, 2e-3, 4e-3};
    s.columns.push_back({{"V(out)", "out"}, {0, 1, -2, 1e31}, {}});
    s.columns.push_back({{"I(R1)"}, {1e-3, 0, -1e-3, 2e-3}, {}});
    if (k < 2) s.columns.push_back({{"V(in)"}, {1, 1, 1, 1}, {}});
    if (k == 2) s.columns.push_back({{"V(x)"}, {3, 2, 1, 0}, {}});
  }
  sections[2].x = {0, 3e-3};
  for (tracetest::HandColumn& c : sections[2].columns) c.re.resize(2);
  return sections;
}

// The promises of one code list over a table of columns.
bool CodeKept(const PlotTrace& t, int columns) {
  for (int k = 0; k < t.codeListCount; ++k) {
    std::vector<std::int32_t> code;
    for (const std::int32_t* w = t.codeLists[k]; code.size() < 100000; ++w) {
      code.push_back(*w);
      if (*w == kCodeEnd) break;
    }
    if (code.empty() || code.back() != kCodeEnd || CodeStackDepth(code) > kEvalStackSize) return false;
    for (std::size_t i = 0; i + 1 < code.size(); ++i) {
      const std::int32_t w = code[i];
      if (w == kOpSectionGroup) return false;  // groups are expanded into the lists
      if (w == kOpConstant && (code[i + 1] < 0 || code[i + 1] >= t.constCount)) return false;
      if (w == kOpConstant || w == kOpTemporary) ++i;
      else if (w >= columns) return false;
    }
  }
  return true;
}

}  // namespace

int TraceExpressionFuzzOne(const std::uint8_t* data, std::size_t size) {
  static QuietHost host;
  static tracetest::HandDocument hand(Sections(), 1, {0, 1e-3, 2e-3, 3e-3, 4e-3});
  SetPlotHost(&host);
  const std::string text(reinterpret_cast<const char*>(data), std::min(size, kMaxInput));
  int broken = 0;
  {
    tracetest::TracePlot plot(hand.doc);
    std::vector<PlotTrace*> made(static_cast<std::size_t>(MaxTracesPerAxis()));
    int count = -1;
    const int result = TraceExprParse(&count, made.data(), nullptr, nullptr, text.c_str(), 0, 1, 1);
    if ((result == 0 && count != 0) || (result == 1 && count < 1) || result < 0 || result > 1) broken = 1;
    for (int i = 0; i < count && i < static_cast<int>(made.size()); ++i) {
      PlotTrace* t = made[i];
      if (!CodeKept(*t, static_cast<int>(hand.doc.analogTable.size()))) broken = 1;
      // Values are computed for every trace that compiled; a refusal is
      // allowed only where the code itself is malformed, which is checked above.
      if (!TraceComputeValues(t, nullptr, 0, 1) || t->pointCount != hand.doc.mergedX.Count()) broken = 1;
      TraceFree(t);
    }
  }
  SetPlotHost(nullptr);
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (TraceExpressionFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
