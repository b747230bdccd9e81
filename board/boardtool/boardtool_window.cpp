#include "board/boardtool/boardtool_window.h"

#include <cstdio>

#include "board/dialogs/job_dialogs.h"
#include "platform/window/wintypes_ui.h"

int BoardToolWindow::RunDialog(const char* templateName, CDialogRecord* record) {
  const std::string name = templateName != nullptr ? templateName : "";
  if (m_next < m_answers.size() && m_answers[m_next].first == name) return m_answers[m_next++].second(record);
  std::fprintf(stderr, "kstv-boardtool: dialog %s cancelled\n", name.c_str());
  return IDCANCEL;
}

void BoardToolWindow::SetStatusText(const char* text) {
  if (text != nullptr && *text != '\0') std::fprintf(m_statusOut, "%s\n", text);
}

void BoardToolWindow::AnswerJob(const char* templateName, PCBJob* job, std::uint32_t options) {
  Answer(templateName, [job, options](CDialogRecord* record) {
    auto* jobs = dynamic_cast<PCBJobDialogRecord*>(record);
    if (jobs == nullptr) return IDCANCEL;
    jobs->chosen = job;
    jobs->options = options;
    return IDOK;
  });
}
