// A diagnostic reporter for tests that keeps every finding of the placed
// objects' reporter: the text and point as the reporter is given them, the
// code and severity as the message viewer receives them. While it lives it
// is the reporter CSymbolInstance::SetReporter installs.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/diagreport.h"
#include "common/mvrecord.h"
#include "schematic/objects/symbol_instance.h"

struct Finding {
  int code = 0;
  bool warning = false;
  std::string text;
  int x = 0, y = 0;
  bool operator==(const Finding& o) const {
    return code == o.code && warning == o.warning && text == o.text && x == o.x && y == o.y;
  }
};
inline std::ostream& operator<<(std::ostream& out, const Finding& f) {
  return out << f.code << (f.warning ? " W " : " E ") << f.text << " at " << f.x << "," << f.y;
}

// Keeps every finding: the text and point as the reporter is given them,
// the code and severity as the message viewer receives them.
class FindingReporter : public CDiagReporter {
 public:
  FindingReporter() : CDiagReporter("Drevna", 0), m_client(this) {
    SetViewerClient(&m_client);
    m_previous = CSymbolInstance::SetReporter(this);
  }
  ~FindingReporter() override { CSymbolInstance::SetReporter(m_previous); }
  const char* DecorateText(const char* text, const char*, const char*, int, double x, double y, double, double,
                           char*, int) override {
    Finding f;
    f.text = text;
    f.x = static_cast<int>(x);
    f.y = static_cast<int>(y);
    findings.push_back(f);
    return text;
  }
  std::vector<Finding> findings;

 private:
  class Client : public CMessageViewerClient {
   public:
    explicit Client(FindingReporter* owner) : CMessageViewerClient(nullptr, "t.hlp", nullptr), m_owner(owner) {}
    int SendRecord(const char* record) override {
      if (m_owner->findings.empty()) return 1;
      Finding& f = m_owner->findings.back();
      if (const char* hid = std::strstr(record, "\nHID~=")) f.code = static_cast<int>(std::strtol(hid + 6, nullptr, 16));
      f.warning = std::strstr(record, "\nSEV~=WARNING\n") != nullptr;
      return 1;
    }

   private:
    FindingReporter* m_owner;
  };
  Client m_client;
  CDiagReporter* m_previous = nullptr;
};

// The findings a test expects.
inline Finding FoundError(int code, std::string text, int x, int y) { return Finding{code, false, std::move(text), x, y}; }
inline Finding FoundWarning(int code, std::string text, int x, int y) { return Finding{code, true, std::move(text), x, y}; }
