// Helpers of the reading side's tests: the request shorthand, the Python
// scripts of the tests folder (fixture maker, byte-order swapper, the
// independent reader) and small record makers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "simulator/datafile/data_request.h"

namespace readtest {

inline int Req(DataFile* f, int kind, int sub, int a, int b, void* data, std::int16_t* status = nullptr) {
  return DataAsk(f, kind, sub, a, b, data, status);
}

inline std::string Script(const std::string& name) {
  return kstv::testing::SourceDir() + "/simulator/datafile/tests/" + name;
}

// Runs one of the tests folder's Python scripts; answers its exit code.
inline int Python(const std::vector<std::string>& args, std::string* out = nullptr) {
  std::vector<std::string> argv{kstv::testing::FindTool("python3")};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string ignored;
  return kstv::testing::RunCapture(argv, out ? out : &ignored);
}

// A column record over the caller's arrays.
inline ColumnRecord Column(int column, int first, int count, double* re, double* im = nullptr) {
  ColumnRecord c;
  c.column = static_cast<std::int16_t>(column);
  c.firstRow = first;
  c.rowCount = count;
  c.re = re;
  c.im = im;
  return c;
}

// A digital record with room for a few changes.
struct Event {
  std::int16_t nodes[16] = {};
  std::uint8_t states[16] = {}, strengths[16] = {};
  std::int16_t extended[16] = {};
  DigitalRecord r;
  explicit Event(int index) {
    r.index = index;
    r.nodes = nodes;
    r.states = states;
    r.strengths = strengths;
    r.extended = extended;
    r.capacity = 16;
  }
  Event(const Event&) = delete;
};

}  // namespace readtest
