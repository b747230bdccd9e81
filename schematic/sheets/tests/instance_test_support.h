// Helpers of the tests of placed instances (parts, ports): attribute values,
// attributes of the instance's own, and an instance set up as the page
// reader leaves it after a record without attribute lines.
#pragma once

#include <cstdint>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"

namespace instance_test_support {

// The value of the well-known attribute index of o, "" when absent.
inline const char* Value(CSchObject& o, int index) {
  const char* v = GetAttrValueById(o.GetAttributes(), index);
  return v ? v : "";
}

// A new attribute of index with value, extra flags ORed in.
inline CAttribute* Own(int index, const char* value, std::uint32_t extra = 0) {
  CAttribute* a = new CAttribute(index, value, 13);
  a->SetAttrFlags(a->GetAttrFlags() | extra);
  return a;
}

// Runs o's record reader on a record whose next line ends the record (the
// symbol's attributes shared, the instance's state set up); the error.
inline int ReadEmptyRecord(CSchObject* o, const char* keyword) {
  const kstv::testing::TestDir t;
  t.write("in.txt", "\n");
  CManagedFile in(CPathName(t.win("in.txt").c_str()), "rb");
  char line[64] = {};
  for (int i = 0; keyword[i] && i < 63; ++i) line[i] = keyword[i];
  int err = 0;
  o->Read(&in, line, sizeof line, &err);
  return err;
}

// The number of message boxes shown since the log was last cleared whose
// line holds text.
inline int Warnings(const char* text) {
  int n = 0;
  for (const std::string& line : kstv::testdriver::MessageBoxLog())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace instance_test_support
