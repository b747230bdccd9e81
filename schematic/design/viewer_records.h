// What kstv-schtool's checking sub-commands keep of the message viewer: a
// client that holds the records it is sent instead of sending them, and the
// readers of a record's fields, so that each finding can be printed as one
// line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/mvrecord.h"

// Keeps the records instead of sending them to a viewer.
class SchToolRecordingClient : public CMessageViewerClient {
 public:
  // The design is set once the client can keep records itself.
  explicit SchToolRecordingClient(const char* design) : CMessageViewerClient(nullptr, "schtool.hlp", nullptr) {
    SetDesign(design, nullptr, FALSE);
  }
  int SendRecord(const char* record) override {
    records.emplace_back(record);
    return 1;
  }
  std::vector<std::string> records;

 protected:
  bool IsViewerRunning() override { return true; }
};

// The value of "KEY~=" up to the line end; empty when the record has none.
inline std::string SchToolRecordField(const std::string& record, const char* key) {
  const std::string tag = std::string(key) + "~=";
  std::size_t at = record.rfind("\n" + tag);
  at = at == std::string::npos ? (record.compare(0, tag.size(), tag) == 0 ? 0 : std::string::npos) : at + 1;
  if (at == std::string::npos) return "";
  at += tag.size();
  const std::size_t end = record.find('\n', at);
  return record.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The point and page of the record's locating action ("GOTO \"design\" X=x
// Y=y PAGE=p "); false without one.
inline bool SchToolActionPlace(const std::string& action, long* x, long* y, long* page) {
  const std::size_t at = action.find("\" X=");
  return at != std::string::npos && std::sscanf(action.c_str() + at + 1, " X=%ld Y=%ld PAGE=%ld", x, y, page) == 3;
}
