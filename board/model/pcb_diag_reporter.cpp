// The board editor's reporter: contexts and the messages without a
// position.
#include "board/model/pcb_diag_reporter.h"

#include <limits>

#include "platform/kernel/strings.h"

namespace {

// Room for a sub-context text of the string table.
constexpr int kSubContextSize = 256;
// The position of a message that has none: the base passes it to the hooks,
// which then build no jump-back command.
constexpr double kNoPosition = std::numeric_limits<double>::max();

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
