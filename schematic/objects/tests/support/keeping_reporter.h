// A diagnostic reporter for tests: keeps the text of every report (the
// code's text, a blank and the detail) and the object it names (for the
// schematic's objects, the design file), and sends nothing to the message
// viewer. While it lives it is the reporter the setter installs (setter:
// a function that installs a reporter and answers the one before).
#pragma once

#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/mvrecord.h"

class CKeepingReporter : public CDiagReporter {
 public:
  using Setter = CDiagReporter* (*)(CDiagReporter*);
  explicit CKeepingReporter(Setter setter) : CDiagReporter("Drevna", 0), setter_(setter) {
    SetViewerClient(&client_);
    previous_ = setter_(this);
  }
  ~CKeepingReporter() override { setter_(previous_); }
  CKeepingReporter(const CKeepingReporter&) = delete;
  CKeepingReporter& operator=(const CKeepingReporter&) = delete;

  const char* DecorateText(const char* text, const char*, const char* object, int, double, double, double, double,
                           char*, int) override {
    texts.push_back(text);
    objects.push_back(object ? object : "");
    return text;
  }
  std::vector<std::string> texts;
  std::vector<std::string> objects;  // the object each report names ("" for none)

 private:
  class DroppingClient : public CMessageViewerClient {
   public:
    DroppingClient() : CMessageViewerClient(nullptr, "t.hlp", nullptr) {}
    int SendRecord(const char*) override { return 1; }
  };
  Setter setter_;
  DroppingClient client_;
  CDiagReporter* previous_ = nullptr;
};
