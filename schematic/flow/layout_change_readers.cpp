// The change-file readers of the layout tools other than the board editor
// (see layout_change_readers.h). Reading and carrying out are two passes:
// the reader turns the file into a list of steps and a list of syntax
// faults; only a file without faults has its steps run, so a file cut short
// or damaged changes nothing in the design.
#include "schematic/flow/layout_change_readers.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"

namespace {

constexpr int kUnsupported = 2001;      // "Unsupported Back Annotation function: "
constexpr int kSyntaxError = 2002;      // "ECO File Syntax Error: "
constexpr int kAnnotationError = 2005;  // "Back Annotation Error: "
constexpr int kUndefinedFormat = 2623;  // "Undefined layout format chosen: "
constexpr int kCannotOpen = 805;        // "Cannot open file: "

constexpr int kSwappingGatesInBlock = 29400;  // "Swapping gates %s and %s on part %s"
constexpr int kBadGateSwapLine = 29401;       // "Bad .SWA_GAT line: %s"
constexpr int kAddPin = 29402;                // "Add pin %s to net %s"
constexpr int kShortNets = 29403;             // "Short nets %s and %s"
constexpr int kSplittingNet = 29404;          // "Splitting net %s: "
constexpr int kSubnetPins = 29405;            // "Pin list for new subnet %s:\n"
constexpr int kRenameNet = 29406;             // "Rename net %s to %s"
constexpr int kAddPart = 29407;               // "Add part type %s reference designator %s"
constexpr int kDeletePart = 29408;            // "Delete part %s"
constexpr int kChangePart = 29409;            // "Change part %s from type %s to type %s"
constexpr int kSignalExpected = 29410;        // "line %d, A *SIGNAL* header line follows a *NET* statment"
constexpr int kKeywordInGroup = 29411;        // "line %d: Encountered keyword, expecting identifier"
constexpr int kBadPinSwapLine = 29412;        // "Bad .SWA_PIN line: %s"
constexpr int kTooManySignals = 29413;        // "line %d: Too many *SIGNAL* statements in *SPLITNET*"
constexpr int kDeletePin = 29414;             // "Delete pin %s from net %s"
constexpr int kRenamingPart = 29415;          // "Renaming part %s to %s"
constexpr int kSwappingGates = 29416;         // "Swapping gate on part %s with pin# %s with gate on part ..."
constexpr int kPinsNotSwapped = 29417;        // "Pins %s and %s on part %s not swapped"
constexpr int kLineTooLong = 29480;           // "line %d: Line longer than 1023 characters"
constexpr int kTokenTooLong = 29481;          // "line %d: Token longer than 255 characters"
constexpr int kEndInGroup = 29482;            // "line %d: Unexpected end of file, expecting identifier"
constexpr int kGateWithoutDot = 29483;        // "line %d: Expecting a designator and a gate joined by '.'"

// The longest line of a line-based change file and the longest PADS token.
constexpr std::size_t kMaxLine = 1023;
constexpr std::size_t kMaxToken = 255;
// Reports that name several values are built in a message area of this
// many characters.
constexpr std::size_t kMessageArea = 1023;

std::string Text(int id) {
  char text[1024] = "";
  LoadString(nullptr, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The text of id filled with the values (each a %s or a %d of the text).
template <class... Values>
std::string Format(int id, Values... values) {
  char text[kMessageArea + 1];
  std::snprintf(text, sizeof text, Text(id).c_str(), values...);
  return text;
}

void Report(int code, const std::string& detail) { ReportBackAnnotation(code, detail.c_str()); }

// The part instances cross-referenced to layout designator from get to as
// their layout designator.
int Rename(CSchematic* design, const std::string& from, const std::string& to) {
  return design->AssignOccurrenceAttr("pkgref", to.c_str(), from.c_str(), nullptr);
}

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// What a reader made of a file: the steps to carry out in order (each
// answers its result code) and the syntax faults, each with its line.
class ChangeList {
 public:
  explicit ChangeList(CManagedFile* input) : m_input(input) {}

  void Add(std::function<int()> step) { m_steps.push_back(std::move(step)); }
  // A change the schematic cannot take, reported for the user to make by
  // hand; the step answers code.
  void AddManual(int code, std::string detail) {
    if (detail.size() > kMessageArea) detail.resize(kMessageArea);
    Add([code, detail] {
      Report(kUnsupported, detail);
      return code;
    });
  }
  // A fault of the file at line (1 for the first); text is the detail.
  void Fault(int line, std::string text) { m_faults.push_back({line, std::move(text)}); }

  // The faults reported with file and line and 2002 answered, or else the
  // steps run: the first non-zero code of them.
  int Finish() {
    if (!m_faults.empty()) {
      const char* path = m_input->m_path.GetFullPath();
      for (const FileFault& f : m_faults)
        SchDiagReporter().ReportAtFileLine(kSyntaxError, f.text.c_str(), nullptr, path, f.line);
      return kSyntaxError;
    }
    int result = 0;
    for (const std::function<int()>& step : m_steps) {
      const int code = step();
      if (result == 0) result = code;
    }
    return result;
  }

 private:
  struct FileFault {
    int line;
    std::string text;
  };
  CManagedFile* m_input;
  std::vector<std::function<int()>> m_steps;
  std::vector<FileFault> m_faults;
};

// The whole input file: 0, or the file layer's code.
int ReadWhole(CManagedFile* input, std::string* text) {
  char block[4096];
  for (;;) {
    std::size_t got = 0;
    if (int code = input->Read(block, 1, sizeof block, &got)) return code;
    if (got == 0) return 0;
    text->append(block, got);
  }
}

// One line of a line-based change file, with its number in the file.
struct TextLine {
  int number;
  std::string text;
  std::vector<std::string> Words() const {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
      const std::size_t end = text.find_first_of(" \t", at);
      words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end;
    }
    return words;
  }
};

// The lines that count: CR and LF taken off; empty lines and those that
// begin with '#' or Ctrl-Z passed over (however long); any other line over
// 1023 characters is a fault.
std::vector<TextLine> SplitLines(const std::string& text, ChangeList* changes) {
  std::vector<TextLine> lines;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == 26) continue;
    if (line.size() > kMaxLine) {
      changes->Fault(number, Format(kLineTooLong, number));
      continue;
    }
    lines.push_back({number, line});
  }
  return lines;
}

// The counted lines of a reader's input: 0, or the code of the file.
int ReadLines(CManagedFile* input, ChangeList* changes, std::vector<TextLine>* lines) {
  if (!input) return kCannotOpen;
  std::string text;
  if (int code = ReadWhole(input, &text)) return code;
  *lines = SplitLines(text, changes);
  return 0;
}

// A rename step: a refusal is reported (29415) and answers 2005.
void AddRename(ChangeList* changes, CSchematic* design, const std::string& from, const std::string& to) {
  changes->Add([=] {
    if (Rename(design, from, to) == 0) return 0;
    Report(kAnnotationError, Format(kRenamingPart, from.c_str(), to.c_str()));
    return kAnnotationError;
  });
}

// A pin swap: a refusal is reported with its own code, then as 2005 with
// 29417; the step answers 2002.
void AddPinSwap(ChangeList* changes, CSchematic* design, const std::string& pin1, const std::string& pin2,
                const std::string& part) {
  changes->Add([=] {
    const int code = design->SwapPins(pin1.c_str(), pin2.c_str(), part.c_str());
    if (code == 0) return 0;
    SchDiagReporter().ReportId(static_cast<UINT>(code), 0, nullptr, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
    Report(kAnnotationError, Format(kPinsNotSwapped, pin1.c_str(), pin2.c_str(), part.c_str()));
    return kSyntaxError;
  });
}

}  // namespace

// ---- formats without a change file ----

int CUnknownBackAnnotator::Run(int*) {
  Report(kUndefinedFormat, "Unknown format");
  return kUndefinedFormat;
}

int CPcadBackAnnotator::Run(int*) {
  Report(kUndefinedFormat, "P-CAD: no ECO available");
  return kUndefinedFormat;
}

// ---- Tango and Protel: "old new" per line ----

int CTangoBackAnnotator::Run(int*) {
  ChangeList changes(m_input);
  std::vector<TextLine> lines;
  if (int code = ReadLines(m_input, &changes, &lines)) return code;
  for (const TextLine& line : lines) {
    const std::vector<std::string> words = line.Words();
    if (words.size() >= 2) AddRename(&changes, m_design, words[0], words[1]);
  }
  return changes.Finish();
}

// ---- SciCards: "R1 old new"; other changes reported by their word ----

int CScicardsBackAnnotator::Run(int*) {
  ChangeList changes(m_input);
  std::vector<TextLine> lines;
  if (int code = ReadLines(m_input, &changes, &lines)) return code;
  for (const TextLine& line : lines) {
    const std::vector<std::string> words = line.Words();
    if (words.empty()) continue;
    const std::string& word = words[0];
    if (Same(word, "R1")) {
      if (words.size() >= 3) AddRename(&changes, m_design, words[1], words[2]);
    } else if (std::string("XSPNFDC").find(word[0]) != std::string::npos) {
      // Reported only: the run's result stays.
      changes.AddManual(0, word);
    }
  }
  return changes.Finish();
}

// ---- CADSTAR: swap and rename blocks ----

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The words of a line after its first length characters.
std::vector<std::string> WordsAfter(const TextLine& line, std::size_t length) {
  return TextLine{line.number, line.text.substr(std::min(length, line.text.size()))}.Words();
}

std::string RestOf(const TextLine& line, std::size_t length) {
  return line.text.substr(std::min(length, line.text.size()));
}

}  // namespace

int CCadstarBackAnnotator::Run(int*) {
  ChangeList changes(m_input);
  std::vector<TextLine> lines;
  if (int code = ReadLines(m_input, &changes, &lines)) return code;
  CSchematic* design = m_design;
  // A block that made its changes answers whether the cross reference is
  // still there.
  auto checkXref = [design] { return design->HasXref(); };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    if (StartsWith(line.text, ".swa_gat")) {
      const std::vector<std::string> parts = WordsAfter(line, 8);
      if (parts.size() < 2) changes.Fault(line.number, Format(kBadGateSwapLine, RestOf(line, 8).c_str()));
      // The pin pairs run to a line that begins with '.', a line without
      // two words or the end; that line is read again. Only the first pair
      // is used.
      std::vector<std::string> pair;
      while (i + 1 < lines.size() && lines[i + 1].text[0] != '.' && lines[i + 1].Words().size() >= 2) {
        if (pair.empty()) pair = lines[i + 1].Words();
        ++i;
      }
      if (parts.size() < 2) continue;
      const std::string part1 = parts[0], part2 = parts[1];
      changes.Add([=] {
        if (!pair.empty()) {
          const int code = strcasecmp(part1.c_str(), part2.c_str()) != 0
                               ? design->SwapGatesBetween(part1.c_str(), pair[0].c_str(), part2.c_str(),
                                                          pair[1].c_str())
                               : design->SwapGatesInPackage(pair[0].c_str(), pair[1].c_str(), part1.c_str());
          if (code != 0) {
            Report(kAnnotationError,
                   Format(kSwappingGatesInBlock, pair[0].c_str(), pair[1].c_str(), part1.c_str()));
            return kAnnotationError;
          }
        }
        return checkXref();
      });
    } else if (StartsWith(line.text, ".swa_pin")) {
      const std::vector<std::string> words = WordsAfter(line, 8);
      if (words.size() < 3) {
        changes.Fault(line.number, Format(kBadPinSwapLine, RestOf(line, 8).c_str()));
        continue;
      }
      AddPinSwap(&changes, design, words[1], words[2], words[0]);
    } else if (Same(line.text, ".ren_com")) {
      // The next line's pairs up to a word that begins with '.' or an
      // incomplete pair; that line is then read again as any other.
      if (i + 1 >= lines.size()) continue;
      std::vector<std::pair<std::string, std::string>> renames;
      const std::vector<std::string> words = lines[i + 1].Words();
      for (std::size_t w = 0; w + 1 < words.size() && words[w][0] != '.' && words[w + 1][0] != '.'; w += 2)
        renames.emplace_back(words[w], words[w + 1]);
      changes.Add([=] {
        for (const auto& [from, to] : renames)
          if (Rename(design, from, to) != 0) {
            Report(kAnnotationError, Format(kRenamingPart, from.c_str(), to.c_str()));
            return kAnnotationError;
          }
        return checkXref();
      });
    }
  }
  return changes.Finish();
}

// ---- PADS ECO files ----

namespace {

// The keywords of a PADS ECO file, by their codes.
enum PadsKeyword : int {
  kPadsEnd = 0,
  kPadsEco,
  kPadsNet,
  kPadsJoinNets,
  kPadsDelPin,
  kPadsSplitNet,
  kPadsRenNet,
  kPadsPart,
  kPadsDelPart,
  kPadsRenPart,
  kPadsChgPart,
  kPadsSwpGates,
  kPadsSwpPins,
  kPadsRemark,
};

constexpr const char* kPadsKeywords[] = {
    "*END*",  "*PADS-ECO*", "*NET*",     "*JOINNETS*", "*DELPIN*",   "*SPLITNET*", "*RENNET*",
    "*PART*", "*DELPART*",  "*RENPART*", "*CHGPART*",  "*SWPGATES*", "*SWPPINS*",  "*REMARK*",
};

struct PadsToken {
  static constexpr int kData = -1;
  static constexpr int kEndOfFile = -2;
  int keyword = kEndOfFile;
  std::string text;
  int line = 1;
  bool IsEnd() const { return keyword == kEndOfFile; }
  bool IsKeyword() const { return keyword >= 0; }
  bool IsData() const { return keyword == kData; }
  bool IsSignal() const { return IsData() && text == "*SIGNAL*"; }
};

class PadsReader {
 public:
  PadsReader(const std::string& text, CSchematic* design, ChangeList* changes)
      : m_text(text), m_design(design), m_changes(changes) {}

  void Read() {
    PadsToken t = Next();
    while (!t.IsEnd()) t = t.IsKeyword() && t.keyword > kPadsEco ? Statement(t.keyword) : Next();
  }

 private:
  // The next token; its line is the file line it stands on.
  PadsToken Next() {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
      if (m_text[m_at] == '\n') ++m_line;
      ++m_at;
    }
    PadsToken t;
    t.line = m_line;
    if (m_at >= m_text.size()) return t;
    const std::size_t start = m_at;
    while (m_at < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    t.text = m_text.substr(start, m_at - start);
    if (t.text.size() > kMaxToken) {
      m_changes->Fault(t.line, Format(kTokenTooLong, t.line));
      t.text.resize(kMaxToken);
    }
    t.keyword = PadsToken::kData;
    for (int k = 0; k <= kPadsRemark; ++k)
      if (Same(t.text, kPadsKeywords[k])) t.keyword = k;
    return t;
  }
  // Passes over the rest of the current line.
  void SkipLine() {
    const std::size_t end = m_text.find('\n', m_at);
    m_at = end == std::string::npos ? m_text.size() : end;
  }
  // The first token of a statement's next group: "*REMARK*" lines passed
  // over.
  PadsToken GroupStart() { return PastRemarks(Next()); }
  // t, or after "*REMARK*" lines from t on the first token that follows
  // them.
  PadsToken PastRemarks(PadsToken t) {
    while (t.keyword == kPadsRemark) {
      SkipLine();
      t = Next();
    }
    return t;
  }
  // A fault at t: a keyword (or the end) where a name is needed.
  void Missing(const PadsToken& t) {
    m_changes->Fault(t.line, t.IsEnd() ? Format(kEndInGroup, t.line) : Format(kKeywordInGroup, t.line));
  }
  // The next token into *out; false (after the fault) unless it is data.
  bool NeedData(PadsToken* out) {
    *out = Next();
    if (out->IsData()) return true;
    Missing(*out);
    return false;
  }
  void Manual(const std::string& text) { m_changes->AddManual(kUnsupported, text); }

  // Groups of size names: use gets each group; the token that ended the
  // statement is answered. keywordFirstIsFault: a keyword before the first
  // group is a fault; skipItems: a data token "ITEMS" before a group is
  // passed over.
  PadsToken Groups(std::size_t size, bool keywordFirstIsFault, bool skipItems,
                   const std::function<void(const std::vector<PadsToken>&)>& use) {
    PadsToken t = GroupStart();
    bool first = true;
    for (;;) {
      if (t.IsEnd()) return t;
      if (t.IsKeyword()) {
        if (first && keywordFirstIsFault) Missing(t);
        return t;
      }
      if (skipItems && Same(t.text, "ITEMS")) {
        t = GroupStart();
        continue;
      }
      std::vector<PadsToken> group{t};
      while (group.size() < size) {
        PadsToken next;
        if (!NeedData(&next)) return next;
        group.push_back(next);
      }
      use(group);
      first = false;
      t = GroupStart();
    }
  }

  PadsToken Statement(int keyword) {
    switch (keyword) {
      case kPadsNet:
        return Net();
      case kPadsJoinNets:
        return Groups(2, false, false, [this](const std::vector<PadsToken>& g) {
          Manual(Format(kShortNets, g[0].text.c_str(), g[1].text.c_str()));
        });
      case kPadsDelPin:
        return Groups(2, false, false, [this](const std::vector<PadsToken>& g) {
          Manual(Format(kDeletePin, g[0].text.c_str(), g[1].text.c_str()));
        });
      case kPadsSplitNet:
        return SplitNet();
      case kPadsRenNet:
        return Groups(2, true, false, [this](const std::vector<PadsToken>& g) {
          Manual(Format(kRenameNet, g[0].text.c_str(), g[1].text.c_str()));
        });
      case kPadsPart:
        return Groups(2, true, true, [this](const std::vector<PadsToken>& g) {
          Manual(Format(kAddPart, g[0].text.c_str(), g[1].text.c_str()));
        });
      case kPadsDelPart:
        return DelPart();
      case kPadsRenPart:
        return Groups(2, false, false, [this](const std::vector<PadsToken>& g) {
          AddRename(m_changes, m_design, g[0].text, g[1].text);
        });
      case kPadsChgPart:
        return Groups(3, true, false, [this](const std::vector<PadsToken>& g) {
          Manual(Format(kChangePart, g[0].text.c_str(), g[1].text.c_str(), g[2].text.c_str()));
        });
      case kPadsSwpGates:
        return Groups(2, true, false, [this](const std::vector<PadsToken>& g) { SwapGates(g[0], g[1]); });
      case kPadsSwpPins:
        return SwapPins();
      default:  // "*REMARK*"
        SkipLine();
        return Next();
    }
  }

  // Signal blocks: "*SIGNAL*", the net, one token passed over, the pins.
  PadsToken Net() {
    PadsToken t = GroupStart();
    for (;;) {
      if (!t.IsData()) return t;
      if (!t.IsSignal()) {
        m_changes->Fault(t.line, Format(kSignalExpected, t.line));
        return Next();
      }
      PadsToken net;
      if (!NeedData(&net)) return net;
      PadsToken flags = Next();
      if (!flags.IsData()) return flags;
      for (t = Next(); t.IsData() && !t.IsSignal(); t = Next())
        Manual(Format(kAddPin, t.text.c_str(), net.text.c_str()));
      t = PastRemarks(t);
    }
  }

  // One or two signal blocks, reported as one change: each block's pins in
  // the reverse order of the file.
  PadsToken SplitNet() {
    PadsToken t = GroupStart();
    if (t.IsEnd()) return t;
    if (!t.IsSignal()) {
      Missing(t);
      return t;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
    while (t.IsSignal()) {
      if (blocks.size() == 2) {
        m_changes->Fault(t.line, Format(kTooManySignals, t.line));
        return t;
      }
      PadsToken net;
      if (!NeedData(&net)) return net;
      blocks.emplace_back(net.text, std::vector<std::string>());
      for (t = Next(); t.IsData() && !t.IsSignal(); t = Next()) blocks.back().second.push_back(t.text);
      t = PastRemarks(t);
    }
    std::string text = Format(kSplittingNet, blocks[0].first.c_str());
    for (const auto& [net, pins] : blocks) {
      text += Format(kSubnetPins, net.c_str());
      for (auto pin = pins.rbegin(); pin != pins.rend(); ++pin) text += *pin + "\n";
    }
    Manual(text);
    return t;
  }

  PadsToken DelPart() {
    PadsToken t = GroupStart();
    if (t.IsKeyword()) Missing(t);
    for (; t.IsData(); t = GroupStart()) Manual(Format(kDeletePart, t.text.c_str()));
    return t;
  }

  // "designator.gate" pairs exchanged through the cross reference.
  void SwapGates(const PadsToken& first, const PadsToken& second) {
    const std::size_t dot1 = first.text.find('.'), dot2 = second.text.find('.');
    if (dot1 == std::string::npos || dot2 == std::string::npos) {
      const PadsToken& bad = dot1 == std::string::npos ? first : second;
      m_changes->Fault(bad.line, Format(kGateWithoutDot, bad.line));
      return;
    }
    const std::string part1 = first.text.substr(0, dot1), gate1 = first.text.substr(dot1 + 1);
    const std::string part2 = second.text.substr(0, dot2), gate2 = second.text.substr(dot2 + 1);
    CSchematic* design = m_design;
    m_changes->Add([=] {
      if (design->ExchangeGates(part1.c_str(), gate1.c_str(), part2.c_str(), gate2.c_str()) == 0) return 0;
      Report(kAnnotationError,
             Format(kSwappingGates, part1.c_str(), gate1.c_str(), part2.c_str(), gate2.c_str()));
      return kAnnotationError;
    });
  }

  // A designator, then "pin1.pin2" tokens; a token without '.' is the next
  // designator.
  PadsToken SwapPins() {
    PadsToken t = GroupStart();
    if (t.IsEnd()) return t;
    if (t.IsKeyword()) {
      Missing(t);
      return t;
    }
    std::string part = t.text;
    t = Next();
    if (t.IsKeyword()) {
      Missing(t);
      return t;
    }
    for (; t.IsData(); t = Next()) {
      const std::size_t dot = t.text.find('.');
      if (dot == std::string::npos)
        part = t.text;
      else
        AddPinSwap(m_changes, m_design, t.text.substr(0, dot), t.text.substr(dot + 1), part);
    }
    return t;
  }

  const std::string& m_text;
  CSchematic* m_design;
  ChangeList* m_changes;
  std::size_t m_at = 0;
  int m_line = 1;
};

}  // namespace

int CPadsBackAnnotator::Run(int*) {
  if (!m_input) return kCannotOpen;
  std::string text;
  if (int code = ReadWhole(m_input, &text)) return code;
  ChangeList changes(m_input);
  PadsReader(text, m_design, &changes).Read();
  return changes.Finish();
}
