/*
 * Stores every record passed to SendRecord; KeptBoardReports points the board reporter at such a
 * client for as long as the guard lives.
 */
#include "board/model/tests/support/keeping_client.h"

#include <utility>

#include "board/model/board_diag_reporter.h"

KeepingViewerClient::KeepingViewerClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
  SetDesign("b.tza", nullptr, FALSE);
  Clear();
}

int KeepingViewerClient::SendRecord(const char* record) {
  std::string text(record);
  std::size_t at = text.find("TXT~=");
  if (at != std::string::npos) {
    std::size_t end = text.find('\n', at);
    // The tag is 5 characters long: with it at 2 and the newline at 10, the 3 characters between
    // them are kept.
    texts.push_back(text.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
  }
  records.push_back(std::move(text));
  return 1;
}

void KeepingViewerClient::Clear() {
  records.clear();
  texts.clear();
}

KeptBoardReports::KeptBoardReports() {
  m_previous = BoardDiagReporter().SetViewerClient(&client);
  BoardDiagReporter().SetContext("ctx");
  BoardDiagReporter().SetSubContext(0);
}

KeptBoardReports::~KeptBoardReports() {
  // The reporter must let go of client before this member is destroyed.
  BoardDiagReporter().SetViewerClient(m_previous);
  BoardDiagReporter().SetContext(nullptr);
}
