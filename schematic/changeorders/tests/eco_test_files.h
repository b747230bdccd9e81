// What the change-order tests share: a backward file read from its text in a
// test directory, a report's date read by Python, and a record shown as one line ("keyword stamp: text",
// " inactive" when it is not applied automatically).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace eco_test_files {

inline std::string Show(CEcoItem* item) {
  char text[1024];
  const char* keyword = EcoKeyword(item->kind);
  std::string out = std::string(keyword ? keyword : "?") + " " + std::to_string(item->stamp) + ": ";
  if (item->Describe(text, sizeof text)) out += text;
  if (!item->active) out += " inactive";
  return out;
}

inline std::vector<std::string> Shown(const CPtrDList& list) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) out.push_back(Show(static_cast<CEcoItem*>(n->data)));
  return out;
}

// The file holds the backward first line and then body.
struct ReadFile {
  ReadFile(kstv::testing::TestDir& dir, const std::string& body, std::uint32_t threshold = 0,
           const std::string& name = "work/d.bco", const std::string& first = "*Kestrava backwardECO\n") {
    dir.write(name, first + body);
    path = dir.win(name);
    open = reader.Open(path.c_str(), "rt");
    result = open ? open : reader.Read("backwardECO", threshold);
  }
  CEcoFileReader reader;
  std::string path;
  int open = 0;
  int result = 0;
};

// Python's time.asctime of the local time of seconds: the independent
// reading of a report's date ("" without python3).
inline std::string AscTime(long long seconds) {
  const std::string python = kstv::testing::FindTool("python3");
  std::string out;
  if (python.empty() ||
      kstv::testing::RunCapture({python, "-c", "import time,sys; sys.stdout.write(time.asctime(time.localtime(" +
                                                   std::to_string(seconds) + ")))"},
                                &out) != 0)
    return "";
  return out;
}

}  // namespace eco_test_files
