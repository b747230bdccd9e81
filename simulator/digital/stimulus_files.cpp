// Stimulus files.
//
// The header of a file is read once, when the circuit has been read; the
// data lines are read during the run, one per EV_STIMULUS event of the
// file's "(fstim)" device, so that a long file never sits in memory. The
// file is read with the character classes of the circuit reader: letters,
// digits and _ $ / * % . + - { } | " are token characters, ';', NUL and the
// line end end a line, every other character separates.

#include "simulator/digital/stimulus_files.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/kernel/files.h"
#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/program/suite_links.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/numbers.h"
#include "simulator/util/memory.h"
#include "simulator/digital/stimulus_evaluation.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/reader/digital_stimuli.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/reader/statement_reading.h"

namespace {

constexpr int kMaxSignals = 255;
constexpr int kHeaderLineChars = 400;
constexpr int kDataLineChars = 305;
constexpr int kNumberChars = 132;
constexpr int kDigitTableSize = 133;  // character codes 0..132

// Texts of this module.
const char kMsgCannotOpen[] = "Unable to open stimulus file \"%s\".\n";
const char kMsgTooManySignals[] = "Too many signals in stimulus file \"%s\".  Maximum is %d.\n";
const char kMsgTimescaleLine[] = "stimulus file \"%s\", line %d:\n%s\n";
const char kMsgTimescaleValue[] = "Invalid TIMESCALE value \"%s\".\n";
const char kMsgParenLine[] = "stimulus file \"%s\", line %ld:\n%s\n";
const char kMsgExpectParen[] = "Expecting \")\"\n";
const char kMsgGroupOpen[] = "stimulus file \"%s\", line %d: expecting %d more nodes.\n";
const char kMsgNoSignal[] = "Unable to find signal %s in stimulus file \"%s\".\n";
const char kMsgNoPosition[] = "Unable to find col/bit position of signal %s.\n";
const char kMsgDataLine[] = "stimulus file \"%s\", line %ld:\n\n";
const char kMsgNoColumns[] = "Missing data columns.\n";
const char kMsgColumnCount[] = "Too %s data columns in line.  Expecting %d, %d were found.\n";
const char kMsgBadTime[] = "$\nInvalid time value \"%s\".\n";
const char kMsgTimeOrder[] = "Transition times must be in ascending order.\n";
const char kMsgBadBinary[] = "Data column %d: invalid BINARY value - must be 0, 1, X, Z, R, or F\n";
const char kMsgBadOctal[] = "Data column %d: invalid OCTAL value - must be 0-7, X, Z, R, or F\n";
const char kMsgBadHex[] = "Data column %d: invalid HEX value - must be 0-F, X, Z, or R\n";

// Help ids of the reports of this module.
enum : int {
  kHelpCannotOpen = 2601,
  kHelpTooMany = 2602,
  kHelpTimescale = 2603,
  kHelpParen = 2604,
  kHelpGroupOpen = 2605,
  kHelpNoSignal = 2606,
  kHelpNoPosition = 2607,
  kHelpDataLine = 2608,
};

// --- characters ------------------------------------------------------------------

enum CharKind { kSeparator, kToken, kLineEnd };

CharKind KindOf(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u == 0 || u == '\n' || u == ';') return kLineEnd;
  if (u < 128 && std::isalnum(u)) return kToken;
  if (u != 0 && std::strchr("_$/*%.+-{}|\"", u) != nullptr) return kToken;
  return kSeparator;
}

// Position of the first non-separator character from `at`.
std::size_t SkipSeparators(const std::string& s, std::size_t at) {
  while (at < s.size() && KindOf(s[at]) == kSeparator) ++at;
  return at;
}
bool LineEndsAt(const std::string& s, std::size_t at) { return at >= s.size() || KindOf(s[at]) == kLineEnd; }
// A line with no token character before its end.
bool IsBlankLine(const std::string& s) { return LineEndsAt(s, SkipSeparators(s, 0)); }

// Reads one line of at most `limit` characters (a longer line goes on as
// the next one); the line end is not kept. False at the end of the file.
bool ReadLine(std::FILE* stream, int limit, std::string* out) {
  out->clear();
  int c = 0;
  bool any = false;
  while (static_cast<int>(out->size()) < limit && (c = std::fgetc(stream)) != EOF) {
    any = true;
    if (c == '\n') break;
    out->push_back(static_cast<char>(c));
  }
  if (!out->empty() && out->back() == '\r') out->pop_back();
  return any;
}

bool SameName(const std::string& a, const char* b) { return b && NamesEqualNoCase(a.c_str(), b) != 0; }

// A number with an optional scale suffix; it must hold a digit.
bool ReadNumber(const std::string& text, double* value) {
  if (text.empty() || text.size() > static_cast<std::size_t>(kNumberChars)) return false;
  bool digit = false;
  for (char c : text) digit = digit || std::isdigit(static_cast<unsigned char>(c));
  return digit && ParseNumber(text.c_str(), value) != 0;
}

// --- digit tables ------------------------------------------------------------------

// Entry of a digit table: a digit's value, one of the letters, or invalid.
enum : std::uint8_t { kCharX = 16, kCharZ = 17, kCharR = 18, kCharF = 19, kCharInvalid = 255 };

struct DigitTables {
  std::uint8_t binary[kDigitTableSize];
  std::uint8_t octal[kDigitTableSize];
  std::uint8_t hex[kDigitTableSize];
};
DigitTables gDigits;

std::uint8_t CharValue(std::uint8_t radix, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= kDigitTableSize) return kCharInvalid;
  switch (radix) {
    case kFileStimOctal: return gDigits.octal[u];
    case kFileStimHex: return gDigits.hex[u];
    default: return gDigits.binary[u];
  }
}

// --- records -------------------------------------------------------------------------

// Every record of the circuit, owned here.
std::vector<std::unique_ptr<FileStimRecord>> gRecords;

void CloseStream(FileStimRecord* r) {
  if (r && r->stream) {
    std::fclose(r->stream);
    r->stream = nullptr;
  }
}

// Header parsing state.
struct HeaderReader {
  FileStimRecord* record = nullptr;
  std::string line;
  int lineCount = 0;
  int groupMissing = 0;  // names an open group still needs
};

// Adds a signal name; false after "Too many signals".
bool AddSignal(HeaderReader& h, const std::string& name) {
  FileStimRecord* r = h.record;
  if (r->names.size() >= static_cast<std::size_t>(kMaxSignals)) {
    ReportHelp(kHelpTooMany);
    SimError(0, kMsgTooManySignals, r->fileName.c_str(), kMaxSignals);
    return false;
  }
  r->names.push_back(name);
  ++r->columnSignals.back();
  return true;
}

void NewColumn(FileStimRecord* r, std::uint8_t radix) {
  r->radix.push_back(static_cast<char>(radix));
  r->columnSignals.push_back(0);
}

// Parses one header line; false after an error (reported).
bool ParseHeaderLine(HeaderReader& h) {
  FileStimRecord* r = h.record;
  const std::string& s = h.line;
  std::size_t at = SkipSeparators(s, 0);
  while (!LineEndsAt(s, at)) {
    const std::size_t start = at;
    while (at < s.size() && KindOf(s[at]) == kToken) ++at;
    const std::string token = s.substr(start, at - start);
    if (h.groupMissing > 0) {
      if (!AddSignal(h, token)) return false;
      if (--h.groupMissing == 0) {
        // The group's last name must be followed by ')'.
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
        if (at >= s.size() || s[at] != ')') {
          ReportHelp(kHelpParen);
          SimError(0, kMsgParenLine, r->fileName.c_str(), static_cast<long>(h.lineCount), s.c_str());
          ToOutFile("%*s", static_cast<int>(at) + 2, "$\n");
          ToOutFile("%s", kMsgExpectParen);
          return false;
        }
        ++at;
      }
    } else if (SameName(token, "TIMESCALE")) {
      std::size_t v = SkipSeparators(s, at);
      std::size_t end = v;
      while (end < s.size() && KindOf(s[end]) == kToken) ++end;
      const std::string value = s.substr(v, end - v);
      double scale = 0.0;
      if (!ReadNumber(value, &scale) || !(scale > 0.0)) {
        ReportHelp(kHelpTimescale);
        SimError(0, kMsgTimescaleLine, r->fileName.c_str(), h.lineCount, s.c_str());
        ToOutFile(kMsgTimescaleValue, value.c_str());
        return false;
      }
      r->timescale = scale;
      return true;  // the rest of the line is ignored
    } else {
      std::size_t p = at;
      while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
      const bool hex = SameName(token, "HEX"), oct = SameName(token, "OCT");
      if ((hex || oct) && p < s.size() && s[p] == '(') {
        NewColumn(r, hex ? kFileStimHex : kFileStimOctal);
        h.groupMissing = hex ? 4 : 3;
        at = p + 1;
      } else {
        NewColumn(r, kFileStimBinary);
        if (!AddSignal(h, token)) return false;
      }
    }
    at = SkipSeparators(s, at);
  }
  return true;
}

// Skips the header of an open stream: the lines up to the first blank one.
void SkipHeader(FileStimRecord* r) {
  std::string line;
  while (ReadLine(r->stream, kHeaderLineChars, &line)) {
    ++r->line;
    if (!line.empty() && line[0] == '*') continue;
    if (IsBlankLine(line)) return;
  }
}

// Reports an error in a data line: the error line, then the text shown.
void ReportDataLine(const FileStimRecord* r) {
  ReportHelp(kHelpDataLine);
  SimError(0, kMsgDataLine, r->fileName.c_str(), static_cast<long>(r->line));
}

// The word an output drives for a level, from its drive record.
std::uint32_t DriveWordOf(const DigOutPin* out, std::uint32_t level) {
  if (out->driveRecord) return DigDriveWord(out->driveRecord, level);
  switch (level) {
    case kDigLevel0: return kDigStrong0;
    case kDigLevel1: return kDigStrong1;
    case kDigLevelR: return kDriveR;
    case kDigLevelF: return kDriveF;
    default: return kDigStrongX;
  }
}

int ScheduleReadEvent(DigDevice* device, double ticks) {
  DigEvent templ{};
  templ.code = EV_STIMULUS;
  templ.subject = device;
  return DigSchedule(ticks - gDigRun->now, &templ) ? 0 : 1;
}

}  // namespace

// --- set-up after reading ---------------------------------------------------------------

int FileStimSetupAll() {
  // The records of an earlier circuit went with its devices.
  FileStimReleaseAll();
  int result = 0;
  void** head = DevListHead('u');
  for (auto* d = head ? static_cast<DigDevice*>(*head) : nullptr; d; d = d->link) {
    if (d->type != kDigPrimFSTIM) continue;
    const FstimParams* p = FstimParamsOf(d);
    FileStimRecord* record = FileStimFind(p->file ? p->file : "");
    if (!record) {
      result = 1;
      continue;
    }
    for (int i = 0; i < d->outCount; ++i) {
      const char* signal = p->signals && p->signals[i].name ? p->signals[i].name : "";
      if (FileStimBind(&d->outPins[i], signal, record) != 0) result = 1;
    }
  }
  return result;
}

FileStimRecord* FileStimFind(const char* name) {
  for (const auto& r : gRecords)
    if (SameName(r->fileName, name)) return r.get();
  return FileStimReadHeader(name);
}

FileStimRecord* FileStimReadHeader(const char* name) {
  auto record = std::make_unique<FileStimRecord>();
  record->fileName = name ? name : "";
  SaveStimulusInEditor(record->fileName.c_str());
  std::FILE* stream = SimIsRegularFile(record->fileName.c_str()) ? kfopen(record->fileName.c_str(), "rb") : nullptr;
  if (!stream) {
    ReportHelp(kHelpCannotOpen);
    SimError(SE_IO, kMsgCannotOpen, record->fileName.c_str());
    return nullptr;
  }
  HeaderReader h;
  h.record = record.get();
  bool ok = true;
  while (ok && ReadLine(stream, kHeaderLineChars, &h.line)) {
    ++h.lineCount;
    if (!h.line.empty() && h.line[0] == '*') continue;
    if (IsBlankLine(h.line)) break;
    ok = ParseHeaderLine(h);
  }
  std::fclose(stream);
  if (!ok) return nullptr;
  if (h.groupMissing > 0) {
    ReportHelp(kHelpGroupOpen);
    SimError(SE_WARNING, kMsgGroupOpen, record->fileName.c_str(), h.lineCount, h.groupMissing);
  }
  record->columns = static_cast<std::uint16_t>(record->radix.size());
  record->signals = static_cast<std::uint16_t>(record->names.size());

  // The "(fstim)" device: no pins; its parameter word points at the record.
  auto* dev = static_cast<DigDevice*>(DevAlloc('u', DigDeviceLength(1)));
  dev->type = kDigPrimFstimFile;
  dev->paramCount = 1;
  dev->nameEntry = STAddEntry(gSymtab.symbols, record->fileName.c_str(), ST_MARK_DEFINED, 'u', ST_FIND_OR_ADD);
  dev->name = dev->nameEntry ? dev->nameEntry->name : nullptr;
  if (dev->nameEntry) dev->nameEntry->value = dev;
  DigParams(dev)[0] = reinterpret_cast<DigWord>(record.get());
  record->device = dev;
  gRecords.push_back(std::move(record));
  return gRecords.back().get();
}

int FileStimBind(DigOutPin* output, const char* signal, FileStimRecord* record) {
  std::size_t index = 0;
  while (index < record->names.size() && !SameName(record->names[index], signal)) ++index;
  if (index == record->names.size()) {
    ReportHelp(kHelpNoSignal);
    SimError(0, kMsgNoSignal, signal, record->fileName.c_str());
    return 1;
  }
  std::size_t first = 0;  // the first signal of the column in hand
  for (std::size_t column = 0; column < record->columnSignals.size(); ++column) {
    const std::size_t n = record->columnSignals[column];
    if (index < first + n) {
      // The first name of a group is its most significant bit.
      const int k = static_cast<int>(index - first) + 1;
      const int bits = static_cast<unsigned char>(record->radix[column]);
      record->bindings.insert(record->bindings.begin(),
                              FileStimBinding{static_cast<std::uint8_t>(column),
                                              static_cast<std::uint8_t>(bits - k + 1), output});
      return 0;
    }
    first += n;
  }
  ReportHelp(kHelpNoPosition);
  SimError(SE_INTERNAL, kMsgNoPosition, signal);
  return 1;
}

// --- run time -----------------------------------------------------------------------------

void FileStimRewind(FileStimRecord* record) {
  if (!record) return;
  if (!record->stream) {
    if (SimIsRegularFile(record->fileName.c_str())) record->stream = kfopen(record->fileName.c_str(), "rb");
  } else {
    std::fseek(record->stream, 0, SEEK_SET);
  }
  record->line = 0;
  record->lastTime = 0.0;
  if (record->stream) SkipHeader(record);
}

int FileStimReadLine(DigDevice* device) {
  FileStimRecord* r = FileStimRecordOf(device);
  if (!r || !r->stream) return 0;

  // 1. The next line that is neither blank nor a comment.
  std::string line;
  std::size_t at = 0;
  for (;;) {
    if (!ReadLine(r->stream, kDataLineChars, &line)) {
      CloseStream(r);
      return 0;
    }
    ++r->line;
    at = SkipSeparators(line, 0);
    if (!LineEndsAt(line, at) && line[at] != '*') break;
  }

  // 2. The time token, then one column per non-separator character.
  const std::size_t timeStart = at;
  while (at < line.size() && KindOf(line[at]) == kToken) ++at;
  const std::string timeToken = line.substr(timeStart, at - timeStart);
  std::string columns;
  for (; !LineEndsAt(line, at); ++at)
    if (KindOf(line[at]) != kSeparator) columns.push_back(line[at]);

  // 3. Exactly one character per column.
  const int found = static_cast<int>(columns.size());
  if (found != r->columns) {
    ReportDataLine(r);
    ToOutFile("%s\n", line.c_str());
    if (found == 0) ToOutFile("%s", kMsgNoColumns);
    else ToOutFile(kMsgColumnCount, found < r->columns ? "few" : "many", static_cast<int>(r->columns), found);
    return 1;
  }

  // 4. The time, in ticks.
  const bool relative = !timeToken.empty() && timeToken[0] == '+';
  double seconds = 0.0;
  if (!ReadNumber(relative ? timeToken.substr(1) : timeToken, &seconds)) {
    ReportDataLine(r);
    ToOutFile("%s\n", line.c_str());
    ToOutFile(kMsgBadTime, timeToken.c_str());
    return 1;
  }
  double ticks = std::floor(seconds * r->timescale * gOptions.digfreq + 0.5);
  if (relative) ticks += r->lastTime;
  if (ticks < gDigRun->now) {
    ReportDataLine(r);
    ToOutFile("%s\n", line.c_str());
    ToOutFile("%s", kMsgTimeOrder);
    return 1;
  }
  r->lastTime = ticks;

  // 5. The value of every bound output, the last bound first.
  for (const FileStimBinding& b : r->bindings) {
    const std::uint8_t radix = static_cast<unsigned char>(r->radix[b.column]);
    const std::uint8_t v = CharValue(radix, columns[b.column]);
    std::uint32_t word = kDigUndriven;
    switch (v) {
      case kCharInvalid: {
        ReportDataLine(r);
        ToOutFile("%s", columns.c_str());
        ToOutFile("\n%*s\n", b.column + 1, "$");
        const char* text = radix == kFileStimHex ? kMsgBadHex : radix == kFileStimOctal ? kMsgBadOctal : kMsgBadBinary;
        ToOutFile(text, b.column + 1);
        return 1;
      }
      case kCharX: word = DriveWordOf(b.output, kDigLevelX); break;
      case kCharR: word = DriveWordOf(b.output, kDigLevelR); break;
      case kCharF: word = DriveWordOf(b.output, kDigLevelF); break;
      case kCharZ: word = kDigUndriven; break;
      default: word = DriveWordOf(b.output, ((v >> (b.bit - 1)) & 1u) ? kDigLevel1 : kDigLevel0); break;
    }
    if (StimPostValue(b.output, word, ticks) != 0) return 1;
  }

  // 6. The next line is read at this line's time.
  return ScheduleReadEvent(device, ticks);
}

int FileStimClose(DigDevice* device) {
  CloseStream(FileStimRecordOf(device));
  return 0;
}

int FileStimStart(DigDevice* device) {
  FileStimRewind(FileStimRecordOf(device));
  return FileStimReadLine(device);
}

void StimBuildDigitTables() {
  std::memset(&gDigits, kCharInvalid, sizeof gDigits);
  for (int d = 0; d < 16; ++d) {
    const char c = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    const auto lower = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    const auto upper = static_cast<unsigned char>(c);
    gDigits.hex[upper] = gDigits.hex[lower] = static_cast<std::uint8_t>(d);
    if (d < 8) gDigits.octal[upper] = static_cast<std::uint8_t>(d);
    if (d < 2) gDigits.binary[upper] = static_cast<std::uint8_t>(d);
  }
  const struct {
    char letter;
    std::uint8_t code;
  } letters[] = {{'X', kCharX}, {'Z', kCharZ}, {'R', kCharR}, {'F', kCharF}};
  for (const auto& l : letters) {
    const auto upper = static_cast<unsigned char>(l.letter);
    const auto lower = static_cast<unsigned char>(std::tolower(upper));
    gDigits.binary[upper] = gDigits.binary[lower] = l.code;
    gDigits.octal[upper] = gDigits.octal[lower] = l.code;
    // 'F' stays the digit 15 in a hexadecimal column.
    if (l.letter != 'F') gDigits.hex[upper] = gDigits.hex[lower] = l.code;
  }
}

FileStimRecord* FileStimRecordOf(DigDevice* device) {
  if (!device || device->type != kDigPrimFstimFile || device->paramCount < 1) return nullptr;
  return reinterpret_cast<FileStimRecord*>(DigParams(device)[0]);
}

void FileStimRegister() { DigPrimRegister(kDigPrimFstimFile, nullptr, nullptr, FileStimClose); }

void FileStimReleaseAll() {
  for (const auto& r : gRecords) CloseStream(r.get());
  gRecords.clear();
}
