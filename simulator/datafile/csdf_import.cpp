// Import of text (CSDF) waveform data into the binary form.
//
// Owns the reading of the text form: lines of at most 152 characters (blank
// lines skipped), the KEY='value' header records and their keyword table,
// the node list, analog and digital data lines, and the rules that decide
// which text sections make one binary section (a digital section that
// belongs to the analog one before it, the steps of a stepped DC sweep as
// subsections). Everything it parses goes to the binary file through
// DatRequest; nothing here knows the binary layout.
#include "simulator/datafile/csdf_import.h"

#include <cassert>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// --- the keyword table ------------------------------------------------------------------

enum CsdfKey {
  kKeySource, kKeyVersion, kKeyTitle, kKeySubtitle, kKeyTime, kKeyDate, kKeyTemperature, kKeyAnalysis,
  kKeySerialNo, kKeyAllValues, kKeyComplexValues, kKeyNodes, kKeySweepVar, kKeySweepMode, kKeyXBegin,
  kKeyXEnd, kKeyFormat, kKeyDigitalData, kKeySweep2Value, kKeySweep2Parm, kKeyCount
};

struct KeywordRow {
  const char* name;
  bool required;
};
// In this order: a key matches the first row that begins with it.
constexpr KeywordRow kKeywords[kKeyCount] = {
    {"SOURCE", true},     {"VERSION", false},      {"TITLE", true},    {"SUBTITLE", false},
    {"TIME", true},       {"DATE", true},          {"TEMPERATURE", true}, {"ANALYSIS", true},
    {"SERIALNO", false},  {"ALLVALUES", false},    {"COMPLEXVALUES", true}, {"NODES", true},
    {"SWEEPVAR", true},   {"SWEEPMODE", true},     {"XBEGIN", true},   {"XEND", true},
    {"FORMAT", true},     {"DGTLDATA", false},     {"SWEEP2VALUE", false}, {"SWEEP2PARM", false},
};

// Sweep modes 1..4 by name.
constexpr const char* kSweepModeNames[] = {"linear", "log", "list", "VAR_STEP"};
// The FORMAT of a digital section with two strength digits.
constexpr char kTwoDigitFormat[] = "+ STRENGTHandLEVEL;TEXT : NODE;NODE  ";
// Analyses of HSPICE files by their short names.
struct AnalysisAlias {
  const char* shortName;
  const char* name;
};
constexpr AnalysisAlias kHspiceAnalyses[] = {{"TR", "Transient"}, {"AC", "AC Sweep"}, {"DC", "DC Sweep"}};
constexpr char kAcSweep[] = "AC Sweep";
constexpr char kTransient[] = "Transient Analysis";
// Analog columns of a section (the sweep variable and the nodes) stay
// below this.
constexpr int kMaxAnalogColumns = 10000;

enum SourceKind { kSourceOther, kSourceSorvan, kSourceHspice };
enum SectionKind { kAnalog, kDigitalOneDigit, kDigitalTwoDigits };

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

void CopyField(char* to, std::size_t size, const char* from) {
  std::size_t n = std::strlen(from);
  if (n >= size) n = size - 1;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// Removes leading and trailing blanks, tabs and line breaks in place.
void TrimWhitespace(char* text) {
  const char* start = text;
  while (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n') ++start;
  std::size_t n = std::strlen(start);
  while (n > 0 && (start[n - 1] == ' ' || start[n - 1] == '\t' || start[n - 1] == '\r' || start[n - 1] == '\n')) --n;
  std::memmove(text, start, n);
  text[n] = '\0';
}

// A number at the start of the text, as "%lf" and "%d" read one (what
// follows it does not matter); false when there is none.
bool ReadNumber(const char* text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text) return false;
  *value = v;
  return true;
}

bool ReadInt(const char* text, long* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text) return false;
  *value = v;
  return true;
}

// --- lines --------------------------------------------------------------------------------

// The text file as lines: at most kCsdfLineLimit characters each, line ends
// (LF or CR LF) removed, blank lines passed over.
struct LineSource {
  std::FILE* file = nullptr;
  char line[kCsdfLineLimit + 2] = {};
  long lineStart = 0;  // file position of the present line

  bool Next() {
    for (;;) {
      lineStart = std::ftell(file);
      if (!std::fgets(line, sizeof line - 1, file)) {
        line[0] = '\0';
        return false;
      }
      std::size_t n = std::strlen(line);
      while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
      bool blank = true;
      for (const char* p = line; *p && blank; ++p) blank = *p == ' ' || *p == '\t';
      if (!blank) return true;
    }
  }
  bool AtEnd() {
    const int c = std::fgetc(file);
    if (c == EOF) return true;
    std::ungetc(c, file);
    // Only blank lines left count as the end too.
    char next[kCsdfLineLimit + 2];
    return !Peek(next);
  }
  bool Rewind(long position) { return position >= 0 && std::fseek(file, position, SEEK_SET) == 0; }
  // The next non-blank line into out, the present line and position kept;
  // false at the end of the file.
  bool Peek(char (&out)[kCsdfLineLimit + 2]) {
    const long here = std::ftell(file);
    char saved[sizeof line];
    std::memcpy(saved, line, sizeof line);
    const long savedStart = lineStart;
    const bool more = Next();
    std::memcpy(out, line, sizeof line);
    std::fseek(file, here, SEEK_SET);
    std::memcpy(line, saved, sizeof line);
    lineStart = savedStart;
    return more;
  }
};

// --- one text section's header ------------------------------------------------------------

struct SectionKeys {
  bool found[kKeyCount] = {};
  SourceKind source = kSourceOther;
  DatSectionTexts texts;
  SectionKind kind = kAnalog;
  bool allValues = false;
  bool complexValues = false;
  bool digitalFollows = false;
  long nodes = 0;
  int sweepMode = 0;
  double temperature = 0;
  double xBegin = 0;
  double xEnd = 0;
  double sweep2Value = 0;
  char analysisRaw[kCsdfLineLimit + 1] = {};

  bool Digital() const { return kind != kAnalog; }
  bool Subsection() const { return found[kKeySweep2Parm]; }
};

// The row of the keyword table a key names, or -1.
int KeywordIndex(const char* key) {
  const std::size_t n = std::strlen(key);
  for (int k = 0; k < kKeyCount; ++k) {
    const char* name = kKeywords[k].name;
    if (std::strlen(name) < n) continue;
    bool match = true;
    for (std::size_t i = 0; i < n && match; ++i)
      match = std::toupper(static_cast<unsigned char>(key[i])) == name[i];
    if (match) return k;
  }
  return -1;
}

// The revision text: from the value's first digit up to the first blank,
// at most 5 characters.
void VersionText(const char* value, char* out, std::size_t size) {
  const char* p = value;
  while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
  std::size_t n = 0;
  while (p[n] && p[n] != ' ' && n + 1 < size && n < 5) ++n;
  std::memcpy(out, p, n);
  out[n] = '\0';
}

// Takes one record; a non-zero status for a value that cannot be read.
int TakeRecord(SectionKeys& s, int key, const char* value) {
  s.found[key] = true;
  DatSectionTexts& t = s.texts;
  switch (key) {
    case kKeySource:
      s.source = EqualNoCase(value, "SORVAN") ? kSourceSorvan : EqualNoCase(value, "HSPICE") ? kSourceHspice : kSourceOther;
      return CSDF_OK;
    case kKeyVersion: VersionText(value, t.version, sizeof t.version); return CSDF_OK;
    case kKeyTitle: CopyField(t.title, sizeof t.title, value); return CSDF_OK;
    case kKeySubtitle: CopyField(t.subtitle, sizeof t.subtitle, value); return CSDF_OK;
    case kKeyTime: CopyField(t.timeOfDay, sizeof t.timeOfDay, value); return CSDF_OK;
    case kKeyDate: CopyField(t.date, sizeof t.date, value); return CSDF_OK;
    case kKeyTemperature: s.temperature = std::atof(value); return CSDF_OK;
    case kKeyAnalysis: CopyField(s.analysisRaw, sizeof s.analysisRaw, value); return CSDF_OK;
    case kKeySerialNo: return CSDF_OK;
    case kKeyAllValues: s.allValues = EqualNoCase(value, "YES"); return CSDF_OK;
    case kKeyComplexValues: s.complexValues = EqualNoCase(value, "YES"); return CSDF_OK;
    case kKeyNodes:
      // A negative count is no count; a large one is judged once the
      // section's kind is known.
      return ReadInt(value, &s.nodes) && s.nodes >= 0 ? CSDF_OK : CSDF_BAD_NODES;
    case kKeySweepVar: CopyField(t.sweepName, sizeof t.sweepName, value); return CSDF_OK;
    case kKeySweepMode:
      s.sweepMode = 0;
      for (int m = 0; m < 4; ++m)
        if (EqualNoCase(value, kSweepModeNames[m])) s.sweepMode = m + 1;
      return s.sweepMode ? CSDF_OK : CSDF_BAD_SWEEPMODE;
    case kKeyXBegin: return ReadNumber(value, &s.xBegin) ? CSDF_OK : CSDF_BAD_XBEGIN;
    case kKeyXEnd: return ReadNumber(value, &s.xEnd) ? CSDF_OK : CSDF_BAD_XEND;
    case kKeyFormat:
      s.kind = *value == '\0' ? kDigitalOneDigit : std::strcmp(value, kTwoDigitFormat) == 0 ? kDigitalTwoDigits : kAnalog;
      return CSDF_OK;
    case kKeyDigitalData: s.digitalFollows = EqualNoCase(value, "YES"); return CSDF_OK;
    case kKeySweep2Value: return ReadNumber(value, &s.sweep2Value) ? CSDF_OK : CSDF_BAD_SWEEP2VALUE;
    case kKeySweep2Parm: CopyField(t.outerName, sizeof t.outerName, value); return CSDF_OK;
    default: assert(false && "keyword row without a reader"); return CSDF_OK;
  }
}

// The records of one header line: KEY='value' (no blank before '='),
// several a line. Records without '=', without quotes or with an unknown
// key are passed over.
int ParseHeaderLine(SectionKeys& s, char* line) {
  TrimWhitespace(line);
  char* p = line;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    char* keyStart = p;
    while (*p && *p != '=' && *p != ' ' && *p != '\t') ++p;
    if (*p != '=') continue;  // no '=': the word is passed over
    *p++ = '\0';
    if (*p != '\'') {
      while (*p && *p != ' ' && *p != '\t') ++p;  // value without quotes
      continue;
    }
    char* value = ++p;
    char* close = std::strchr(value, '\'');
    if (!close) break;  // value without its closing quote: the rest is passed over
    *close = '\0';
    p = close + 1;
    const int key = KeywordIndex(keyStart);
    if (key < 0) continue;
    const int status = TakeRecord(s, key, value);
    if (status != CSDF_OK) return status;
  }
  return CSDF_OK;
}

// The analysis name as the binary file carries it.
void SetAnalysis(SectionKeys& s) {
  const char* name = s.analysisRaw;
  if (s.source == kSourceHspice)
    for (const AnalysisAlias& a : kHspiceAnalyses)
      if (EqualNoCase(name, a.shortName)) name = a.name;
  CopyField(s.texts.analysis, sizeof s.texts.analysis, name);
}

// --- the import ----------------------------------------------------------------------------

// What the binary section being written holds so far.
struct BinarySection {
  bool open = false;
  int count = 0;              // binary sections begun
  std::int32_t analogRows = 0;
  std::int32_t digitalRows = 0;
  DatSectionHeader header;
  DatSectionTexts texts;
  // Of the section that began it, for the continuation rule.
  bool remembered = false;
  char title[133] = {}, timeOfDay[133] = {}, date[10] = {}, analysis[133] = {};
  double temperature = 0;
};

struct Importer {
  CsdfImportRecord* record = nullptr;
  LineSource in;
  BinarySection bin;
  bool writing = true;       // off while a section is read only for its counts
  int writeFailure = 0;
  bool headerPending = false;  // the present line is the "#H" of the next section

  // Fails the import with a status (-1 to the caller).
  int Fail(int status) {
    record->status = static_cast<std::int16_t>(status);
    return -1;
  }
  // A row line that holds no sweep value: the offending line goes back
  // with the status.
  int NoDataValues() {
    CopyField(record->line, sizeof record->line, in.line);
    return Fail(CSDF_NO_DATA_VALUES);
  }

  int Request(int kind, int action, const void* data) {
    if (!writing) return 0;
    DatRequestBlock r;
    r.kind = static_cast<std::int16_t>(kind);
    r.action = static_cast<std::int16_t>(action);
    r.data = data;
    const int result = DatRequest(&r, record->binary);
    if (result != DAT_OK) {
      writeFailure = result;
      record->status = CSDF_WRITE_FAILED;
    }
    return result;
  }

  int ReadHeader(SectionKeys& s, char* afterHash);
  int CsdfReadNames(bool digital, long nodeCount);
  int ReadSection(const SectionKeys& s, bool beginsBinary);
  int ReadRows(const SectionKeys& s, std::int32_t* rows);
  int AnalogRow(const SectionKeys& s, const char* p, int* end);
  int DigitalRow(const SectionKeys& s, const char* p, int* end);
  int FinishSection(const SectionKeys& s, bool beginsBinary, std::int32_t rows);
  bool Continues(const SectionKeys& s, bool afterDigitalData) const;
  int BeginBinary(const SectionKeys& s, long digitalNodes);
  int DigitalNodesOfNext(SectionKeys& s, long sectionStart, long* digitalNodes);
  int Run();
};

// Header records up to "#N" (the present line is the "#H" line). On
// return the present line is the "#N" line.
int Importer::ReadHeader(SectionKeys& s, char* afterHash) {
  s = SectionKeys();
  int status = ParseHeaderLine(s, afterHash);
  if (status != CSDF_OK) return Fail(status);
  for (;;) {
    if (!in.Next()) return Fail(CSDF_NO_NODE_LIST);
    if (StartsWith(in.line, "#N")) break;
    status = ParseHeaderLine(s, in.line);
    if (status != CSDF_OK) return Fail(status);
  }
  for (int k = 0; k < kKeyCount; ++k)
    if (kKeywords[k].required && !s.found[k]) return Fail(CSDF_MISSING_KEYWORD);
  if (!s.Digital() && s.nodes >= kMaxAnalogColumns - 1) return Fail(CSDF_TOO_MANY_NODES);
  // A digital count the header's 16-bit column field cannot hold is no count.
  if (s.Digital() && s.nodes > INT16_MAX) return Fail(CSDF_BAD_NODES);
  SetAnalysis(s);
  return 0;
}

// The node list after "#N": nodeCount entries, names in single quotes
// (dropped), a ';' right after a name joining the next name to the node.
// The present line is the "#N" line; on return the last line of the list.
int Importer::CsdfReadNames(bool digital, long nodeCount) {
  const int kind = digital ? DAT_DIGITAL_NAMES : DAT_ANALOG_NAMES;
  const char* p = in.line + 2;
  bool joined = false;  // the next name belongs to the present node
  long done = 0;
  char name[kCsdfLineLimit + 1];
  while (done < nodeCount) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) {
      // A line of the data or the section's end cuts the list short.
      if (!in.Next() || in.line[0] == '#') return Fail(CSDF_NODE_LIST_CUT);
      p = in.line;
      continue;
    }
    std::size_t n = 0;
    if (*p == '\'') {
      ++p;
      while (*p && *p != '\'') name[n++] = *p++;
      if (*p == '\'') ++p;
    } else {
      while (*p && *p != ' ' && *p != '\t' && *p != ';') name[n++] = *p++;
    }
    name[n] = '\0';
    if (joined && Request(kind, 5, nullptr) != DAT_OK) return writeFailure;
    if (Request(kind, 2, name) != DAT_OK) return writeFailure;
    joined = *p == ';';
    if (joined) {
      ++p;
    } else {
      if (Request(kind, 4, nullptr) != DAT_OK) return writeFailure;
      ++done;
    }
  }
  return 0;
}

bool Importer::Continues(const SectionKeys& s, bool afterDigitalData) const {
  if (!bin.open || !bin.remembered) return false;
  if (!s.Digital() && !s.Subsection()) return false;
  if (std::strcmp(s.texts.analysis, kAcSweep) == 0) return false;
  if (std::strcmp(s.texts.analysis, kTransient) == 0 && !(s.Digital() && afterDigitalData)) return false;
  return std::strcmp(s.texts.title, bin.title) == 0 && std::strcmp(s.texts.timeOfDay, bin.timeOfDay) == 0 &&
         std::strcmp(s.texts.date, bin.date) == 0 && s.temperature == bin.temperature &&
         std::strcmp(s.texts.analysis, bin.analysis) == 0;
}

int Importer::BeginBinary(const SectionKeys& s, long digitalNodes) {
  bin.open = true;
  bin.remembered = false;
  bin.analogRows = bin.digitalRows = 0;
  ++bin.count;
  bin.texts = s.texts;
  DatSectionHeader& h = bin.header;
  h = DatSectionHeader();
  h.allValues = s.allValues ? 1 : 0;
  h.complexSlots = s.complexValues ? 2 : 1;
  h.sweepMode = static_cast<std::int16_t>(s.sweepMode);
  h.startSweep = s.xBegin;
  h.endSweep = s.xEnd;
  h.temperature = s.temperature;
  if (s.Digital()) {
    h.dataType = 1;
    h.analogColumns = 1;
    h.digitalColumns = static_cast<std::int16_t>(s.nodes > INT16_MAX ? INT16_MAX : s.nodes);
  } else {
    h.dataType = digitalNodes >= 0 ? 2 : 0;
    h.analogColumns = static_cast<std::int16_t>(s.nodes + 1);
    h.digitalColumns = static_cast<std::int16_t>(digitalNodes < 0 ? 0 : digitalNodes > INT16_MAX ? INT16_MAX : digitalNodes);
  }
  h.texts = reinterpret_cast<const char*>(&bin.texts);
  if (Request(DAT_SECTION, 1, &h) != DAT_OK) return writeFailure;
  if (Request(DAT_ANALOG_NAMES, 1, nullptr) != DAT_OK) return writeFailure;
  if (Request(DAT_ANALOG_NAMES, 2, s.texts.sweepName) != DAT_OK) return writeFailure;
  if (Request(DAT_ANALOG_NAMES, 4, nullptr) != DAT_OK) return writeFailure;
  if (s.Digital()) {
    if (Request(DAT_ANALOG_NAMES, 3, nullptr) != DAT_OK) return writeFailure;
    if (Request(DAT_DIGITAL_NAMES, 1, nullptr) != DAT_OK) return writeFailure;
  }
  return 0;
}

// --- data lines ---------------------------------------------------------------------------

// How a data row ended when its text ran out.
enum RowEnd {
  kRowGoesOn,       // the row has all its values; the present line may hold more
  kRowSectionEnd,   // "#;" or the end of the file
  kRowNextRow,      // the present line begins the next row
  kRowNextSection,  // the present line is the next section's "#H"
};

bool IsRowLine(const char* line) { return StartsWith(line, "#C") || StartsWith(line, "#S"); }

// Moves p over blanks, fetching following lines while the row needs more.
RowEnd SkipToText(LineSource& in, const char*& p) {
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return kRowGoesOn;
    if (!in.Next() || StartsWith(in.line, "#;")) return kRowSectionEnd;
    if (IsRowLine(in.line)) return kRowNextRow;
    if (StartsWith(in.line, "#H")) return kRowNextSection;
    p = in.line;
  }
}

// Whether the value at p carries the column mark (':' after the number,
// or after its imaginary part) that the suite's own writer puts on each.
bool MarkedValue(const char* p) {
  char* after = nullptr;
  std::strtod(p, &after);
  if (after == p) return false;
  p = after;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '/') {
    ++p;
    std::strtod(p, &after);
    p = after;
  }
  return *p == ':';
}

// The count that the suite's own writer puts after the sweep value, a
// word of digits alone, is passed over; its values carry column marks. A
// word of digits not followed by a marked value (an unmarked one, or none
// before the row ends) is a row's first value written without point or
// exponent, and stays.
void SkipValueCount(LineSource& in, const char*& p) {
  const char* q = p;
  while (*q == ' ' || *q == '\t') ++q;
  const char* digits = q;
  while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
  if (q == digits || (*q != '\0' && *q != ' ' && *q != '\t')) return;
  const char* next = q;
  while (*next == ' ' || *next == '\t') ++next;
  bool count = false;
  if (*next) {
    count = MarkedValue(next);
  } else {
    // The writer ends the row's first line after the count and puts the
    // marked values on the next; a row that ends after the word ("#;",
    // the next row, the file's end) has the word as its first value.
    char following[kCsdfLineLimit + 2];
    count = in.Peek(following) && MarkedValue(following);
  }
  if (count) p = q;
}

// A value's column mark, ':' and hex digits, written after it by the suite.
void SkipColumnMark(const char*& p) {
  if (*p != ':') return;
  ++p;
  while (std::isxdigit(static_cast<unsigned char>(*p))) ++p;
}

// The level of a digital state character, or -1.
int StateLevel(char c) {
  switch (c) {
    case '0': return 0;
    case '1': return 1;
    case 'R': return 3;
    case 'F': return 4;
    case 'X':
    case 'Z': return 2;
    default: return -1;
  }
}

struct DigitalChange {
  std::int16_t node;
  std::uint8_t strength;
  std::uint8_t level;
};

// One analog row: the sweep value, then one value per node (real, or real
// '/' imaginary), continued on following lines as needed. A word that is
// not a number ends what the line gives. *end says how the row ended.
int Importer::AnalogRow(const SectionKeys& s, const char* p, int* end) {
  double sweep = 0;
  char* after = nullptr;
  sweep = std::strtod(p, &after);
  // A row without its sweep value has nothing to place its values at.
  if (after == p) return NoDataValues();
  p = after;
  SkipValueCount(in, p);
  DatSweepValue sv;
  sv.count = static_cast<std::int16_t>(s.nodes > INT16_MAX ? INT16_MAX : s.nodes);
  sv.value = &sweep;
  if (Request(DAT_ANALOG_SWEEP, 1, &sv) != DAT_OK) return writeFailure;
  for (long k = 0; k < s.nodes;) {
    *end = SkipToText(in, p);
    // A row that ends ("#;", the next row, the file's end) short of some
    // of its values keeps them as 0, which the writer fills in; one that
    // ends before its first value has no row to fill and cannot be
    // converted.
    if (*end != kRowGoesOn) return k == 0 ? Fail(CSDF_ROW_CUT) : 0;
    double re = std::strtod(p, &after);
    if (after == p) {
      p += std::strlen(p);
      continue;
    }
    p = after;
    double imag = 0;
    if (s.complexValues) {
      while (*p == ' ' || *p == '\t') ++p;
      if (*p == '/') {
        ++p;
        imag = std::strtod(p, &after);
        p = after;
      }
    }
    SkipColumnMark(p);
    DatAnalogValue v;
    v.type = s.complexValues ? 2 : 1;
    v.column = static_cast<std::int32_t>(++k);
    v.re = &re;
    v.im = &imag;
    if (Request(DAT_ANALOG_VALUE, 1, &v) != DAT_OK) return writeFailure;
  }
  *end = kRowGoesOn;
  return 0;
}

// One digital row: the event time, the change count n, then n change
// tokens. A token that does not begin with '+' is passed over and counts
// as one change; the binary row holds only the changes read.
int Importer::DigitalRow(const SectionKeys& s, const char* p, int* end) {
  char* after = nullptr;
  double time = std::strtod(p, &after);
  if (after == p) return NoDataValues();
  p = after;
  const long n = std::strtol(p, &after, 10);
  p = after;
  std::vector<DigitalChange> changes;
  *end = kRowGoesOn;
  for (long k = 0; k < n; ++k) {
    *end = SkipToText(in, p);
    if (*end != kRowGoesOn) break;
    if (*p != '+') {
      while (*p && *p != ' ' && *p != '\t') ++p;
      continue;
    }
    ++p;
    int strength = 0;
    const int digits = s.kind == kDigitalTwoDigits ? 2 : 1;
    for (int d = 0; d < digits && *p; ++d, ++p)
      strength = strength * 10 + (std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : 0);
    const char state = *p;
    const int level = StateLevel(state);
    if (level < 0) {
      record->stateText[0] = state;
      record->stateText[1] = '\0';
      CopyField(record->line, sizeof record->line, in.line);
      return Fail(CSDF_BAD_STATE);
    }
    ++p;
    if (s.kind == kDigitalTwoDigits && *p) ++p;  // the separator
    const long node = std::strtol(p, &after, 16);
    p = after;
    changes.push_back({static_cast<std::int16_t>(node), static_cast<std::uint8_t>(strength),
                       static_cast<std::uint8_t>(level)});
  }
  DatSweepValue tv;
  tv.value = &time;
  DatDigitalRowBegin begin;
  begin.count = static_cast<std::int32_t>(changes.size());
  if (Request(DAT_DIGITAL_TIME, 1, &tv) != DAT_OK) return writeFailure;
  if (Request(DAT_DIGITAL_VALUE, 1, &begin) != DAT_OK) return writeFailure;
  for (const DigitalChange& c : changes) {
    DatDigitalEntry e;
    e.node = &c.node;
    e.strength = &c.strength;
    e.level = &c.level;
    if (Request(DAT_DIGITAL_VALUE, 2, &e) != DAT_OK) return writeFailure;
  }
  return 0;
}

// The rows up to "#;" (or the end of the file, or a line that begins the
// next section). The present line is the last one of the node list.
int Importer::ReadRows(const SectionKeys& s, std::int32_t* rows) {
  *rows = 0;
  bool haveLine = false;
  bool seenRow = false;
  bool fileEnded = false;
  for (;;) {
    if (!haveLine && !in.Next()) {
      fileEnded = true;
      break;
    }
    haveLine = false;
    if (StartsWith(in.line, "#;")) break;
    if (StartsWith(in.line, "#H")) {
      headerPending = true;
      break;
    }
    if (!IsRowLine(in.line)) continue;  // passed over
    seenRow = true;
    ++*rows;
    int end = kRowGoesOn;
    const int result = s.Digital() ? DigitalRow(s, in.line + 2, &end) : AnalogRow(s, in.line + 2, &end);
    if (result != 0) return result;
    if (end == kRowSectionEnd) break;
    if (end == kRowNextSection) {
      headerPending = true;
      break;
    }
    haveLine = end == kRowNextRow;
  }
  if (s.Subsection() && !seenRow && fileEnded) return Fail(CSDF_NO_SUBSECTION_DATA);
  return 0;
}

// --- sections -----------------------------------------------------------------------------

// At the section's end: its rows counted, the keys of a section that began
// a binary section kept for the continuation rule, a subsection ended, the
// binary section finished.
int Importer::FinishSection(const SectionKeys& s, bool beginsBinary, std::int32_t rows) {
  (s.Digital() ? bin.digitalRows : bin.analogRows) += rows;
  if (beginsBinary) {
    bin.remembered = true;
    CopyField(bin.title, sizeof bin.title, s.texts.title);
    CopyField(bin.timeOfDay, sizeof bin.timeOfDay, s.texts.timeOfDay);
    CopyField(bin.date, sizeof bin.date, s.texts.date);
    CopyField(bin.analysis, sizeof bin.analysis, s.texts.analysis);
    bin.temperature = s.temperature;
  }
  if (s.Subsection()) {
    DatBlockEnd counts;
    counts.analogRows = bin.analogRows;
    counts.digitalRows = bin.digitalRows;
    if (Request(DAT_BLOCK, 2, &counts) != DAT_OK) return writeFailure;
    bin.analogRows = bin.digitalRows = 0;
  }
  bin.header.analogRows = bin.analogRows;
  bin.header.digitalRows = bin.digitalRows;
  if (Request(DAT_SECTION, 2, &bin.header) != DAT_OK) return writeFailure;
  return 0;
}

// The node list and the rows of a text section whose header was read.
int Importer::ReadSection(const SectionKeys& s, bool beginsBinary) {
  const bool digital = s.Digital();
  const int names = digital ? DAT_DIGITAL_NAMES : DAT_ANALOG_NAMES;
  // A continued analog section adds no names; its list is only read.
  const bool listed = beginsBinary || digital;
  const bool wasWriting = writing;
  if (!listed) writing = false;
  if (!beginsBinary && digital && Request(DAT_DIGITAL_NAMES, 1, nullptr) != DAT_OK) return writeFailure;
  int result = CsdfReadNames(digital, s.nodes);
  if (result == 0 && Request(names, 3, nullptr) != DAT_OK) result = writeFailure;
  writing = wasWriting;
  if (result != 0) return result;
  if (s.Subsection() && Request(DAT_BLOCK, 1, &s.sweep2Value) != DAT_OK) return writeFailure;
  std::int32_t rows = 0;
  result = ReadRows(s, &rows);
  if (result != 0) return result;
  return FinishSection(s, beginsBinary, rows);
}

// For an analog section that announces digital data: reads it and the
// header of the section after it without writing, and gives that
// section's node count when it is digital (-1 otherwise). Then reads the
// analog section's header again from sectionStart, so that the present
// line is its "#N" line as before.
int Importer::DigitalNodesOfNext(SectionKeys& s, long sectionStart, long* digitalNodes) {
  *digitalNodes = -1;
  const BinarySection saved = bin;
  writing = false;
  int result = ReadSection(s, true);
  bin = saved;
  if (result == 0 && (headerPending || in.Next()) && StartsWith(in.line, "#H")) {
    SectionKeys next;
    ++record->section;
    char first[sizeof in.line];
    std::memcpy(first, in.line, sizeof first);
    result = ReadHeader(next, first + 2);
    --record->section;
    if (result == 0 && next.Digital()) *digitalNodes = next.nodes;
  }
  writing = true;
  headerPending = false;
  if (result != 0) return result;
  // A text that cannot be read again from the section's start (not a
  // seekable file) cannot be merged: a read failure.
  if (!in.Rewind(sectionStart) || !in.Next() || !StartsWith(in.line, "#H")) {
    record->status = CSDF_WRITE_FAILED;
    return DAT_IO_ERROR;
  }
  char first[sizeof in.line];
  std::memcpy(first, in.line, sizeof first);
  return ReadHeader(s, first + 2);
}

int Importer::Run() {
  int done = 0;  // text sections converted
  bool afterDigitalData = false;
  record->section = 0;
  if (!in.Next()) return Fail(CSDF_EMPTY);
  for (;;) {
    record->section = static_cast<std::int16_t>(done > INT16_MAX ? INT16_MAX : done);
    if (!StartsWith(in.line, "#H")) {
      const int result = Fail(CSDF_NO_HEADER_LINE);
      return done == 0 ? result : 0;
    }
    // A section of its first line alone is not converted; a file of
    // nothing else converts to nothing, which is no data file.
    if (in.AtEnd()) return done == 0 ? Fail(CSDF_NO_NODE_LIST) : 0;
    const long sectionStart = in.lineStart;
    char first[sizeof in.line];
    std::memcpy(first, in.line, sizeof first);
    SectionKeys s;
    int result = ReadHeader(s, first + 2);
    if (result != 0) return result;
    long digitalNodes = -1;
    if (!s.Digital() && s.digitalFollows) {
      result = DigitalNodesOfNext(s, sectionStart, &digitalNodes);
      if (result != 0) return result;
    }
    const bool begins = !Continues(s, afterDigitalData);
    if (begins && bin.count >= kCsdfMaxSections) {
      record->status = CSDF_TOO_MANY_SECTIONS;
      return 0;
    }
    if (begins) {
      result = BeginBinary(s, digitalNodes);
      if (result != 0) return result;
    }
    result = ReadSection(s, begins);
    if (result != 0) return result;
    afterDigitalData = !s.Digital() && digitalNodes >= 0;
    ++done;
    if (headerPending) {
      headerPending = false;
    } else if (!in.Next()) {
      return 0;
    }
  }
}

}  // namespace

int CsdfImport(CsdfImportRecord* record) {
  assert(record && record->text && record->binary);
  record->status = CSDF_OK;
  record->section = 0;
  record->stateText[0] = '\0';
  record->line[0] = '\0';
  Importer im;
  im.record = record;
  im.in.file = record->text;
  int result = im.Run();
  std::fclose(record->text);
  record->text = nullptr;
  const int flushed = DatFlush(record->binary, 0);
  if (result == 0 && flushed != DAT_OK) {
    record->status = CSDF_WRITE_FAILED;
    result = flushed;
  }
  return result;
}
