// A footprint's record: loading it from its library on first use, the
// reader with its section readers and resynchronisation, and the writer.
#include "board/model/footprint.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_lib_index.h"
#include "board/model/hole.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "schematic/libfiles/lib_index.h"

namespace {

bool Begins(const char* line, const char* word) {
  return line != nullptr && strncasecmp(line, word, std::strlen(word)) == 0;
}

// Lines a damaged part is skipped up to.
bool AtSection(const char* line) { return line != nullptr && (line[0] == '@' || line[0] == '*'); }

std::string Text(UINT id) {
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The line without its line end, for messages.
std::string Shown(const char* line) {
  std::string text = line != nullptr ? line : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// 1 when line filled the buffer before its end: the rest of it is read
// and dropped, and the buffer's last place gets a line end, so that a
// second look does not take the line after it for its rest.
int Overlong(CManagedFile* file, char* line, int size) {
  if (line == nullptr || size < 3) return 0;
  const std::size_t length = std::strlen(line);
  if (length < static_cast<std::size_t>(size - 1) || line[size - 2] == '\n') return 0;
  for (int c = file->ReadChar(); c != EOF && c != '\n'; c = file->ReadChar()) {
    if (c == 802 || c == 809) break;
  }
  line[size - 2] = '\n';
  return 1;
}

PCBItemContext ContextOf(PCBDesign* design) {
  PCBItemContext ctx;
  ctx.design = design;
  if (design != nullptr) ctx.layers = design->GetLayerTable();
  return ctx;
}

}  // namespace

namespace {

// The footprint's own entry when it is given none: a footprint entry, so
// that it holds the pin count and mounting type the record is written with.
CLibEntry* OwnEntry(const char* name) {
  auto* made = new FPLibEntry();
  made->SetName(name != nullptr ? name : "");
  return made;
}

}  // namespace

PCBFootprint::PCBFootprint(const char* name, CLibEntry* givenEntry)
    : CLibraryObject(name, givenEntry != nullptr ? givenEntry : OwnEntry(name)),
      m_name(givenEntry != nullptr && givenEntry->name != nullptr ? givenEntry->name : (name != nullptr ? name : "")) {
  if (givenEntry == nullptr) flags |= kOwnsEntry;
}

PCBFootprint::~PCBFootprint() {
  DeleteAllPins(&m_pins);
  m_refdesTemplate.DeleteAll();
  m_typeNameTemplate.DeleteAll();
}

// --- loading -------------------------------------------------------------------------------------

int PCBFootprint::Load(PCBDesign* design) {
  if (IsLoaded()) return m_loadError;
  // The record's pins and graphics name the padstacks and layers of a
  // design: without one nothing can be read, and an empty footprint taken
  // for a read one would later rewrite its index line and record from
  // nothing. A later load with a design reads it.
  if (design == nullptr) {
    m_loadError = BOARD_MSG_FP_READIN;
    return m_loadError;
  }
  m_design = design;
  int length = 0;
  int code = 0;
  CManagedFile* file = entry != nullptr ? entry->OpenBody(&length, nullptr, &code) : nullptr;
  if (file == nullptr) {
    m_loadError = BOARD_MSG_FP_OPEN;
    return m_loadError;
  }
  char line[kLineSize];
  int readCode = 0;
  if (file->ReadLine(line, sizeof line, &readCode) == nullptr) {
    char detail[600];
    std::snprintf(detail, sizeof detail, Text(BOARD_MSG_FP_READING_NAME).c_str(), GetName());
    BoardDiagReporter().ReportError(BOARD_MSG_FP_END_OF_FILE, detail);
    m_loadError = BOARD_MSG_FP_READIN;
    return m_loadError;
  }
  PCBItemContext ctx = ContextOf(design);
  int status = 0;
  ReadRecord(&ctx, file, line, sizeof line, &status);
  state |= kRead;
  m_loaded = 1;
  m_loadError = status;
  return status;
}

// --- reading -------------------------------------------------------------------------------------

char* PCBFootprint::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  if (ctx == nullptr || ctx->design == nullptr || file == nullptr || line == nullptr || size <= 0 ||
      status == nullptr)
    return nullptr;
  *status = 0;
  m_graphicLinesLeftOut = 0;
  m_lostOnlyGraphicLines = 0;
  bool otherDamage = false;
  if (entry != nullptr && entry->name != nullptr) m_name = entry->name;
  PCBDiagReporter& reporter = BoardDiagReporter();
  int readCode = 0;
  char* current = file->ReadLine(line, size, &readCode, true);
  while (current != nullptr && current[0] != '*') {
    int code = 0;
    const char* word = nullptr;
    const int leftOutBefore = m_graphicLinesLeftOut;
    if (Overlong(file, current, size)) {
      // Too long for the buffer: no section header can be told from it.
      reporter.SetContext("*footprint, unknown");
      word = "unknown";
      current = file->ReadLine(line, size, &readCode, true);
      code = BOARD_MSG_FP_BAD_FORMAT;
    } else if (Begins(current, "@pins")) {
      reporter.SetContext("*footprint, @pins");
      word = "pin";
      current = ReadPins(ctx, file, line, size, &code);
    } else if (Begins(current, "@refdes") || Begins(current, "@comptype") || Begins(current, "@attribute")) {
      reporter.SetContext(Begins(current, "@refdes")     ? "*footprint, @refdes"
                          : Begins(current, "@comptype") ? "*footprint, @comptype"
                                                         : "*footprint, @attribute");
      word = "refdes/type/attributes";
      current = ReadLabels(ctx, file, line, size, &code);
    } else if (Begins(current, "@graphics")) {
      reporter.SetContext("*footprint, @graphics");
      word = "graphics";
      current = ReadGraphics(ctx, file, line, size, &code);
    } else {
      reporter.SetContext("*footprint, unknown");
      word = "unknown";
      const std::string bad = Shown(current);
      current = file->ReadLine(line, size, &readCode, true);
      if (readCode != 0) reporter.ReportInContext(static_cast<UINT>(readCode), bad.c_str());
      code = BOARD_MSG_FP_BAD_FORMAT;
    }
    if (code == 0) continue;
    *status = code;
    if (m_graphicLinesLeftOut == leftOutBefore) otherDamage = true;
    char text[2 * kLineSize];
    std::snprintf(text, sizeof text, Text(BOARD_MSG_FP_READING_SECTION).c_str(), m_name.c_str(), word,
                  Shown(current).c_str());
    reporter.ReportError(static_cast<UINT>(code), text);
    // Resynchronise on the next section or record.
    while (current != nullptr && !AtSection(current)) {
      const std::string dropped = Shown(current);
      current = file->ReadLine(line, size, &readCode, true);
      if (readCode != 0) reporter.ReportInContext(static_cast<UINT>(readCode), dropped.c_str());
      Overlong(file, current, size);
    }
  }
  m_lostOnlyGraphicLines = *status != 0 && !otherDamage ? 1 : 0;
  if (m_refdesTemplate.Count() == 0) reporter.ReportInContext(BOARD_MSG_FP_NO_REFDES_TEMPLATE, m_name.c_str());
  if (m_typeNameTemplate.Count() == 0) reporter.ReportInContext(BOARD_MSG_FP_NO_TYPE_TEMPLATE, m_name.c_str());
  return current;
}

char* PCBFootprint::ReadPins(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int readCode = 0;
  char* current = file->ReadLine(line, size, &readCode);
  if (readCode != 0) {
    *status = readCode;
    return nullptr;
  }
  auto skip = [&]() {
    while (current != nullptr && !AtSection(current) && !Begins(current, "pin ")) {
      current = file->ReadLine(line, size, &readCode);
      if (readCode != 0 && *status == 0) *status = readCode;
      Overlong(file, current, size);
    }
  };
  while (current != nullptr && !AtSection(current)) {
    if (Overlong(file, current, size)) {
      // A pin line too long for the buffer is one syntax error.
      BoardDiagReporter().ReportInContext(BOARD_MSG_PIN_SYNTAX, current);
      if (*status == 0) *status = BOARD_MSG_PIN_SYNTAX;
      current = file->ReadLine(line, size, &readCode);
      skip();
      continue;
    }
    if (!Begins(current, "pin ")) {
      BoardDiagReporter().ReportInContext(BOARD_MSG_FP_PIN_KEYWORD, current);
      current = file->ReadLine(line, size, &readCode);
      skip();
      continue;
    }
    // The keyword was taken in any case; the pin's own reader knows it in
    // lower case only.
    std::memcpy(current, "pin", 3);
    auto pin = std::make_unique<PCBPin>();
    int pinStatus = 0;
    // The pin reports its own syntax error with its line.
    current = pin->ReadRecord(ctx, file, line, size, &pinStatus);
    if (pinStatus != 0) {
      if (*status == 0) *status = pinStatus;
      skip();
      continue;
    }
    m_pins.AddTail(pin.release());
  }
  return current;
}

char* PCBFootprint::ReadGraphics(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int readCode = 0;
  char* current = file->ReadLine(line, size, &readCode);
  if (readCode != 0) {
    BoardDiagReporter().ReportInContext(static_cast<UINT>(readCode), line);
    *status = readCode;
    return nullptr;
  }
  while (current != nullptr && !AtSection(current)) {
    if (Overlong(file, current, size)) {
      // A graphic line too long for the buffer is one syntax error.
      BoardDiagReporter().ReportInContext(BOARD_MSG_FP_READIN, current);
      if (*status == 0) *status = BOARD_MSG_FP_READIN;
      ++m_graphicLinesLeftOut;
      current = file->ReadLine(line, size, &readCode);
      continue;
    }
    std::unique_ptr<PCBItem> item;
    if (Begins(current, "arc")) {
      item = std::make_unique<PCBArc>();
    } else if (Begins(current, "centroid")) {
      item = std::make_unique<PCBCentroid>();
    } else if (Begins(current, "hole")) {
      auto hole = std::make_unique<PCBHole>();
      hole->inFootprint = 1;
      item = std::move(hole);
    } else if (Begins(current, "line")) {
      item = std::make_unique<PCBLine>();
    } else {
      BoardDiagReporter().ReportInContext(BOARD_MSG_FP_GRAPHICS_KEYWORD, current);
      current = file->ReadLine(line, size, &readCode);
      continue;
    }
    int itemStatus = 0;
    // Each item reports its own error with the context and its line.
    current = item->ReadRecord(ctx, file, line, size, &itemStatus);
    if (itemStatus != 0) {
      // The item has said what it lacks, with its line, and is left out;
      // the section answers the first such code.
      if (*status == 0) *status = itemStatus;
      ++m_graphicLinesLeftOut;
      continue;
    }
    m_graphics.push_back(std::move(item));
  }
  return current;
}

char* PCBFootprint::ReadTemplate(PCBItemContext* ctx, CManagedFile* file, char* line, int size, const char* keyword,
                                 std::int32_t* length, PCBAttributeDisplayList* list, int* status) {
  const char* after = strcasestr(line, keyword) + std::strlen(keyword);
  long value = std::strtol(after, nullptr, 10);
  if (value < 1) value = 1;
  if (value > kMaxTemplateLength) value = kMaxTemplateLength;
  *length = static_cast<std::int32_t>(value);
  int readCode = 0;
  char* current = file->ReadLine(line, size, &readCode);
  if (readCode != 0) {
    *status = readCode;
    return nullptr;
  }
  if (current == nullptr) return nullptr;
  if (Overlong(file, current, size)) {
    // A display line too long for the buffer is one syntax error; the label
    // reader reports it with the line and goes on after it.
    *status = BOARD_MSG_FP_DISPLAY_SYNTAX;
    return current;
  }
  return list->Read(ctx, file, current, size, status);
}

char* PCBFootprint::ReadLabels(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  const bool startsComptype = strcasestr(line, "@comptype") != nullptr;
  char* current = line;
  for (bool first = true;; first = false) {
    if (current == nullptr) return nullptr;
    int code = 0;
    // The dispatched line was measured by the record reader; a later line
    // too long for the buffer is this section's syntax error, not two lines.
    if (!first && Overlong(file, current, size)) {
      BoardDiagReporter().ReportInContext(BOARD_MSG_FP_DISPLAY_SYNTAX, current);
      *status = BOARD_MSG_FP_DISPLAY_SYNTAX;
      int readCode = 0;
      return file->ReadLine(line, size, &readCode);
    }
    if (strcasestr(current, "@refdes") != nullptr) {
      current = ReadTemplate(ctx, file, line, size, "@refdes", &refdesLength, &m_refdesTemplate, &code);
    } else if (startsComptype && strcasestr(current, "@comptype") != nullptr) {
      current = ReadTemplate(ctx, file, line, size, "@comptype", &typeNameLength, &m_typeNameTemplate, &code);
      if (code == 0) return current;
    } else if (strcasestr(current, "@attribute") != nullptr) {
      auto attr = std::make_unique<PCBAttribute>();
      current = attr->ReadLine(ctx, file, current, size, &code);
      if (code == 0) m_attributes.push_back(std::move(attr));
    } else {
      return current;
    }
    if (code != 0) {
      *status = code;
      if (current == nullptr) return nullptr;
      // A display list answers an over-long line as it stands; its rest
      // is dropped here, so that it is never read as a line of its own.
      Overlong(file, current, size);
      BoardDiagReporter().ReportInContext(static_cast<UINT>(code), current);
      int readCode = 0;
      return file->ReadLine(line, size, &readCode);
    }
  }
}

// --- writing -------------------------------------------------------------------------------------

void PCBFootprint::GetMountSummary(std::int32_t* pins, const char** mountType) const {
  std::int32_t count = 0;
  bool through = false;
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next) {
    ++count;
    if (static_cast<const PCBPin*>(node->data)->GetSide() == PCB_PIN_THRU) through = true;
  }
  if (pins != nullptr) *pins = count;
  if (mountType != nullptr) *mountType = through ? "THRU" : "SMT";
}

int PCBFootprint::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  std::int32_t pins = 0;
  const char* mountType = "SMT";
  GetMountSummary(&pins, &mountType);
  // A footprint not read whole does not speak for its index line.
  if (IsReadWhole()) {
    if (auto* own = dynamic_cast<FPLibEntry*>(entry)) {
      own->SetMountSummary(pins, mountType);
    } else if (auto* footprintEntry = dynamic_cast<CFootprintEntry*>(entry)) {
      footprintEntry->pinCount = pins;
      footprintEntry->mountType = mountType;
    }
  }
  if (file->Printf("*footprint %s %d %s\n", m_name.c_str(), pins, mountType) != 0) return 1;
  if (file->Printf("@refdes %d\n", refdesLength) != 0 || m_refdesTemplate.Write(ctx, file) != 0) return 1;
  if (file->Printf("@comptype %d\n", typeNameLength) != 0 || m_typeNameTemplate.Write(ctx, file) != 0) return 1;
  for (const auto& attr : m_attributes)
    if (attr->WriteLine(ctx, file) != 0) return 1;
  if (file->Printf("@graphics\n") != 0) return 1;
  for (const auto& item : m_graphics)
    if (item->WriteRecord(ctx, file) != 0) return 1;
  if (file->Printf("@pins\n") != 0) return 1;
  return WriteAllPins(&m_pins, ctx, file) != 0 ? 1 : 0;
}

int PCBFootprint::WriteToFile(CManagedFile* file) {
  // A record that could not be read at all is not replaced by an empty one.
  if (m_loadError == BOARD_MSG_FP_OPEN || m_loadError == BOARD_MSG_FP_READIN) return m_loadError;
  PCBItemContext ctx = ContextOf(m_design);
  return WriteRecord(&ctx, file);
}

int PCBFootprint::WriteText(CManagedFile* file, const char*) { return WriteToFile(file); }

int PCBFootprint::SaveToLibrary(const char* target, CManagedFile* file, int, PCBDesign* design) {
  if (design != nullptr) m_design = design;
  const int code = Store(target, library, file, ".fpd");
  if (code == 0) m_loaded = 1;
  return code;
}

// --- checks --------------------------------------------------------------------------------------

int PCBFootprint::IsValid() const {
  int centroids = 0;
  for (const auto& item : m_graphics)
    if (dynamic_cast<const PCBCentroid*>(item.get()) != nullptr) ++centroids;
  if (centroids > 1) return 0;
  std::set<std::string> numbers;
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next)
    if (!numbers.insert(static_cast<const PCBPin*>(node->data)->GetName()).second) return 0;
  return 1;
}
