// A message viewer client that keeps the records the board reporter sends
// instead of sending them, and a guard that installs it for a test.
#pragma once

#include <string>
#include <vector>

#include "common/mvrecord.h"

class KeepingViewerClient : public CMessageViewerClient {
 public:
  KeepingViewerClient();
  int SendRecord(const char* record) override;
  // The TXT field of each record, in order.
  const std::vector<std::string>& Texts() const { return texts; }
  // Forgets what was kept.
  void Clear();
  // Every record sent, and the TXT field of each that has one, in order.
  std::vector<std::string> records;
  std::vector<std::string> texts;
};

// Installs a keeping client in the board reporter with the context text
// "ctx" and no sub-context; restores the previous client afterwards.
class KeptBoardReports {
 public:
  KeptBoardReports();
  ~KeptBoardReports();
  KeptBoardReports(const KeptBoardReports&) = delete;
  KeptBoardReports& operator=(const KeptBoardReports&) = delete;
  KeepingViewerClient client;

 private:
  CMessageViewerClient* m_previous;
};
