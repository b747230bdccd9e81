// Stand-ins for the owners a rule-check error names its objects by: an
// owner that names an object "<owner>.<object>" (as a net or component
// names its members), and a net that says it is one and carries a net id.
#pragma once

#include <cstdint>
#include <string>

#include "board/model/tests/support/test_items.h"

class TestOwner : public TestItem {
 public:
  explicit TestOwner(std::string name) : TestItem(std::move(name)) {}
  // Appends "<label>.<object's label>" ("<label>" for no object or an
  // object that is no test item), cut to room.
  void AppendTypeName(char* out, int room, PCBItem* object) override;
};

class TestNet : public TestOwner {
 public:
  TestNet(std::string name, std::int32_t id) : TestOwner(std::move(name)), netId(id) {}
  std::int32_t netId;
  int IsNet() override { return 1; }
  std::int32_t GetNetId() override { return netId; }
};
