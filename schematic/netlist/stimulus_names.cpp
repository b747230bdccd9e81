// Stimulus names of a stimulus library.
#include "schematic/netlist/stimulus_names.h"

#include <strings.h>

#include <cstring>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/textops.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')'; }

// The next word of *text: separators skipped, double quotes group and are
// removed. Empty at the end.
std::string NextWord(const char** text) {
  const char* p = *text;
  while (*p && IsSeparator(*p)) ++p;
  std::string word;
  bool quoted = false;
  for (; *p; ++p) {
    // Quotes may open and close inside a word: "a b"c gives the single word a bc. An unclosed
    // quote runs to the end of the text, separators included.
    if (*p == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && IsSeparator(*p)) break;
    word += *p;
  }
  *text = p;
  return word;
}

}  // namespace

int ListStimuliInFile(const char* path, const char*, const char* pattern, std::vector<std::string>* names) {
  if (!path || !*path || !PathIsFile(path)) return -1;
  CManagedFile file{CPathName(path), "rb"};
  if (file.m_state == MF_STATE_FAILED) return -1;
  char line[1024];
  int code = 0;
  while (file.ReadLine(line, sizeof line, &code, true)) {
    const char* rest = line;
    if (strcasecmp(NextWord(&rest).c_str(), ".stimulus") != 0) continue;
    // rest now stands just past the keyword, so this second call yields the name: of .STIMULUS CLK
    // DIGITAL it takes CLK and leaves the remainder unread.
    const std::string name = NextWord(&rest);
    if (name.empty() || !WildcardMatch(pattern ? pattern : "*", name.c_str())) continue;
    bool present = false;
    // Names the caller already had in the list count as duplicates too, and the spelling that came
    // first is kept.
    for (const std::string& known : *names) present = present || strcasecmp(known.c_str(), name.c_str()) == 0;
    if (!present) names->push_back(name);
  }
  file.Close();
  return code;
}
