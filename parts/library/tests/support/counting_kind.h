// A device kind for the manager's tests: two parameters of its own, and an
// extraction that answers the passes it was set to report.
#pragma once

#include <gtest/gtest.h>

#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "parts/model/device.h"
#include "platform/testing/testdir.h"

class countingKind : public device {
 public:
  static inline int passes = 0;
  explicit countingKind(const char* name) : device(name) {
    static const modelParam kTable[] = {
        {"IS", 1e-14, 1e-14, 1e-20, 1e-3, 0, 0},
        {"N", 1, 1, 0.5, 5, 0, 0},
    };
    setParams(kTable, 2);
    kind = kKindDiode;
  }
  int editSpec(int) override { return 0; }
  int extract() override { return passes; }
  static device* build(const char* name, int) { return new countingKind(name); }
};

// A test with the counting kind as the diode, no command file playing, a
// folder and the recording windows.
class countingKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_partsQuiet = 0;
    countingKind::passes = 0;
    registerDeviceKind(kKindDiode, countingKind::build);
  }
  void TearDown() override { g_partsQuiet = 0; }
  kstv::testing::TestDir dir;
  RecordingWindows windows;
};
