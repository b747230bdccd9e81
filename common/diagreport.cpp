// The diagnostic reporter: reports become message-viewer items sent through
// a message-viewer client.
#include "common/diagreport.h"

#include <cstdio>
#include <string>

#include "common/appenv.h"
#include "common/mvrecord.h"
#include "common/settings.h"

// Entries of the reporter's table, in the program's own section.
CIntSetting g_maxErrors("MAXERRORS", 500, nullptr, 0);

namespace {

constexpr int kActionSize = 1024;
constexpr int kWorkSize = 1024;
constexpr int kReportTextSize = 1024;  // string-table texts of reports
constexpr int kInfoTextSize = 100;     // string-table texts of information items
// A setting far beyond any real count is taken as this, so that a mistyped
// value cannot exhaust memory.
constexpr int kMaxEntries = 1000000;

constexpr char kFileActionFormat[] = "file open \"%s\" goto %d";

std::string LoadReportText(UINT id, int size) {
  std::string buf(static_cast<size_t>(size), '\0');
  AppLoadText(id, buf.data(), size);
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

}  // namespace

CDiagReporter::CDiagReporter(const char* name, int reporterFlag)
    : m_name(name ? name : ""), m_reporterFlag(reporterFlag) {
  int count = g_maxErrors.m_value;
  if (count < 0)
    count = 0;
  if (count > kMaxEntries)
    count = kMaxEntries;
  m_entries.resize(static_cast<size_t>(count));
}

CDiagReporter::~CDiagReporter() { FreeEntries(); }

void CDiagReporter::FreeEntries() {
  for (int i = 0; i < m_count && i < static_cast<int>(m_entries.size()); ++i) {
    m_entries[static_cast<size_t>(i)].text6.clear();
    m_entries[static_cast<size_t>(i)].text7.clear();
  }
  m_count = 0;
}

int CDiagReporter::BuildAction(const char*, const char*, int, double, double, double, double,
                               char*, int) {
  return 0;
}

const char* CDiagReporter::DecorateText(const char* text, const char*, const char*, int, double,
                                        double, double, double, char*, int) {
  return text;
}

int CDiagReporter::ExtraHook(const char*, const char*, const char*, int, double, double, double,
                             double, char*, int) {
  return 0;
}

int CDiagReporter::Report(UINT helpId, const char* text, const char* object, int page, double x1,
                          double y1, double x2, double y2, CMessageViewerClient* client,
                          int warning, const char* extension) {
  // Counted with or without a list to show it: a command's error count
  // does not depend on a viewer being there.
  if (!warning)
    ++m_errorsReported;
  CMessageViewerClient* target = ClientOf(client);
  if (!target)
    return 0;
  std::string design = target->GetDesign();

  char action[kActionSize] = {};
  BuildAction(design.c_str(), object, page, x1, y1, x2, y2, action, kActionSize);
  action[kActionSize - 1] = '\0';  // a hook that fills the buffer still leaves a text

  char work[kWorkSize] = {};
  const char* shown = DecorateText(text ? text : "", design.c_str(), object, page, x1, y1, x2, y2,
                                   work, kWorkSize);
  if (!shown)
    shown = text ? text : "";

  CMessageViewerItem item(shown, warning ? MV_WARNING : MV_ERROR, helpId, action, design.c_str(),
                          m_name.c_str(), m_reporterFlag ? 2 : 1);
  if (extension)
    item.AppendExtension(extension);
  target->Display(item);
  return 1;
}

int CDiagReporter::ReportId(UINT stringId, int, const char* argument, const char* object, int page,
                            double x1, double y1, double x2, double y2,
                            CMessageViewerClient* client, int warning, const char* extension) {
  std::string text = LoadReportText(stringId, kReportTextSize);
  if (argument) {
    text += ' ';
    text += argument;
  }
  Report(stringId, text.c_str(), object, page, x1, y1, x2, y2, client, warning, extension);
  return 1;
}

int CDiagReporter::Info(UINT stringId, const char* argument, CMessageViewerClient* client) {
  CMessageViewerClient* target = ClientOf(client);
  if (!target)
    return 0;
  std::string text = LoadReportText(stringId, kInfoTextSize);
  if (argument) {
    if (!text.empty())
      text += ' ';
    text += argument;
  }
  CMessageViewerItem item(text.c_str(), MV_INFO, 0, nullptr, nullptr, nullptr, 2);
  target->Display(item);
  return 0;
}

int CDiagReporter::ReportFileError(UINT stringId, const char* argument,
                                   CMessageViewerClient* client, const char* path, int line) {
  if (!ClientOf(client)) {
    ++m_errorsReported;
    return 0;
  }
  std::string text = LoadReportText(stringId, kReportTextSize);
  if (argument) {
    text += ' ';
    text += argument;
  }
  return ReportWithEditAction(stringId, text.c_str(), client, path, line);
}

int CDiagReporter::ReportWithEditAction(UINT helpId, const char* text, CMessageViewerClient* client,
                                        const char* path, int line) {
  ++m_errorsReported;
  CMessageViewerClient* target = ClientOf(client);
  if (!target)
    return 0;
  const char* file = path ? path : "";
  // Sized from the path, so a long path is never cut.
  std::string action(sizeof(kFileActionFormat) + std::char_traits<char>::length(file) + 16, '\0');
  int n = std::snprintf(action.data(), action.size(), kFileActionFormat, file, line);
  action.resize(n > 0 ? static_cast<size_t>(n) : 0);
  CMessageViewerItem item(text ? text : "", MV_ERROR, helpId, action.c_str(), file, kTextEditorName,
                          2);
  target->Display(item);
  return 0;
}

void CDiagReporter::Clear(CMessageViewerClient* client) {
  FreeEntries();
  if (CMessageViewerClient* target = ClientOf(client))
    target->Clear();
}

CMessageViewerClient* CDiagReporter::SetViewerClient(CMessageViewerClient* client) {
  CMessageViewerClient* previous = m_client;
  m_client = client;
  return previous;
}
