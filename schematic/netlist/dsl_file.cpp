// Logic description files: procedure scan, header reader, block check and
// skeleton writer.
#include "schematic/netlist/dsl_file.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "common/diagreport.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "schematic/netlist/netlist_messages.h"

namespace {

// Finds the procedures in a logic description file, reads a procedure's header into a port list,
// compares a block's pins with those ports and appends skeleton procedures. The scan and the
// header reader open the file separately but count and filter its lines in the same way, so a line
// number recorded by one leads the other to the same place. Pin names are brought to their DSL
// form both for the comparison and for the skeleton, so the two agree. The object carries the
// procedure table, the name last asked for and the edit line from call to call.
constexpr int kFileNotOpened = 2439;
constexpr int kNoPinForPort = 3401;       // "  No corresponding pin for port "
constexpr int kPinNotInProcedure = 3402;  // "  DSL procedure does not include pin "
constexpr int kDirectionMismatchText = 3403;
constexpr int kCheckingProcedure = 3404;  // "Checking DSL Procedure "
constexpr int kProcedureNotFound = 3406;
constexpr int kCannotOpenDsl = 3408;      // "  Unable to open DSL file: "
constexpr int kPinsDiffer = 3409;
constexpr int kDirectionMismatch = 3410;  // reported with the text of 3403

// Lines are read in pieces of at most this many characters.
constexpr int kLineRoom = 499;
// A skeleton's name list starts a new declaration before it passes this.
constexpr std::size_t kSkeletonLineLength = 70;

// The header's clause keywords: a name list ends at the first of them.
const char* const kClauseKeywords[] = {"CLOCKED_BY", "LATCHED_BY", "CLOCK_ENABLED_BY",
                                       "RESET_BY",   "PRESET_BY",  "ENABLED_BY",
                                       "DEFAULT_TO", "NO_REDUCE",  "BOTH_EDGES_OF"};

// Pin type letters and their words in messages, in one table.
const struct {
  char letter;
  const char* text;
} kPinKinds[] = {{'b', "Bidir"}, {'c', "OC"},     {'e', "OE"},     {'h', "HighZ"},
                 {'i', "Input"}, {'o', "Output"}, {'p', "Power"},  {'x', "Dontcare"}};

// Changes letters in place and keeps the length, so an offset found in the upper-case copy also
// indexes the original text. The callers search the copy and cut the original, which keeps the
// user's spelling. The cast matters because toupper is undefined for negative char values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (IsBlank(c)) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Compares whole words in any case, so a port called RESET_BY1 does not end a name list while
// reset_by does.
bool IsClauseKeyword(const std::string& word) {
  for (const char* keyword : kClauseKeywords)
    if (strcasecmp(word.c_str(), keyword) == 0) return true;
  return false;
}

// Reads a file line by line (pieces of at most kLineRoom characters, line
// ends removed), counting every line.
class LineReader {
 public:
  // Opening may fail without any report here, so callers test IsOpen before the first Next.
  explicit LineReader(const CPathName& path) : m_file(path, "rt") {}
  bool IsOpen() const { return m_file.m_state != MF_STATE_FAILED && m_file.m_stream; }
  bool Next(std::string* line) {
    char buffer[kLineRoom + 1];
    if (!m_file.ReadLine(buffer, sizeof buffer, nullptr, true)) return false;
    // Counts pieces, not only true line ends: a line longer than kLineRoom advances the number
    // more than once. The scan and ParseHeader both take their numbers from here, so their
    // positions still agree.
    ++m_number;
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    *line = buffer;
    return true;
  }
  int Number() const { return m_number; }

 private:
  CManagedFile m_file;
  int m_number = 0;
};

// The reporter's value for "no position".
double Coordinate(int v) { return v < 0 ? HUGE_VAL : static_cast<double>(v); }

// A null text gives an empty pair of quotes, so callers may pass a block file name that is absent.
std::string Quoted(const char* text) { return std::string("'") + (text ? text : "") + "'"; }

void ReportAtBlock(int id, const std::string& argument, CMessageViewerClient* context, const char* blockFile, int page,
                   int x, int y) {
  CNetlistMessages::GetReporter()->ReportId(static_cast<UINT>(id), 0, argument.c_str(), blockFile ? blockFile : "",
                                            page, Coordinate(x), Coordinate(y), Coordinate(x), Coordinate(y), context,
                                            0, nullptr);
}

}  // namespace

// Letters outside the table, including the '\0' of a port declared before any direction keyword,
// give "Unknown".
const char* PinKindText(int letter) {
  for (const auto& kind : kPinKinds)
    if (kind.letter == letter) return kind.text;
  return "Unknown";
}

// ---- the line filter ----

bool CDslFile::FilterLine(std::string* line, bool* on) {
  std::string text = *line;
  // The comment is cut before the markers are looked for, so a COMP_OFF inside a comment does not
  // switch anything.
  if (const std::size_t quote = text.find('"'); quote != std::string::npos) text.resize(quote);
  if (Trimmed(text).empty()) return false;
  const std::string upper = Upper(text);
  const std::size_t off = upper.find("COMP_OFF");
  const std::size_t onAt = upper.find("COMP_ON");
  // Collects what survives around the markers: the text before COMP_OFF and the text after
  // COMP_ON. For "a COMP_OFF b COMP_ON c" that is a and c, with b dropped and the state left on.
  std::string remaining;
  if (off != std::string::npos) {
    remaining = text.substr(0, off);
    *on = false;
  }
  if (onAt != std::string::npos) {
    remaining += ' ';
    remaining += text.substr(onAt + std::strlen("COMP_ON"));
    *on = true;
  }
  const bool marker = off != std::string::npos || onAt != std::string::npos;
  const bool empty = Trimmed(remaining).empty();
  // A line holding nothing but a marker is skipped, yet *on has already changed and applies to the
  // lines that follow.
  if (marker && empty) return false;
  // With the state off, only text standing before a COMP_OFF on this same line is passed on. A
  // line without markers has nothing in remaining and is dropped.
  if (!*on) {
    if (empty) return false;
    *line = remaining;
    return true;
  }
  *line = empty ? text : remaining;
  return true;
}

// ---- the file ----

CDslFile::CDslFile(const char* path) : m_path(path ? path : "") {
  // For a path that is not an existing file the table stays empty but the path is kept, so
  // AppendProcedureSkeleton can still be called on it.
  if (path && *path && PathIsFile(m_path.GetFullPath()) == 1) {
    m_exists = true;
    ScanProcedures();
  }
}

CDslFile::~CDslFile() = default;

void CDslFile::ScanProcedures() {
  LineReader reader(m_path);
  if (!reader.IsOpen()) return;
  bool on = true;
  // Set by the word PROCEDURE and cleared by the next word, which is taken as the name. It lives
  // outside the line loop because the name may stand on a later line; the entry then records the
  // line of the name.
  bool armed = false;
  for (std::string line; reader.Next(&line);) {
    if (!FilterLine(&line, &on)) continue;
    for (const std::string& word : Words(line)) {
      if (armed) {
        armed = false;
        // The parenthesis may touch the name: "adder(INPUT" gives "adder". A word that starts with
        // '(' leaves no name and adds no entry.
        const std::string name = word.substr(0, word.find('('));
        if (!name.empty()) m_procedures.push_back({name, reader.Number()});
        continue;
      }
      if (strcasecmp(word.c_str(), "PROCEDURE") == 0) armed = true;
    }
  }
}

// The result points into m_procedures, so it must not be used after another ScanProcedures, which
// may move the entries.
const CDslProcEntry* CDslFile::FindProcedure(const char* name) const {
  std::string bare;
  for (const char* p = name ? name : ""; *p; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) bare += *p;
  for (const CDslProcEntry& entry : m_procedures)
    if (strcasecmp(entry.name.c_str(), bare.c_str()) == 0) return &entry;
  return nullptr;
}

int CDslFile::ParseHeader(const CDslProcEntry& entry, CPinSpecList* ports) {
  LineReader reader(m_path);
  if (!reader.IsOpen()) return kFileNotOpened;
  bool on = true;
  bool started = false;
  int opens = 0, closes = 0;
  std::string header;
  for (std::string line; reader.Next(&line);) {
    // Lines ahead of the procedure go through the filter too, because a COMP_OFF among them
    // decides whether later lines count.
    if (!FilterLine(&line, &on)) continue;
    if (!started) {
      if (reader.Number() != entry.line) continue;
      // The keyword is removed before the name is searched for, otherwise a procedure named PROC
      // would be found inside PROCEDURE. It may be absent here when the name stood on a later line
      // than the keyword.
      const std::size_t word = Upper(line).find("PROCEDURE");
      if (word != std::string::npos) line.erase(word, std::strlen("PROCEDURE"));
      const std::size_t name = line.find(entry.name);
      if (name == std::string::npos) {
        // Not where the entry says: the header is this line alone.
        header = line;
        break;
      }
      // The name is taken out so that the declaration parser does not read it as a port.
      line.erase(name, entry.name.size());
      line.erase(0, line.find_first_not_of(" \t"));
      started = true;
    }
    for (char c : line) {
      if (c == '(') ++opens;
      if (c == ')') ++closes;
    }
    if (closes > opens) continue;
    header += line;
    header += '\n';
    // The header is complete once the parentheses balance, which may be several lines further on.
    // Inner pairs are counted, so only the outermost pair is removed: "( INPUT a ; OUTPUT q )"
    // leaves "INPUT a ; OUTPUT q" between blanks.
    if (opens == closes) {
      if (const std::size_t first = header.find('('); first != std::string::npos) header[first] = ' ';
      if (const std::size_t last = header.rfind(')'); last != std::string::npos) header.resize(last);
      // The edit line becomes the line on which the header closes.
      m_editLine = reader.Number();
      break;
    }
  }
  ParseDslDeclarations(header, ports);
  return 0;
}

int CDslFile::ReadProcedurePorts(const char* name, CPinSpecList* ports) {
  // Stored even when the lookup fails.
  m_currentName = name ? name : "";
  const CDslProcEntry* entry = FindProcedure(name);
  if (!entry) return kProcedureNotFound;
  return ParseHeader(*entry, ports) ? kFileNotOpened : 0;
}

// Relies on m_currentName, which CheckBlock sets first, to find the procedure's line for a pin
// that has no port.
bool CDslFile::CheckPin(const CPinSpec& pin, CPinSpecList* ports, CMessageViewerClient* context, const char* blockFile,
                        int page, int x, int y) {
  const std::string dslName = MakeDslName(pin.GetName(), true);
  for (auto& port : *ports) {
    if (strcasecmp(port->GetName(), dslName.c_str()) != 0) continue;
    // Marked before the types are compared, so a port with the wrong direction is reported once
    // and not again as a port without a pin.
    port->matched = true;
    if (port->GetType() == pin.GetType()) return false;
    const std::string text =
        NetlistText(kDirectionMismatchText, {pin.GetName(), PinKindText(pin.GetType()), port->GetName(),
                                             PinKindText(port->GetType())});
    CNetlistMessages::GetReporter()->Report(kDirectionMismatch, text.c_str(), blockFile ? blockFile : "", page,
                                            Coordinate(x), Coordinate(y), Coordinate(x), Coordinate(y), context, 0,
                                            nullptr);
    return true;
  }
  // This message points into the DSL file at the procedure's line, whereas a direction mismatch
  // points at the block.
  if (const CDslProcEntry* procedure = FindProcedure(m_currentName.c_str())) {
    CNetlistMessages::GetReporter()->ReportFileError(kPinNotInProcedure, Quoted(pin.GetName()).c_str(), context,
                                                     m_path.GetFullPath(), procedure->line);
    return true;
  }
  return false;
}

int CDslFile::CheckBlock(const char* name, CPinSpecList* pins, CMessageViewerClient* context, const char* blockFile,
                         int page, int x, int y) {
  m_currentName = name ? name : "";
  const CDslProcEntry* entry = FindProcedure(name);
  if (!entry) return kProcedureNotFound;
  CPinSpecList ports;
  if (ParseHeader(*entry, &ports)) return kFileNotOpened;
  CNetlistMessages::GetReporter()->Info(kCheckingProcedure, Quoted(blockFile).c_str(), context);
  bool reported = false;
  for (auto& pin : *pins)
    if (CheckPin(*pin, &ports, context, blockFile, page, x, y)) reported = true;
  // Runs after all pins have been checked, since only then does an unmarked port mean that no pin
  // carries its name.
  for (auto& port : ports) {
    if (port->matched) continue;
    ReportAtBlock(kNoPinForPort, Quoted(port->GetName()), context, blockFile, page, x, y);
    reported = true;
  }
  for (auto& pin : *pins) pin->matched = false;
  return reported ? kPinsDiffer : 0;
}

// ---- the skeleton ----

namespace {

// One declaration list of a skeleton: names joined by ", ", broken into a
// new declaration of the same keyword before a line passes its length.
struct SkeletonList {
  explicit SkeletonList(const char* word) : keyword(word) {}
  std::string keyword;  // "INPUT", "OUTPUT" or "BIPUT"
  std::string text;
  std::size_t breakAt = 0;
  bool any = false;

  // The length is measured from the last break and leaves out the separator about to be added.
  // With 66 characters so far, a name of 4 gives 70 and stays, while a name of 5 gives 71 and
  // starts a new declaration. The first name is never broken off, and *breaks counts the line ends
  // added.
  void Add(const std::string& name, int* breaks) {
    if (any && text.size() - breakAt + name.size() > kSkeletonLineLength) {
      breakAt = text.size();
      text += " ; \n\t" + keyword + " ";
      ++*breaks;
    } else if (any) {
      text += ", ";
    }
    text += name;
    any = true;
  }
};

}  // namespace

int CDslFile::AppendProcedureSkeleton(const char* name, const CPinSpecList& pins, CMessageViewerClient* context,
                                      const char* blockFile, int page, int x, int y) {
  const std::string procedure = name ? name : "";
  int written = 0;
  {
    // Append mode creates a missing file and leaves existing procedures untouched. The enclosing
    // block ends before the rescan, which needs the finished text on disk.
    CManagedFile file(m_path, "a+");
    if (file.m_state == MF_STATE_FAILED || !file.m_stream) {
      ReportAtBlock(kCannotOpenDsl, Quoted(m_path.GetFullPath()), context, blockFile, page, x, y);
      return kFileNotOpened;
    }
    SkeletonList inputs{"INPUT"}, outputs{"OUTPUT"}, bidirectionals{"BIPUT"};
    std::vector<std::string> enabled;
    int lines = 0;
    for (const auto& pin : pins) {
      const std::string dslName = MakeDslName(pin->GetName(), true);
      // Pins of other kinds, such as power or open collector, are not written to the skeleton.
      switch (pin->GetType()) {
        case 'i': inputs.Add(dslName, &lines); break;
        case 'o': outputs.Add(dslName, &lines); break;
        case 'b': bidirectionals.Add(dslName, &lines); break;
        case 'h': enabled.push_back(dslName); break;
        default: break;
      }
    }
    int error = 0;
    // After the first failure nothing more is written. Each call adds one to lines, matching the
    // one line end that its text starts with; breaks inside the lists were counted by Add.
    auto put = [&](const std::string& text) {
      if (!error) error = file.Printf("%s", text.c_str());
      ++lines;
    };
    put("\nPROCEDURE " + procedure + " ( ");
    if (inputs.any) put("\n\tINPUT " + inputs.text + " ;");
    if (outputs.any) put("\n\tOUTPUT " + outputs.text + " ;");
    for (const std::string& pin : enabled)
      put("\n\tOUTPUT " + pin + " ENABLED_BY   ; \"enter Enable signal for this HighZ port.");
    if (bidirectionals.any) put("\n\tBIPUT " + bidirectionals.text + " ;");
    put("\n); \n\t\" TODO: add your DSL code below.\n\n\nEND " + procedure + "; \n");
    // Buffered output may fail only when it is flushed, so the stream is tested after the flush
    // and before it is closed.
    if (!error) error = file.Flush();
    if (!error && std::ferror(file.m_stream)) error = 1;
    file.Close();
    if (error) {
      ReportAtBlock(kCannotOpenDsl, Quoted(m_path.GetFullPath()), context, blockFile, page, x, y);
      return kFileNotOpened;
    }
    written = lines;
  }
  m_exists = true;
  ScanProcedures();
  const CDslProcEntry* entry = FindProcedure(name);
  m_editLine = entry ? entry->line + written : written - 1;
  return 0;
}

// ---- names and declarations ----

std::string MakeDslName(const char* name, bool sanitize) {
  if (!name || !*name) return std::string();
  const std::string original = name;
  std::string copy = original;
  // Only the part before the last '[' is sanitized, so the range marks in the index survive:
  // "A-B[0:7]" becomes "A_B[0:7]" here and "A_B[0..7]" at the end.
  const std::size_t lastBracket = copy.rfind('[');
  const std::size_t end = lastBracket == std::string::npos ? copy.size() : lastBracket;
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(copy[i]);
    if (!std::isalnum(c) && c != '_') copy[i] = '_';
  }
  std::string text = sanitize ? copy : original;
  std::size_t separator = text.rfind(':');
  if (separator == std::string::npos) separator = text.rfind('-');
  const std::size_t bracket = text.rfind('[');
  if (bracket == std::string::npos) return text;
  if (separator == std::string::npos) {
    if (original.find("..") != std::string::npos) return text;
    std::string bare;
    for (char c : text)
      if (c != '[' && c != ']') bare += c;
    return bare;
  }
  // A separator counts as a range mark only when it follows the bracket. Without sanitizing,
  // "A-B[3]" has its hyphen in the base name and is returned as it is.
  if (bracket < separator) return text.substr(0, separator) + ".." + text.substr(separator + 1);
  return text;
}

void ParseDslDeclarations(const std::string& header, CPinSpecList* ports) {
  // Kept across semicolons: in "INPUT a ; b" both a and b are inputs.
  char direction = '\0';  // 'i', 'o' or 'b'; none before the first keyword
  std::size_t begin = 0;
  while (begin <= header.size()) {
    std::size_t end = header.find(';', begin);
    if (end == std::string::npos) end = header.size();
    const std::string declaration = header.substr(begin, end - begin);
    // The last declaration ends at the text's end, which moves begin past the size and stops the
    // loop.
    begin = end + 1;
    const std::string upper = Upper(declaration);
    std::string names = declaration;
    const struct {
      const char* word;
      char letter;
    } keywords[] = {{"INPUT", 'i'}, {"OUTPUT", 'o'}, {"BIPUT", 'b'}};
    for (const auto& keyword : keywords) {
      const std::size_t at = upper.find(keyword.word);
      if (at == std::string::npos) continue;
      direction = keyword.letter;
      names = declaration.substr(at + std::strlen(keyword.word));
      break;
    }
    for (char& c : names)
      if (c == '\r' || c == '\n' || c == '\t' || c == ',') c = ' ';
    char letter = direction;
    if (direction == 'o' && upper.find("ENABLED_BY") != std::string::npos) letter = 'h';
    for (const std::string& word : Words(names)) {
      // Words after a clause keyword are not ports. "OUTPUT q ENABLED_BY oe" adds only q, with the
      // letter 'h'.
      if (IsClauseKeyword(word)) break;
      if (ports) ports->push_back(std::make_unique<CPinSpec>(word.c_str(), letter));
    }
  }
}
