#include "board/model/tests/support/keeping_client.h"

#include "board/model/board_diag_reporter.h"

KeepingViewerClient::KeepingViewerClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
  SetDesign("b.tza", nullptr, FALSE);
  records.clear();
}

int KeepingViewerClient::SendRecord(const char* record) {
  records.push_back(record);
  return 1;
}

std::vector<std::string> KeepingViewerClient::Texts() const {
  std::vector<std::string> texts;
  for (const std::string& record : records) {
    std::size_t at = record.find("TXT~=");
    if (at == std::string::npos) continue;
    std::size_t end = record.find('\n', at);
    texts.push_back(record.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
  }
  return texts;
}

KeptBoardReports::KeptBoardReports() {
  m_previous = BoardDiagReporter().SetViewerClient(&client);
  BoardDiagReporter().SetContext("ctx");
  BoardDiagReporter().SetSubContext(0);
}

KeptBoardReports::~KeptBoardReports() {
  BoardDiagReporter().SetViewerClient(m_previous);
  BoardDiagReporter().SetContext(nullptr);
}
