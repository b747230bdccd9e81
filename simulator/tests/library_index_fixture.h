// Shared fixture of the library index tests: a run with a captured listing in
// a private directory, library files written into the work folder and
// library records appended to the circuit's library list.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/library_index_build.h"
#include "simulator/reader/libraries.h"
#include "simulator/reader/library_index.h"
#include "simulator/circuit/teardown.h"
#include "simulator/util/memory.h"
#include "simulator/reader/tokens.h"

namespace library_index_test {

class IndexRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptionsReset();
    g_runOptions.t = true;
    dir_.write("work/t.cir", "index test\n.END\n");
    ASSERT_EQ(RunSetup("t.cir", "t.out"), 0);
    running_ = true;
    ListingCaptureSet(&listing_);
    MsgItemsReset();
    RunRecordsAlloc();
    TokenStart();  // the reader's character classes, as a run has them
  }
  void TearDown() override {
    if (!running_) return;
    CloseLibIndex();
    LibFree();
    ListingCaptureSet(nullptr);
    CircuitFree();
    RunRecordsFree();
    RunTeardown();
    RunOptionsReset();
  }

 public:
  void Write(const std::string& name, const std::string& text) { dir_.write("work/" + name, text); }
  bool Exists(const std::string& name) const { return dir_.exists("work/" + name); }
  std::string Read(const std::string& name) const { return dir_.read("work/" + name); }
  std::string Host(const std::string& name) const { return dir_.host("work/" + name); }


 protected:
  // A library record as the .LIB statement makes it, appended to the list.
  LibFile* AddLib(const std::string& given) {
    LibFile* lib = new LibFile();
    lib->libPath = UtlPath(given.c_str());
    std::string index = lib->libPath.GetText();
    size_t dot = index.find_last_of('.');
    size_t sep = index.find_last_of("\\/");
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) index.resize(dot);
    index += ".ind";
    lib->indexPath = UtlPath(index.c_str());
    lib->givenName = given.c_str();
    if (gLib.last) gLib.last->next = lib;
    else gLib.first = lib;
    gLib.last = lib;
    return lib;
  }
  // Sets a file's modification time (seconds since 1970).
  void SetTime(const std::string& name, int64_t t) { ASSERT_EQ(kutime(dir_.win("work/" + name).c_str(), t, t), 0) << name; }
  int64_t TimeOf(const std::string& name) {
    KStat st;
    EXPECT_EQ(kstat(dir_.win("work/" + name).c_str(), &st), 0) << name;
    return st.mtime;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (size_t at = listing_.find(what); at != std::string::npos; at = listing_.find(what, at + 1)) ++n;
    return n;
  }
  bool Has(const std::string& what) const { return listing_.find(what) != std::string::npos; }

  kstv::testing::TestDir dir_;
  std::string listing_;
  bool running_ = false;
};

}  // namespace library_index_test
