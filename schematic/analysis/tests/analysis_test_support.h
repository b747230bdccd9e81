// Helpers of the analysis set's tests: a reporter that keeps its texts, an
// alias table made of two maps, and the text a set writes or reads.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/analysis/analysis_statements.h"
#include "schematic/objects/tests/support/keeping_reporter.h"

namespace analysis_test_support {

inline CDiagReporter* NoSetter(CDiagReporter*) { return nullptr; }

// Keeps the text of every report (the code's text, a blank and the detail).
class Reports : public CKeepingReporter {
 public:
  Reports() : CKeepingReporter(NoSetter) {}
};

// Output variables and devices by name; a variable not in the table does
// not translate (2404, empty), a device not in it is no part.
class TableAliases : public IAliasLookup {
 public:
  int TranslateOutputVariable(const char* expression, char* buffer) const override {
    auto it = variables.find(expression);
    if (it == variables.end()) {
      buffer[0] = '\0';
      return 2404;
    }
    std::snprintf(buffer, 100, "%s", it->second.second.c_str());
    return it->second.first;
  }
  char* FindDeviceName(const char* reference, char* buffer, int size) const override {
    auto it = devices.find(reference);
    if (it == devices.end()) return nullptr;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", it->second.c_str());
    return buffer;
  }
  // expression -> (code, translation)
  std::map<std::string, std::pair<int, std::string>> variables;
  std::map<std::string, std::string> devices;
};

// What WriteStatements (or Write) puts into a file, and its result.
template <class Writer>
std::string WrittenText(kstv::testing::TestDir& dir, Writer write, int* result) {
  const std::string name = "work/written.txt";
  {
    CManagedFile file(CPathName(dir.win(name).c_str()), "wb");
    *result = write(&file);
    file.Flush();
    file.Close();
  }
  return dir.exists(name) ? dir.read(name) : std::string();
}

// The set's section read from text: the line the reader answered ("<end>"
// at the end of the file) and the reports.
struct SectionRead {
  std::string next;
  std::vector<std::string> reports;
};

inline SectionRead ReadSectionText(kstv::testing::TestDir& dir, CAnalysisSet* set, const std::string& text) {
  dir.write("work/section.txt", text);
  CManagedFile file(CPathName(dir.win("work/section.txt").c_str()), "rb");
  char line[1024] = "";
  Reports reports;
  SectionRead result;
  int error = 0;
  if (file.ReadLine(line, sizeof line) == nullptr) return result;
  const char* next = set->Read(&file, line, sizeof line, &error, &reports);
  result.next = next != nullptr ? next : "<end>";
  result.reports = reports.texts;
  file.Close();
  return result;
}

inline std::string SectionText(kstv::testing::TestDir& dir, CAnalysisSet* set) {
  int rc = 0;
  return WrittenText(dir, [set](CManagedFile* f) { return set->Write(f); }, &rc);
}

}  // namespace analysis_test_support
