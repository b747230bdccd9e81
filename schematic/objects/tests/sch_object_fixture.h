// The helpers of the placed object tests, shared by the model's cases
// (objects/tests) and those that drive the editor's dialog and window
// (dialogs/tests).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace sch_object_test {

using kstv::testing::TestDir;
using Attrs = std::vector<std::pair<std::string, std::string>>;

// A root object with nothing but the root's behaviour.
class PlainObject : public CSchObject {
 public:
  PlainObject() { m_attributes = new CPtrDList; }
  int AttachToPage(CSchPage*, int) override { return 0; }
  int DetachFromPage(CSchPage*, int) override { return 0; }
  CSchObject* Clone() override { return nullptr; }
  char* Read(CManagedFile*, char*, int, int*) override { return nullptr; }
  int Write(CManagedFile*) override { return 0; }
  void* AddToPageList(CSchPage*) override { return nullptr; }
  void SetLinkTo(CSchObject* o) { m_link = o; }
};

std::vector<std::string> Names(CPtrDList* list) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    out.push_back(std::string(a->GetName()) + "=" + a->GetValue());
  }
  return out;
}

std::string Written(const TestDir& t, CSchObject& o, int* err = nullptr) {
  {
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    int e = o.Write(&out);
    if (err) *err = e;
  }
  return t.read("out.txt");
}

// Reads an instance the way the page reader does: the "part " line is
// split by the caller, the instance reads what follows.
struct ReadResult {
  std::unique_ptr<CAnnotationInstance> instance;
  int err = 0;
  std::string next;
};
ReadResult ReadInstance(const TestDir& t, CSymbol* symbol, const char* orientation, unsigned long id,
                        const std::string& following) {
  t.write("in.txt", "part " + std::to_string(id) + " X 10 20 " + orientation + "\n" + following);
  CManagedFile in(CPathName(t.win("in.txt").c_str()), "rb");
  char line[512];
  in.ReadLine(line, sizeof line);
  ReadResult r;
  r.instance = std::make_unique<CAnnotationInstance>(symbol->GetName(), symbol, orientation, 10, 20, id);
  const char* next = r.instance->Read(&in, line, sizeof line, &r.err);
  r.next = next ? next : "<end>";
  return r;
}

}  // namespace sch_object_test
}  // namespace
