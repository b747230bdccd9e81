// The readers of a routed board's package pin counts and signal names. Lines come through
// the managed file (line ends cut, empty lines passed over); words are
// split at blanks and tabs unless a reader says otherwise, and keywords
// compare without regard to case.
#include "schematic/signal_integrity/layout_package_pins.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/signal_integrity/line_words.h"

namespace {

constexpr int kLineSize = 2048;

// A number word; 0 for one that is not a number.
int Number(const std::vector<std::string>& words, size_t index) {
  return index < words.size() ? std::atoi(words[index].c_str()) : 0;
}

// The lines of a file with one line of look-back, so that a section's end
// line can be left for the next section.
class LineSource {
 public:
  explicit LineSource(CManagedFile* file) : m_file(file) {}
  // The next line, null at the end.
  const char* Next() {
    if (m_kept) {
      m_kept = false;
      return m_line;
    }
    return m_file->ReadLine(m_line, sizeof m_line);
  }
  void KeepLast() { m_kept = true; }

 private:
  CManagedFile* m_file;
  char m_line[kLineSize];
  bool m_kept = false;
};

// ---- PADS ASCII ----

struct NamedCount {
  std::string name;
  int pins;
};

const NamedCount* FindNamed(const std::vector<NamedCount>& list, const std::string& name) {
  for (const NamedCount& entry : list)
    if (SameWord(entry.name, name.c_str())) return &entry;
  return nullptr;
}

class PadsReader {
 public:
  PadsReader(CManagedFile* file, std::vector<CLayoutPinCount>* out) : m_lines(file), m_out(out) {}

  int Read() {
    while (const char* line = NextLine()) {
      const std::vector<std::string> words = LineWords(line, " \t");
      bool ok = true;
      if (SameWord(words[0], "*PARTDECAL*")) ok = ReadDecals();
      else if (SameWord(words[0], "*PARTTYPE*")) ok = ReadPartTypes();
      else if (SameWord(words[0], "*PART*")) ok = ReadParts();
      if (!ok) return 1;
    }
    return 0;
  }

 private:
  // The next line that is neither blank nor a "*REMARK*" line.
  const char* NextLine() {
    while (const char* line = m_lines.Next()) {
      const std::vector<std::string> words = LineWords(line, " \t");
      if (!words.empty() && !SameWord(words[0], "*REMARK*")) return line;
    }
    return nullptr;
  }
  // The next line of the current section, with its words; false at the
  // section's end (the header line of the next one is left unread).
  bool SectionLine(std::vector<std::string>* words) {
    const char* line = NextLine();
    if (line == nullptr) return false;
    *words = LineWords(line, " \t");
    if ((*words)[0][0] == '*') {
      m_lines.KeepLast();
      return false;
    }
    return true;
  }

  bool ReadDecals() {
    std::vector<std::string> words;
    while (SectionLine(&words)) {
      const int pins = Number(words, 7);
      if (words.size() < 9 || pins == 0) return false;
      m_decals.push_back({words[0], pins});
      // Each pad stack: lines up to its "PAD" line, then that many layer
      // lines as its third word says.
      for (int stack = Number(words, 8); stack > 0; --stack) {
        std::vector<std::string> pad;
        do {
          if (!SectionLine(&pad)) return true;
        } while (!SameWord(pad[0], "PAD"));
        if (pad.size() < 3) return false;
        std::vector<std::string> layer;
        for (int n = Number(pad, 2); n > 0; --n)
          if (!SectionLine(&layer)) return true;
      }
    }
    return true;
  }

  // Lines until their words add up to count; false at the section's end.
  bool SkipWords(int count) {
    std::vector<std::string> words;
    for (int seen = 0; seen < count; seen += static_cast<int>(words.size()))
      if (!SectionLine(&words)) return false;
    return true;
  }

  bool ReadPartTypes() {
    std::vector<std::string> words;
    while (SectionLine(&words)) {
      // A ':' anywhere on the line marks a part type of several decals.
      bool severalDecals = false;
      for (const std::string& word : words) severalDecals = severalDecals || word.find(':') != std::string::npos;
      const std::string decal = words.size() > 1 ? words[1].substr(0, words[1].find(':')) : std::string();
      if (const NamedCount* found = FindNamed(m_decals, decal)) m_partTypes.push_back({words[0], found->pins});
      if (severalDecals) continue;
      const int gates = Number(words, 3), signalPins = Number(words, 4), alphaPins = Number(words, 5);
      // The body: per gate a gate line and its pins' words, then the
      // alphanumeric pins' words, then the "SIGPIN" lines.
      bool inSection = true;
      for (int gate = 0; gate < gates && inSection; ++gate) {
        std::vector<std::string> gateLine;
        inSection = SectionLine(&gateLine) && SkipWords(Number(gateLine, 2));
      }
      inSection = inSection && SkipWords(alphaPins);
      std::vector<std::string> sigpin;
      for (int seen = 0; seen < signalPins && inSection;)
        if ((inSection = SectionLine(&sigpin)) && SameWord(sigpin[0], "SIGPIN")) ++seen;
      if (!inSection) return true;
    }
    return true;
  }

  bool ReadParts() {
    std::vector<std::string> words;
    while (SectionLine(&words)) {
      const NamedCount* type = words.size() > 1 ? FindNamed(m_partTypes, words[1]) : nullptr;
      if (type == nullptr) return false;
      m_out->push_back({words[0], 0, type->pins});
    }
    return true;
  }

  LineSource m_lines;
  std::vector<CLayoutPinCount>* m_out;
  std::vector<NamedCount> m_decals;
  std::vector<NamedCount> m_partTypes;
};

// ---- P-CAD ----

int ReadPcad(CManagedFile* file, std::vector<CLayoutPinCount>* out) {
  char line[kLineSize];
  int pins = 0;
  bool inDefinition = false;  // a COMP_DEF was seen: brackets split words too
  bool pinList = false;       // past a PIN_DEF line
  while (file->ReadLine(line, sizeof line) != nullptr) {
    const std::vector<std::string> words = LineWords(line, inDefinition ? " \t{}[]" : " \t{}");
    if (words.empty()) continue;
    if (SameWord(words[0], "COMP_DEF")) {
      inDefinition = true;
      pinList = false;
      pins = 0;
    } else if (!inDefinition) {
      continue;
    } else if (!pinList) {
      pinList = SameWord(words[0], "PIN_DEF");
    } else if (SameWord(words[0], "P")) {
      ++pins;
    } else if (SameWord(words[0], "I")) {
      const std::vector<std::string> plain = LineWords(line, " \t");
      if (plain.size() > 2) out->push_back({plain[2], 0, pins});
    }
  }
  return 0;
}

// ---- Tango ----

struct PackageRow {
  const char* name;
  int pins;
};
constexpr PackageRow kTangoPackages[] = {
    {"DIP14", 14}, {"DIP16", 16}, {"DIP18", 18}, {"DIP20", 20}, {"DIP24", 24}, {"DIP32", 32},
    {"DIP36", 36}, {"DIP48", 48}, {"DIP64", 64}, {"DIP72", 72},
    {"LCC14", 14}, {"LCC16", 16}, {"LCC18", 18}, {"LCC20", 20}, {"LCC24", 24}, {"LCC32", 32},
    {"LCC36", 36}, {"LCC48", 48}, {"LCC64", 64}, {"LCC72", 72},
    {"SMT8", 8},   {"SMT14", 14}, {"SMT16", 16}, {"SMT18", 18}, {"SMT20", 20}, {"SMT24", 24},
    {"SMT32", 32}, {"SMT36", 36}, {"SMT48", 48}, {"SMT64", 64}, {"SMT72", 72},
};

int ReadTango(CManagedFile* file, std::vector<CLayoutPinCount>* out) {
  char line[kLineSize];
  while (file->ReadLine(line, sizeof line) != nullptr) {
    const std::vector<std::string> words = LineWords(line, " \t");
    if (words.empty() || !SameWord(words[0], ".part")) continue;
    // The package: after the third word, up to a tab.
    const char* p = line;
    for (int word = 0; word < 3; ++word) {
      p += std::strspn(p, " \t");
      p += std::strcspn(p, " \t");
    }
    p += std::strspn(p, " \t");
    std::string package(p, std::strcspn(p, "\t"));
    const PackageRow* row = nullptr;
    for (const PackageRow& candidate : kTangoPackages)
      if (SameWord(package, candidate.name)) row = &candidate;
    if (row == nullptr || words.size() < 2) return 1;
    out->push_back({words[1], 0, row->pins});
  }
  return 0;
}

}  // namespace

int ReadLayoutPackages(const char* path, const CToolInterface* layoutInterface, std::vector<CLayoutPinCount>* out) {
  if (path == nullptr || layoutInterface == nullptr || out == nullptr) return 0;
  CManagedFile file(CPathName(path), "rt");
  if (file.m_state == MF_STATE_FAILED) return 0;
  const char* format = layoutInterface->name.c_str();
  int result = 0;
  if (strcasecmp(format, "pads") == 0 || strcasecmp(format, "cadstar") == 0) result = PadsReader(&file, out).Read();
  else if (strcasecmp(format, "tango") == 0) result = ReadTango(&file, out);
  else if (strcasecmp(format, "pcad") == 0) result = ReadPcad(&file, out);
  file.Close();
  return result;
}

// ---- signal names ----

namespace {

// The names a board's ".snf" control file excludes: the first word of
// every line after the first, up to the first line that begins with '.'.
std::vector<std::string> ReadExclusions(const char* boardPath) {
  std::vector<std::string> names;
  CString path(boardPath);
  PathChangeExt(path, ".snf");
  if (!PathIsFile(path.c_str())) return names;
  CManagedFile file(CPathName(path.c_str()), "rt");
  if (file.m_state == MF_STATE_FAILED) return names;
  char line[kLineSize];
  // The first line goes whatever it holds; comments and empty lines are
  // passed over only after it.
  if (!file.ReadLine(line, sizeof line, nullptr, true)) return names;
  while (file.ReadLine(line, sizeof line)) {
    if (line[0] == '.') break;
    const std::vector<std::string> words = LineWords(line, " \t");
    if (!words.empty()) names.push_back(words[0]);
  }
  file.Close();
  return names;
}

bool Excluded(const std::vector<std::string>& exclusions, const std::string& name) {
  for (const std::string& e : exclusions)
    if (SameWord(e, name.c_str())) return true;
  return false;
}

// PADS: a "*SIGNAL*" line names a signal; it is routed when the next
// line's third word begins with 'R'.
void PadsSignalNames(CManagedFile* file, const std::vector<std::string>& exclusions, std::vector<std::string>* out) {
  char line[kLineSize];
  while (file->ReadLine(line, sizeof line)) {
    const std::vector<std::string> words = LineWords(line, " \t");
    if (words.size() < 2 || !SameWord(words[0], "*SIGNAL*")) continue;
    const std::string name = words[1];
    if (Excluded(exclusions, name)) continue;
    if (!file->ReadLine(line, sizeof line)) return;
    const std::vector<std::string> next = LineWords(line, " \t");
    if (next.size() >= 3 && (next[2][0] == 'R' || next[2][0] == 'r')) out->push_back(name);
  }
}

// CADSTAR: after the ".CON" line, the quoted part of every line's first
// word.
void CadstarSignalNames(CManagedFile* file, std::vector<std::string>* out) {
  char line[kLineSize];
  bool connections = false;
  while (file->ReadLine(line, sizeof line)) {
    const std::vector<std::string> words = LineWords(line, " \t");
    if (words.empty()) continue;
    if (!connections) {
      connections = SameWord(words[0], ".CON");
      continue;
    }
    const std::size_t first = words[0].find('"');
    const std::size_t last = words[0].rfind('"');
    if (first != std::string::npos && last > first) out->push_back(words[0].substr(first + 1, last - first - 1));
  }
}

// P-CAD: the word after "{N" in the file's tokens.
void PcadSignalNames(CManagedFile* file, std::vector<std::string>* out) {
  enum class Kind { kOpen, kClose, kWord };
  struct Token {
    Kind kind;
    std::string text;
  };
  // The last three tokens read, newest last.
  std::vector<Token> recent;
  auto push = [&](Token token) {
    recent.push_back(std::move(token));
    if (recent.size() > 3) recent.erase(recent.begin());
    if (recent.size() == 3 && recent[0].kind == Kind::kOpen && recent[1].kind == Kind::kWord &&
        recent[1].text == "N" && recent[2].kind == Kind::kWord)
      out->push_back(recent[2].text);
  };
  std::string word;
  bool inWord = false;
  auto endWord = [&]() {
    if (inWord) push(Token{Kind::kWord, word});
    word.clear();
    inWord = false;
  };
  for (int c = file->ReadChar(); c != EOF; c = file->ReadChar()) {
    if (c == 809 || c == 802) break;
    if (c == '%') {
      endWord();
      while ((c = file->ReadChar()) != EOF && c != '\n' && c != 809 && c != 802) {
      }
      if (c != '\n') break;
      continue;
    }
    if (c == '\\') {
      inWord = true;  // the escaped pair is dropped but the word goes on
      if (file->ReadChar() == EOF) break;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      endWord();
    } else if (c == '{' || c == '}') {
      endWord();
      push(Token{c == '{' ? Kind::kOpen : Kind::kClose, std::string()});
    } else {
      word += static_cast<char>(c);
      inWord = true;
    }
  }
  endWord();
}

// Tango and the board editor: ".signal" lines.
void TangoSignalNames(CManagedFile* file, std::vector<std::string>* out) {
  char line[kLineSize];
  while (file->ReadLine(line, sizeof line)) {
    const std::vector<std::string> words = LineWords(line, " \t");
    if (words.size() >= 2 && SameWord(words[0], ".signal")) out->push_back(words[1]);
  }
}

}  // namespace

int ReadLayoutSignalNames(const char* boardFile, const CToolInterface* layoutInterface,
                          std::vector<std::string>* names) {
  if (!names) return -1;
  names->clear();
  if (!boardFile || !layoutInterface) return -1;
  const char* format = layoutInterface->name.c_str();
  const bool pads = strcasecmp(format, "pads") == 0, cadstar = strcasecmp(format, "cadstar") == 0,
             pcad = strcasecmp(format, "pcad") == 0,
             tango = strcasecmp(format, "tango") == 0 || strcasecmp(format, "trazelon") == 0;
  if (!pads && !cadstar && !pcad && !tango) return -1;
  const std::vector<std::string> exclusions = ReadExclusions(boardFile);
  CManagedFile file(CPathName(boardFile), "rt");
  if (file.m_state == MF_STATE_FAILED) return 0;
  std::vector<std::string> found;
  if (pads) PadsSignalNames(&file, exclusions, &found);
  else if (cadstar) CadstarSignalNames(&file, &found);
  else if (pcad) PcadSignalNames(&file, &found);
  else TangoSignalNames(&file, &found);
  file.Close();
  for (std::string& name : found)
    if (!Excluded(exclusions, name)) names->push_back(std::move(name));
  return 0;
}
