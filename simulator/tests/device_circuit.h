// A circuit read and checked for the tests of one device kind: its models
// and devices looked up by name.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/circuit/read_and_check.h"
#include "simulator/reader/models.h"
#include "simulator/reader/device_lines.h"
#include "simulator/tests/circuit_run.h"

template <int Letter, typename DeviceType>
class DeviceCircuitTest : public EncodedCircuitRunTest {
 protected:
  explicit DeviceCircuitTest(const char* title) : title_(title) {}
  // Reads and checks a circuit; the checks must not abort.
  void ReadChecked(const std::string& statements) {
    ASSERT_EQ(ReadTitled(title_, statements), 0) << listing_;
    MustNotAbort([&] { CheckCircuit(0, 0, start_); });
  }
  ModelRec* Model(const char* name) {
    ModelRec* m = ModelFind(Letter, name);
    if (m == nullptr) ADD_FAILURE() << name << "\n" << listing_;
    return m;
  }
  DeviceType* Device(const char* name) {
    for (DeviceRec* d = GetHeads(Letter); d != nullptr; d = d->link)
      if (std::strcmp(d->name, name) == 0) return reinterpret_cast<DeviceType*>(d);
    ADD_FAILURE() << name;
    return nullptr;
  }

 private:
  const char* title_;
};
