/*
 * Answers dialogs from a queue filled beforehand and prints non-empty status texts.
 */
#include "board/boardtool/boardtool_window.h"

#include <cstdio>

#include "platform/window/wintypes_ui.h"

int BoardToolWindow::RunDialog(const char* templateName, CDialogRecord* record) {
  const std::string name = templateName != nullptr ? templateName : "";
  // Only the front answer is tried: with A then B queued, B arriving first is cancelled and A
  // stays next.
  if (m_next < m_answers.size() && m_answers[m_next].first == name) return m_answers[m_next++].second(record);
  std::fprintf(stderr, "kstv-boardtool: dialog %s cancelled\n", name.c_str());
  return IDCANCEL;
}

void BoardToolWindow::SetStatusText(const char* text) {
  if (text != nullptr && *text != '\0') std::fprintf(m_statusOut, "%s\n", text);
}
