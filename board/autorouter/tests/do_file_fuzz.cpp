// The fuzz entry of the do-file merge and check.
#include "board/autorouter/tests/do_file_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/model/autorouter_rule.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"

namespace do_file_fuzz {

// Cuts text after each newline and gives an unfinished last line its newline, so "a\nb" becomes
// "a\n" and "b\n" and compares equal to merge output, which ends every line. Empty text gives no
// lines, and back() is never called on an empty string because at is below the size.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, next - at);
    if (line.back() != '\n') line += '\n';
    lines.push_back(line);
    at = next;
  }
  return lines;
}

// Matches by prefix, so a line such as "quitter" also counts as managed and is left out of the
// order check.
bool Managed(const std::string& line) {
  for (const char* word : {"testpoint", "miter", "spread", "quit"})
    if (strncasecmp(line.c_str(), word, std::strlen(word)) == 0) return true;
  return strncasecmp(line.c_str(), "write ", 6) == 0 && line.find("routes") != std::string::npos;
}

std::unique_ptr<PCBRule> Rule(int param, double value) {
  return std::make_unique<PCBRule>(PCB_RULE_DOFILEEND, PCB_RULE_DFM, param, "", "", "", "", value, 0.0);
}

}  // namespace do_file_fuzz

int DoFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  PCBDesign design("C:\\fuzz\\board.tza");
  PCBNetRules& rules = design.GetNetRules();
  rules.AddRule(do_file_fuzz::Rule(PCB_RULE_ADD_TEST_POINT, 0));
  rules.AddRule(do_file_fuzz::Rule(PCB_RULE_MITER, 0));
  rules.AddRule(do_file_fuzz::Rule(PCB_RULE_SPREAD_TRACES, 0.01));
  std::string once;
  rules.MergeDoFileText(text, &once);
  if (!once.empty() && once.back() != '\n') return 1;
  // The user's own lines come out in their order.
  const std::vector<std::string> in = do_file_fuzz::Lines(text);
  const std::vector<std::string> out = do_file_fuzz::Lines(once);
  std::size_t j = 0;
  // j only moves forward, so out must hold the user's lines as a subsequence: for a, b, a the
  // merge must give two a lines with b between them.
  for (const std::string& line : in) {
    if (do_file_fuzz::Managed(line)) continue;
    while (j < out.size() && out[j] != line) ++j;
    if (j == out.size()) return 1;
    ++j;
  }
  // With one route-writing line at most, a second merge finds everything
  // in place (with more, the first is the one that moves, each time).
  int routeLines = 0;
  for (const std::string& line : in)
    routeLines += strncasecmp(line.c_str(), "write ", 6) == 0 && line.find("routes") != std::string::npos;
  std::string twice;
  rules.MergeDoFileText(once, &twice);
  if (routeLines <= 1 && twice != once) return 1;
  // The search runs in the raw text, not in the split lines, because a last line without a newline
  // is listed without one.
  for (const std::string& line : PCBNetRules::FindRuleCommandLines(text))
    if (text.find(line) == std::string::npos) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The abort turns a broken property into a crash, which libFuzzer records with its input.
  if (DoFileFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
