// The fuzz entry of the model text operations.
#include "schematic/library/tests/model_text_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "schematic/library/model_text.h"

namespace {

// Only the parameter texts are kept, in order, so comparing two results also catches a lost,
// doubled or moved parameter.
std::vector<std::string> Texts(const std::vector<ModelParameter>& parameters) {
  std::vector<std::string> out;
  for (const ModelParameter& p : parameters) out.push_back(p.text);
  return out;
}

}  // namespace

int ModelTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  kstv::testing::TestDir t;
  t.write("work/fuzz.lib", input);
  const std::string library = t.win("work/fuzz.lib");
  const std::string copy = t.win("work/copy.lib");

  // The statement lines, and whether every line fits the line buffer.
  std::vector<int> statements;
  bool shortLines = true;
  int number = 0;
  for (std::size_t at = 0; at < input.size();) {
    // A last line without a newline ends at the input's size; the step past it then ends the loop.
    std::size_t nl = input.find('\n', at);
    if (nl == std::string::npos) nl = input.size();
    ++number;
    if (nl - at > 1000) shortLines = false;
    // Only a statement in the first column counts, in any case; line numbers start at 1, as the
    // loader expects.
    if (strncasecmp(input.c_str() + at, ".model", 6) == 0 || strncasecmp(input.c_str() + at, ".subckt", 7) == 0)
      statements.push_back(number);
    at = nl + 1;
  }

  int broken = 0;
  for (std::size_t k = 0; k < statements.size() && k < 8 && !broken; ++k) {
    const int line = statements[k];
    ModelDefinition loaded;
    const int rc = LoadModelDefinition(library.c_str(), line, nullptr, &loaded);
    // A too large definition still comes back with a text and a range, so both are checked before
    // it is passed over.
    if (rc != 0 && rc != kMsgModelTooLarge) return 1;
    if (loaded.text.size() > static_cast<std::size_t>(kModelTextLimit)) return 1;
    if (loaded.firstLine > line || loaded.lastLine < line) return 1;
    if (rc != 0 || !shortLines) continue;
    const std::string joined = JoinModelText(loaded.text, loaded.reformatted);

    // Saved in place into a copy, the definition starts where it started.
    t.write("work/copy.lib", input);
    // The copy is rewritten from the input for each statement, so line numbers taken from the
    // input still hold here.
    if (ReplaceModelLines(copy.c_str(), loaded.firstLine, loaded.lastLine, joined) != 0) return 1;
    int statement = 0;
    int n = 0;
    for (std::size_t at = 0; at < joined.size() && statement == 0;) {
      const std::size_t nl = joined.find('\n', at);
      ++n;
      if (joined[at] == '.') statement = n;
      at = nl + 1;
    }
    if (statement == 0) return 1;
    ModelDefinition again;
    const int rc2 = LoadModelDefinition(copy.c_str(), loaded.firstLine + statement - 1, nullptr, &again);
    // A text cut at the limit may lack parameters, so it is not compared.
    if (rc2 == kMsgModelTooLarge) continue;
    if (rc2 != 0 || again.isModel != loaded.isModel) return 1;
    if (Texts(ModelParameters(again.text)) != Texts(ModelParameters(joined))) broken = 1;
  }
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports a crash, not a return value, so a broken promise has to abort.
  if (ModelTextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
