// The fuzz entry of the "@rule" reader.
#include "board/model/tests/rule_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace rule_fuzz {

using Rules = std::vector<std::unique_ptr<PCBRule>>;

// The line ReadRecord hands back is examined next without another ReadLine, so a record that
// directly follows another is not skipped. A null line ends the loop.
void ReadAll(const std::string& path, int size, Rules* rules) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    // The rule set's reader hands the rule reader only lines that begin
    // with the word "@rule".
    char first[100];
    int position = 0;
    // The token must be exactly five characters long and match in any letter case: "@RULE" passes,
    // "@rules" does not.
    if (GetToken(first, sizeof first, at, &position) != 5 || strcasecmp(first, "@rule") != 0) {
      at = file.ReadLine(line, size, &code);
      continue;
    }
    auto rule = std::make_unique<PCBRule>();
    int status = 0;
    at = rule->ReadRecord(nullptr, &file, at, size, &status);
    // A rule with a nonzero status is freed at the end of this pass, and reading goes on from the
    // line returned.
    if (status == 0) rules->push_back(std::move(rule));
  }
}

// Checks a rule and, through its children, the whole tree below it. The root is depth 0, so depth
// 1000 passes and 1001 fails, which ends the recursion.
bool Bounded(const PCBRule& rule, int depth) {
  if (depth > 1000) return false;
  // Blanks and line ends are refused because they would split a name into several tokens when the
  // writing is read back. An empty text passes.
  for (const std::string* text : {&rule.name, &rule.name2, &rule.padstack, &rule.layer})
    if (text->size() > 99 || text->find_first_of(" \t\r\n") != std::string::npos || *text == "-") return false;
  if (rule.param == nullptr || rule.ParamId() < 0 || rule.ParamId() > 72) return false;
  char small[16];
  // A 16-byte buffer tests truncation: 15 characters and the terminator must fit.
  rule.FormatStatement(small, sizeof small, 0);
  if (std::string(small).size() > 15) return false;
  for (int i = 0; i < rule.ChildCount(); ++i)
    if (!Bounded(*rule.ChildAt(i), depth + 1)) return false;
  return true;
}

bool Write(const Rules& rules, const kstv::testing::TestDir& dir, const std::string& name, std::string* text) {
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    for (const auto& rule : rules) {
      if (!Bounded(*rule, 0)) return false;
      if (rule->WriteRecord(&out) != 0) return false;
    }
    // Closing here lets a failure at close count, and the file is finished before it is read
    // below.
    if (out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace rule_fuzz

int RuleFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace rule_fuzz;
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  Rules first, second, third;
  ReadAll(t.win("work/in.tza"), 256, &first);
  std::string one, two, three;
  if (!Write(first, t, "work/one.tza", &one)) return 1;
  ReadAll(t.win("work/one.tza"), 4096, &second);
  if (!Write(second, t, "work/two.tza", &two)) return 1;
  ReadAll(t.win("work/two.tza"), 4096, &third);
  if (!Write(third, t, "work/three.tza", &three)) return 1;
  // The first writing is only input for the second read and is not compared itself, so rules may
  // change or drop out on that pass. From the second on, both count and text must hold.
  if (second.size() != third.size()) return 1;
  return two == three ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (RuleFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
