// The board editor's reporter: contexts and the messages without a
// position.
#include "board/model/pcb_diag_reporter.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/kernel/strings.h"

namespace {

// Room for a sub-context text of the string table.
constexpr int kSubContextSize = 256;
// The position of a message that has none: the base passes it to the hooks,
// which then build no jump-back command.
constexpr double kNoPosition = std::numeric_limits<double>::max();

// The largest real number, or an infinity a caller may pass for it.
bool IsNoPosition(double v) { return std::isinf(v) || v >= kNoPosition; }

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
