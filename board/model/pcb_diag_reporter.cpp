// The board editor's reporter: contexts and the messages without a
// position.
#include "board/model/pcb_diag_reporter.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "board/model/suite_links.h"
#include "common/mvrecord.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"

namespace {

// Room for a sub-context text of the string table.
constexpr int kSubContextSize = 256;
// The position of a message that has none: the base passes it to the hooks,
// which then build no jump-back command.
constexpr double kNoPosition = std::numeric_limits<double>::max();

// The largest real number, or an infinity a caller may pass for it.
bool IsNoPosition(double v) { return std::isinf(v) || v >= kNoPosition; }

// An entry's coordinate word that stands for no position.
constexpr std::int32_t kNoEntryPosition = std::numeric_limits<std::int32_t>::max();

// The message viewer's buffer for an action text.
constexpr int kActionSize = 1024;
// Room for a footprint error's table text and its message.
constexpr int kFootprintTextSize = 256;
constexpr int kFootprintMessageSize = 1024;

// The texts of the footprint error kinds 1 .. 5 (components.kres).
constexpr UINT kFootprintErrorTexts[] = {27028, 27029, 27030, 27031, 27046};

}  // namespace

PCBDiagReporter::PCBDiagReporter() : CDiagReporter("Trazelon", 0) {}

void PCBDiagReporter::SetContext(const char* text) { m_context = text ? text : ""; }

void PCBDiagReporter::SetSubContext(UINT stringId) {
  char text[kSubContextSize] = "";
  LoadString(nullptr, stringId, text, sizeof text);
  m_subContext = text;
}

int PCBDiagReporter::ReportInContext(UINT stringId, const char* text, const char* argument) {
  std::string message = text ? text : "";
  if (!m_context.empty()) {
    message += ' ';
    message += m_context;
  }
  message += ' ';
  if (!m_subContext.empty()) {
    message += ' ';
    message += m_subContext;
  }
  ReportError(stringId, message.c_str(), argument);
  return 1;
}

int PCBDiagReporter::ReportError(UINT stringId, const char* text, const char* argument) {
  return ReportWithoutPosition(stringId, text, argument, 0);
}

int PCBDiagReporter::ReportWarning(UINT stringId, const char* text, const char* argument) {
  return ReportWithoutPosition(stringId, text, argument, 1);
}

int PCBDiagReporter::ReportWithoutPosition(UINT stringId, const char* text, const char* argument,
                                           int warning) {
  return ReportId(stringId, 0, text ? text : "", argument, -1, kNoPosition, kNoPosition, kNoPosition,
                  kNoPosition, nullptr, warning, nullptr);
}

int PCBDiagReporter::ReportAt(UINT stringId, double x, double y, const char* text, const char* argument) {
  return ReportId(stringId, 0, text ? text : "", argument, -1, x, y, kNoPosition, kNoPosition, nullptr, 0,
                  nullptr);
}

int PCBDiagReporter::BuildAction(const char* design, const char*, int, double x1, double y1, double, double,
                                 char* action, int size) {
  if (!action || size <= 0) return 0;
  action[0] = '\0';
  if (IsNoPosition(x1) || IsNoPosition(y1)) return 0;
  const int n = std::snprintf(action, static_cast<size_t>(size), "GOTO \"%s\" X=%f Y=%f ", design ? design : "",
                              x1, y1);
  if (n < 0 || n >= size) action[0] = '\0';
  return 0;
}

void PCBDiagReporter::ReportInfo(UINT stringId, const char* text) { Info(stringId, text, nullptr); }

void PCBDiagReporter::ReportFootprintError(const char* designPath, int kind, const char* name,
                                           const char* altName) {
  char action[kActionSize] = "";
  if (!FormatFixFootprint(designPath, kind, name, action, kActionSize)) {
    MsgBoxWarningId(BOARD_MSG_FIX_FOOTPRINT_ENCODING, nullptr);
    return;
  }
  action[kActionSize - 1] = '\0';

  UINT textId = kFootprintErrorTexts[0];
  char format[kFootprintTextSize] = "";
  if (kind >= 1 && kind <= 5) {
    textId = kFootprintErrorTexts[kind - 1];
    LoadString(nullptr, textId, format, sizeof format);
  }
  const char* shown = name ? name : "";
  if (kind == 5 && altName) shown = altName;
  // The table's texts hold one "%s" at most, so the name is their only
  // argument.
  char message[kFootprintMessageSize] = "";
  if (format[0]) std::snprintf(message, sizeof message, format, shown);

  CMessageViewerClient* client = GetViewerClient();
  if (!client) return;
  CMessageViewerItem item(message, MV_ERROR, textId, action, designPath ? designPath : "", GetName(), 1);
  client->Display(item);
}

void PCBDiagReporter::ShowViewer(CMessageViewerClient* client) {
  if (client) client->BringToTop();
}

int PCBDiagReporter::ShowViewerAfterErrors(int noted) {
  const int added = ErrorsReported() - noted;
  if (added > 0) ShowViewer(GetViewerClient());
  return added;
}

int PCBDiagReporter::GetEntry(int index, std::int32_t* first, std::int32_t* second, std::int32_t* x,
                              std::int32_t* y) const {
  const DiagEntry* entry = EntryAt(index);
  if (!entry) return 0;
  // The entry's first two words are its position, its last two the values
  // that go with it.
  if (x) *x = entry->words[0];
  if (y) *y = entry->words[1];
  if (first) *first = entry->words[4];
  if (second) *second = entry->word8;
  return entry->words[0] < kNoEntryPosition && entry->words[1] < kNoEntryPosition ? 1 : 0;
}
