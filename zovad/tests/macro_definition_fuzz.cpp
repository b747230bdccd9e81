// The fuzz entry of the macro-definition parser (see the header).
#include "zovad/tests/macro_definition_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "zovad/app/viewer_host.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/macro_definitions.h"
#include "zovad/expression/macro_expansion.h"
#include "zovad/expression/text_helpers.h"

namespace {
namespace macro_definition_fuzz {

// Longer inputs are cut to this many bytes, not rejected.
constexpr std::size_t kMaxInput = 2000;

class CountingHost : public ViewerPlotHost {
 public:
  // Counts the box instead of showing it, so Check can tell whether a refusal was reported.
  int MessageBoxInfo(const char*, const char*, HWND) override {
    ++boxes;
    return 1;
  }
  int boxes = 0;
};

bool ProperName(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (!IsNameChar(*p)) return false;
  return true;
}

// Runs in two passes over the macro list of g_viewerContextSlot: parse and insert each line, then
// verify the list and expand one call per macro. Returns 1 at the first broken rule, so a context
// must already be in the slot.
int Check(const std::string& text, CountingHost& host) {
  std::size_t start = 0;
  int line = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string one = text.substr(start, end - start);
    // Steps past the newline. For "a\n" start becomes 2, equal to the size, so one last empty line
    // is parsed before the break below.
    start = end + 1;
    std::string message;
    MacroDefinition* m = nullptr;
    // The leading 1 lets a later line reuse a name already in the list.
    const int code = ParseMacroDef(1, "fuzz.prb", ++line, one.c_str(), &message, &m);
    if (code < -10 || code > 2) return 1;
    if ((code == 0 || code == 1) != (m != nullptr)) return 1;
    if (m && (!ProperName(m->name) || !m->definition || m->paramCount < 0)) return 1;
    if (code != 0 && code != 2 && message.empty()) return 1;
    if (m) MacroInsertSorted(m);
    if (end == text.size()) break;
  }
  const MacroDefinition* previous = nullptr;
  std::vector<std::string> calls;
  for (const MacroDefinition* m = g_viewerContextSlot->macros; m; m = m->next) {
    // Equality fails too: two names differing only in case may not both stay in the list.
    if (previous && strcasecmp(previous->name, m->name) >= 0) return 1;
    previous = m;
    std::string call = m->name;
    if (m->paramCount > 0) {
      call += "(";
      // Builds one argument per parameter: a macro X with two becomes "X(V(0),V(1))".
      for (int i = 0; i < m->paramCount; ++i) call += std::string(i ? "," : "") + "V(" + std::to_string(i) + ")";
      call += ")";
    }
    calls.push_back(call);
  }
  int count = 0, rows = 0;
  ListMacros(&count, &rows, 50);
  // By value, because ExpandMacros rewrites the text it is given.
  for (std::string call : calls) {
    const int boxesBefore = host.boxes;
    const int code = ExpandMacros(&call, 0);
    if (code > 0 || code < -5) return 1;
    // Only a trace reference that names no trace is refused without a box.
    if (code < 0 && code != -5 && host.boxes == boxesBefore) return 1;
  }
  return 0;
}

}  // namespace macro_definition_fuzz
}  // namespace

int MacroDefinitionFuzzOne(const std::uint8_t* data, std::size_t size) {
  macro_definition_fuzz::CountingHost host;
  SetPlotHost(&host);
  ViewerContext* saved = g_viewerContextSlot;
  ViewerContext* context = ViewerContextCreate();
  g_viewerContextSlot = context;
  std::string text(reinterpret_cast<const char*>(data), std::min(size, macro_definition_fuzz::kMaxInput));
  // Lines are parsed as C strings, so the text ends at the first NUL.
  text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
  const int broken = macro_definition_fuzz::Check(text, host);
  // Restored before the delete, so the slot never points to a destroyed context.
  g_viewerContextSlot = saved;
  ViewerContextDelete(context);
  SetPlotHost(nullptr);
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a crash, so a broken rule has to abort.
  if (MacroDefinitionFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
