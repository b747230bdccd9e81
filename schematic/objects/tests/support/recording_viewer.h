// A message-viewer client for tests that keeps the command word of every
// record it is sent ("MW_CLEAR", "MW_ON_TOP", ...) instead of looking for
// the viewer program.
#pragma once

#include <string>
#include <vector>

#include "common/mvrecord.h"

class CRecordingViewer : public CMessageViewerClient {
 public:
  CRecordingViewer() : CMessageViewerClient("", "", nullptr) {}
  int SendRecord(const char* record) override {
    const std::string text = record ? record : "";
    const std::size_t at = text.find("CMD~=");
    words.push_back(at == std::string::npos ? text : text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  std::vector<std::string> words;
};
