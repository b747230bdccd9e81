#include "board/model/pads_translation.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/document_link.h"
#include "board/model/item_texts.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/name_map.h"
#include "common/pathname.h"
#include "common/filecodes.h"
#include "common/settings.h"
#include "common/timestamp.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/strings.h"

PadsNetlistTranslator::PadsNetlistTranslator(CManagedFile* source, CManagedFile* target, const char* directory)
    : m_source(source), m_target(target), m_directory(directory != nullptr ? directory : "") {}

PadsNetlistTranslator::~PadsNetlistTranslator() {
  // The caller reads the target next: both files only let go of their
  // streams. What a suspend answers changes nothing here.
  if (m_source != nullptr) m_source->Suspend();
  if (m_target != nullptr) m_target->Suspend();
  m_partTypeMap.reset();
  m_packageMap.reset();
}

std::string PadsNetlistTranslator::MapPartType(const char* name) {
  return Map(&m_partTypeMap, kPadsPartTypeMapExtension, name);
}

std::string PadsNetlistTranslator::MapPackage(const char* name) {
  return Map(&m_packageMap, kPadsPackageMapExtension, name);
}

std::string PadsNetlistTranslator::Map(std::unique_ptr<CNameMap>* map, const char* extension, const char* name) {
  if (*map == nullptr) {
    char stem[64] = "";
    LoadString(nullptr, BOARD_TEXT_PADS_MAP_NAME, stem, sizeof stem);
    *map = std::make_unique<CNameMap>();
    (*map)->Load((std::string(stem) + extension).c_str(), m_directory.c_str());
  }
  const std::string& mapped = (*map)->Map(name);
  if (!mapped.empty()) return mapped;
  return name != nullptr ? name : "";
}

namespace {

// The room of a line of either netlist: the line reader's buffer.
constexpr int kLineRoom = 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Begins(const char* line, const char* keyword) {
  return strncasecmp(line, keyword, std::strlen(keyword)) == 0;
}

// The lines that open or end a section of the netlist.
bool IsSectionLine(const char* line) {
  return Begins(line, "*Part*") || Begins(line, "*Net") || Begins(line, "*Conn") || Begins(line, "*End");
}

// The next blank-separated field of *p (blanks and tabs before it
// skipped); empty at the end of the line.
std::string NextField(const char** p) {
  while (IsBlank(**p)) ++*p;
  const char* start = *p;
  while (**p != '\0' && !IsBlank(**p)) ++*p;
  return std::string(start, static_cast<std::size_t>(*p - start));
}

// The fields of a part line as the format reads them: text, text, then
// integers, reals and texts in their places; reading stops at the first
// field that is missing or not of its kind, as a formatted scan does.
class PartFields {
 public:
  explicit PartFields(const char* line) : m_p(line) {}
  // Text fields longer than the part's room are noted, not cut.
  bool Text(std::string* out) {
    SkipBlanks();
    if (*m_p == '\0') return false;
    *out = NextField(&m_p);
    if (out->size() >= PadsPart::kFieldRoom) m_tooLong = true;
    return true;
  }
  bool Integer(std::int32_t* out) {
    SkipBlanks();
    char* end = nullptr;
    const long long value = std::strtoll(m_p, &end, 10);
    if (end == m_p) return false;
    m_p = end;
    // A number beyond 32 bits keeps the nearest coordinate it can hold.
    constexpr long long kLow = std::numeric_limits<std::int32_t>::min();
    constexpr long long kHigh = std::numeric_limits<std::int32_t>::max();
    *out = static_cast<std::int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
    return true;
  }
  bool Real(float* out) {
    SkipBlanks();
    char* end = nullptr;
    const float value = std::strtof(m_p, &end);
    if (end == m_p) return false;
    m_p = end;
    *out = value;
    return true;
  }
  bool TooLong() const { return m_tooLong; }

 private:
  void SkipBlanks() {
    while (*m_p != '\0' && std::strchr(" \t\r\n\v\f", *m_p) != nullptr) ++m_p;
  }
  const char* m_p;
  bool m_tooLong = false;
};

// Splits text at c: the parts, empty ones kept.
std::vector<std::string> Split(const std::string& text, char c) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(c, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Reads a decimal number after blanks and tabs; 0 when none.
long ReadNumber(const char** p) {
  while (IsBlank(**p)) ++*p;
  return std::strtol(*p, nullptr, 10);
}

// The references a reference field stands for: itself without "{"; for
// "prefix{first-last}" the prefix with each number from first up to
// last - 1. 0, or 1072 when no "-" follows the "{".
int ExpandReferences(const std::string& field, std::vector<std::string>* out) {
  out->clear();
  const std::size_t brace = field.find('{');
  if (brace == std::string::npos) {
    out->push_back(field);
    return 0;
  }
  const std::size_t dash = field.find('-', brace);
  if (dash == std::string::npos) return BOARD_MSG_PADS_REFDES_FORMAT;
  std::size_t prefixEnd = brace;
  while (prefixEnd > 0 && IsBlank(field[prefixEnd - 1])) --prefixEnd;
  const std::string prefix = field.substr(0, prefixEnd);
  // The first number is what stands between "{" and "-", the last what
  // follows the "-".
  const std::string firstText = field.substr(brace + 1, dash - brace - 1);
  const char* p = firstText.c_str();
  const long first = ReadNumber(&p);
  p = field.c_str() + dash + 1;
  const long last = ReadNumber(&p);
  for (long n = first; n < last; ++n) out->push_back(prefix + std::to_string(n));
  return 0;
}

}  // namespace

int PadsPart::Parse(const char* line, PadsNetlistTranslator& context) {
  *this = PadsPart();
  const char* text = line != nullptr ? line : "";
  PartFields fields(text);
  std::string typeField;
  std::string glue;
  std::string layerField;
  int count = 0;
  if (fields.Text(&refdesField)) ++count;
  if (count == 1 && fields.Text(&typeField)) ++count;
  if (count == 2 && fields.Integer(&x)) ++count;
  if (count == 3 && fields.Integer(&y)) ++count;
  if (count == 4 && fields.Real(&rotation)) ++count;
  if (count == 5 && fields.Text(&glue)) ++count;
  if (count == 6 && fields.Text(&layerField)) ++count;
  if (count == 7 && fields.Integer(&labelX)) ++count;
  if (count == 8 && fields.Integer(&labelY)) ++count;
  if (count == 9 && fields.Real(&labelRotation)) ++count;
  if (count < 2 || fields.TooLong()) return context.ReportError(BOARD_MSG_PADS_NO_COMPNAME, text);

  if (count >= 3) present |= kX;
  if (count >= 4) present |= kY;
  if (count >= 5) present |= kRotation;
  if (count >= 8) present |= kLabelX;
  if (count >= 9) present |= kLabelY;
  if (count >= 10) present |= kLabelRotation;
  fixed = !glue.empty() && (glue[0] == 'g' || glue[0] == 'G');
  if (count >= 7) layer = layerField;

  // "type,value,tolerance@decal"
  const std::size_t at = typeField.find('@');
  const std::string decal = at == std::string::npos ? std::string() : typeField.substr(at + 1);
  const std::vector<std::string> parts = Split(typeField.substr(0, at), ',');
  type = parts[0];
  if (parts.size() > 1) value = parts[1];
  if (parts.size() > 2) tolerance = parts[2];

  const std::string mapped = context.MapPartType(type.c_str());
  if (at != std::string::npos) footprint = context.MapPackage(decal.c_str());
  // A type map's value may name the footprint after the type.
  const char* m = mapped.c_str();
  type = NextField(&m);
  if (footprint.empty()) {
    footprint = NextField(&m);
    if (footprint.size() >= kFieldRoom) footprint.resize(kFieldRoom - 1);
  }

  if (ExpandReferences(refdesField, &references) != 0) {
    references.clear();
    return context.ReportError(BOARD_MSG_PADS_REFDES_FORMAT, refdesField.c_str());
  }
  return 0;
}

int PadsPart::Write(CManagedFile* out) const {
  if (out == nullptr) return FILE_ERR_WRITE_MODE;
  const char* shownFootprint = footprint.empty() ? "NONE" : footprint.c_str();
  for (const std::string& refdes : references) {
    int code = out->Printf("*component %s %s %s\n", type.c_str(), shownFootprint, refdes.c_str());
    if (code == 0 && !value.empty()) code = out->Printf("@attribute value=%s\n", value.c_str());
    if (code == 0 && !tolerance.empty()) code = out->Printf("@attribute tolerance=%s\n", tolerance.c_str());
    if (code == 0 && (present & kX) != 0) code = out->Printf("@attribute COMP_X=%d\n", static_cast<int>(x));
    if (code == 0 && (present & kY) != 0) code = out->Printf("@attribute COMP_Y=%d\n", static_cast<int>(y));
    if (code == 0 && (present & kRotation) != 0)
      code = out->Printf("@attribute COMP_ANGLE=%g\n", static_cast<double>(rotation));
    if (code == 0 && !layer.empty() && (layer[0] == 'M' || layer[0] == 'm'))
      code = out->Printf("@attribute COMP_LAYER=%s\n", "Solder");
    if (code == 0 && fixed) code = out->Printf("@attribute COMP_FIXED=%s\n", "YES");
    if (code == 0 && (present & kLabel) != 0) {
      code = out->Printf("@attribute TYPE_NAME=%s\n", type.c_str());
      if (code == 0)
        code = out->Printf("display [SilkTop] SilkTop %f %f 4 %f 0.0625 0.005 0 0 0\n", static_cast<double>(labelX),
                           static_cast<double>(labelY), static_cast<double>(labelRotation));
    }
    if (code != 0) return code;
  }
  return 0;
}

int PadsNetlistTranslator::ReportError(int code, const char* text) {
  EnsureFileCodeTexts();
  BoardDiagReporter().ReportError(static_cast<UINT>(code), text != nullptr ? text : "");
  return code;
}

int PadsNetlistTranslator::WriteHeader() {
  const char* path = m_source != nullptr ? static_cast<const char*>(m_source->m_path.GetFullPath()) : "";
  KStat status;
  const std::int64_t stamp = kstat(path, &status) == 0 ? status.mtime : KernelTime();
  // The asctime form ends with the line feed that ends the line.
  char when[64];
  FormatTimeText(KernelTime(), when, sizeof when);
  const CString name = PathGetFileName(path);
  int code = m_target->Printf("*Trazelon netlist translated from  -- %s --  by Kestrava Trazelon on %s",
                              static_cast<const char*>(name), when);
  if (code == 0) code = m_target->Printf("%s %ld\n", "*timestamp: netlist", static_cast<long>(stamp));
  return code;
}

char* PadsNetlistTranslator::TranslateSignal(char* line, int size, int* code, PadsSignalMode mode) {
  int own = 0;
  if (code == nullptr) code = &own;
  *code = 0;
  const char* p = line;
  NextField(&p);  // "*SIGNAL*"
  const std::string name = NextField(&p);
  if (name.empty()) {
    *code = ReportError(BOARD_MSG_PADS_END_OF_LINE, line);
    return nullptr;
  }
  *code = m_target->Printf("*net %s\n", name.c_str());
  const std::string width = NextField(&p);
  if (*code == 0 && !width.empty()) *code = m_target->Printf("@attribute NET_TRACE_WIDTH=%s\n", width.c_str());
  if (*code != 0) return nullptr;
  // The line shown with a read error: the last one read.
  std::string last = line;
  for (;;) {
    int read = 0;
    if (m_source->ReadLine(line, size, &read) == nullptr) {
      if (read != 0) *code = ReportError(read, last.c_str());
      return nullptr;
    }
    // The next net, or a line that opens or ends a section: a section
    // line is never a pin, whatever section follows the nets.
    if (Begins(line, "*Signal*") || IsSectionLine(line)) return line;
    last = line;
    const char* q = line;
    for (int taken = 0; mode == PadsSignalMode::kList || taken < 2; ++taken) {
      const std::string pin = NextField(&q);
      if (pin.empty()) break;
      if ((*code = m_target->Printf("+ %s\n", pin.c_str())) != 0) return nullptr;
    }
  }
}

int PadsNetlistTranslator::Translate() {
  if (m_source == nullptr || m_target == nullptr) return FILE_ERR_READ_MODE;
  int error = WriteHeader();
  // The source is read from its start, whatever its reader took before.
  if (error == 0 && (error = m_source->Seek(0, SEEK_SET)) != 0)
    ReportError(error, m_source->m_path.GetFullPath());
  char line[kLineRoom] = "";
  int read = 0;
  char* current = error == 0 ? m_source->ReadLine(line, sizeof line, &read) : nullptr;
  // Reads the next line; a read error ends the translation with the last
  // line read shown.
  auto next = [&]() -> char* {
    const std::string last = line;
    char* got = m_source->ReadLine(line, sizeof line, &read);
    if (got == nullptr && read != 0) error = ReportError(read, last.c_str());
    return got;
  };
  if (error == 0 && current == nullptr && read != 0) error = ReportError(read, m_source->m_path.GetFullPath());
  while (error == 0 && current != nullptr) {
    if (Begins(current, "*Part*")) {
      PadsPart part;
      for (current = next(); error == 0 && current != nullptr; current = next()) {
        if (Begins(current, "*Net") || Begins(current, "*End") || Begins(current, "*Conn")) break;
        error = part.Parse(current, *this);
        if (error == 0) error = part.Write(m_target);
        if (error != 0) break;
      }
    } else if (Begins(current, "*Net") || Begins(current, "*Conn")) {
      const bool pairs = Begins(current, "*Conn");
      const char* ends = pairs ? "*Net" : "*Conn";
      current = next();
      while (error == 0 && current != nullptr && !Begins(current, "*Part*") && !Begins(current, "*End") &&
             !Begins(current, ends)) {
        current = TranslateSignal(line, sizeof line, &error, pairs ? PadsSignalMode::kPairs : PadsSignalMode::kList);
      }
    } else {
      current = next();
    }
  }
  const int ended = m_target->Printf("*END\n");
  return error != 0 ? error : ended;
}

namespace {

// The question's caption and the room for its text.
constexpr char kMapQuestionCaption[] = "Kestrava";
constexpr int kMapQuestionRoom = 256;

int UpdateMap(const char* extension, unsigned question, const std::string& line, const char* name,
              PCBDocumentLink* asker) {
  if (name == nullptr) return 0;
  char stem[64] = "";
  LoadString(nullptr, BOARD_TEXT_PADS_MAP_NAME, stem, sizeof stem);
  CPathName path;
  if (FindFileInDirList(path, g_libPath.m_value, (std::string(stem) + extension).c_str()) == 0) return 0;
  {
    CManagedFile file(path, "rb");
    CNameMap map;
    map.Read(&file);
    file.Close();
    if (map.HasEntry(name)) return 0;
  }
  PCBDocumentLink suite;
  if (asker == nullptr) asker = &suite;
  const std::string text = StringTableText(question, kMapQuestionRoom);
  if (asker->AskOkCancel(text.c_str(), kMapQuestionCaption) != MSGBOX_OK) return 0;
  int code = 0;
  CManagedFile file(path, "ab", &code);
  if (code == 0) code = file.Printf("%s", line.c_str());
  const int closed = file.Close();
  if (code == 0) code = closed;
  if (code != 0) MsgBoxWarningIdNamed(static_cast<UINT>(code), path.GetFullPath());
  return code;
}

}  // namespace

int UpdatePadsPartMap(const char* name, const char* footprint, PCBDocumentLink* asker) {
  if (name == nullptr || footprint == nullptr) return 0;
  return UpdateMap(kPadsPartTypeMapExtension, BOARD_TEXT_PADS_ASK_PART_TYPE_MAP,
                   std::string(name) + " " + name + " " + footprint + "\n", name, asker);
}

int UpdatePadsFootprintMap(const char* name, const char* footprint, PCBDocumentLink* asker) {
  if (name == nullptr || footprint == nullptr) return 0;
  return UpdateMap(kPadsPackageMapExtension, BOARD_TEXT_PADS_ASK_PACKAGE_MAP,
                   std::string(name) + "   " + footprint + "\n", name, asker);
}
