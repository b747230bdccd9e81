// The fuzz entry of the "*netrules" reader.
#include "board/model/tests/netrules_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "board/model/net_rules.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace netrules_fuzz {

// Checks that net rules written out read back to the same text. Lines are stepped over until one
// starts with "*netrules"; the rule set then gets the file itself and returns the line at which
// the loop resumes, or null to end it. Each writing is preceded by the bounds test, and each later
// rule set is filled from the text written before it.
void ReadAll(const std::string& path, int size, PCBNetRules* rules) {
  CManagedFile file(CPathName(path.c_str()), "rb");
  std::string buffer(static_cast<std::size_t>(size), '\0');
  char* line = buffer.data();
  int code = 0;
  char* at = file.ReadLine(line, size, &code);
  while (at != nullptr) {
    char first[16];
    int position = 0;
    if (GetToken(first, sizeof first, at, &position) != 9 || strcasecmp(first, "*netrules") != 0) {
      // A skipped line has to be replaced before the loop goes on, or the same line would be
      // tested forever.
      at = file.ReadLine(line, size, &code);
      continue;
    }
    int status = 0;
    at = rules->ReadBoardRecord(nullptr, &file, at, size, &status);
  }
}

bool Bounded(const PCBNetRules& rules) {
  if (rules.GetViaPadstack() != nullptr) {
    const std::string via = rules.GetViaPadstack();
    if (via.empty() || via.size() > 99 || via == "-" || via.find_first_of(" \t\r\n") != std::string::npos) return false;
  }
  for (const auto& netClass : rules.NetClasses()) {
    const std::string& name = netClass->GetName();
    if (name.empty() || name.size() > 99 || name.find_first_of(" \t\r\n") != std::string::npos) return false;
    const auto& nets = netClass->NetNames();
    for (std::size_t i = 0; i < nets.size(); ++i) {
      if (nets[i].empty() || nets[i].size() > 99) return false;
      // Neighbours must ascend strictly without regard to case, so GND followed by gnd compares as
      // 0 and is rejected as a duplicate.
      if (i > 0 && strcasecmp(nets[i - 1].c_str(), nets[i].c_str()) >= 0) return false;
    }
  }
  return true;
}

bool Write(const PCBNetRules& rules, const kstv::testing::TestDir& dir, const std::string& name, std::string* text) {
  if (!Bounded(rules)) return false;
  {
    CManagedFile out(CPathName(dir.win(name).c_str()), "wb");
    if (rules.WriteBoardRecord(&out) != 0) return false;
    // Closed here and the result tested, so that the text read back below is the finished file.
    if (out.Close() != 0) return false;
  }
  *text = dir.read(name);
  return true;
}

}  // namespace netrules_fuzz

int NetRulesFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace netrules_fuzz;
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("work/in.tza", std::string(reinterpret_cast<const char*>(data), size));
  PCBNetRules first(nullptr), second(nullptr), third(nullptr);
  ReadAll(t.win("work/in.tza"), 256, &first);
  std::string one, two, three;
  if (!Write(first, t, "work/one.tza", &one)) return 1;
  ReadAll(t.win("work/one.tza"), 4096, &second);
  if (!Write(second, t, "work/two.tza", &two)) return 1;
  ReadAll(t.win("work/two.tza"), 4096, &third);
  if (!Write(third, t, "work/three.tza", &three)) return 1;
  // The counts catch a class or rule that is held but not written: it would be lost on the next
  // reading while both texts stayed equal.
  if (second.Rules().size() != third.Rules().size() || second.NetClasses().size() != third.NetClasses().size())
    return 1;
  // The first text is left out, so the first reading back may still change the form.
  return two == three ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (NetRulesFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
