#include "board/output/tests/support/output_doubles.h"

#include "board/model/board_diag_reporter.h"

int ScriptItem::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  if (filter != nullptr && !PassesFilter(filter)) return 0;
  m_script(canvas);
  return 1;
}

int ScriptItem::PassesFilter(const PCBPickFilter*) { return m_passes; }

KeptTexts::KeptTexts() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
  m_previous = BoardDiagReporter().SetViewerClient(this);
  BoardDiagReporter().SetContext(nullptr);
  BoardDiagReporter().SetSubContext(0);
}

KeptTexts::~KeptTexts() { BoardDiagReporter().SetViewerClient(m_previous); }

int KeptTexts::SendRecord(const char* record) {
  const std::string text(record);
  const std::size_t at = text.find("TXT~=");
  if (at != std::string::npos) {
    const std::size_t end = text.find('\n', at);
    texts.push_back(text.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
  }
  return 1;
}
