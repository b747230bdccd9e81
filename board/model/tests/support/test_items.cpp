/*
 * Answers the item interface from plain public fields that a test fills in, and notes some of the
 * calls in others for the test to read back. Copies are made through Clone, and a file-wide
 * counter follows construction and destruction. TestDisplay likewise notes the value text it finds
 * in the context.
 */
#include "board/model/tests/support/test_items.h"

#include <cstdlib>
#include <cstring>

#include "common/managedfile.h"
#include "common/textops.h"

namespace {
int g_liveTestItems = 0;
}

TestItem::TestItem() { ++g_liveTestItems; }
TestItem::TestItem(std::string text) : label(std::move(text)) { ++g_liveTestItems; }
TestItem::~TestItem() {
  delete attributes;
  --g_liveTestItems;
}

int TestItem::Live() { return g_liveTestItems; }

PCBItem* TestItem::Clone() {
  // Made through a constructor, so the copy counts as live. It gets an attribute list of its own,
  // because each destructor deletes its list; level, link and origin stay at their defaults.
  auto* copy = new TestItem(label);
  copy->keys = keys;
  copy->properties = properties;
  copy->flags = flags & ~static_cast<std::uint32_t>(PCB_FLAGGED);
  if (attributes != nullptr) {
    copy->attributes = new PCBAttributeList;
    attributes->CopyAllTo(copy->attributes);
  }
  return copy;
}

int TestItem::Duplicate(int, const PCBPlacement*, PCBItem** out) {
  if (out == nullptr) return -1;
  *out = Clone();
  return *out != nullptr ? 0 : -1;
}

double TestItem::DistanceToPoint(PCBItemContext* ctx, const PCBPoint*) {
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

int TestItem::ApplyAttributesIn(PCBItemContext*, PCBAttributeList*, PCBItem** out, int* count) {
  if (applies < 0) return -1;
  // A null out is answered like applies 0: no clone is made, and count is untouched.
  if (applies == 0 || out == nullptr) return 0;
  *out = Clone();
  if (count != nullptr) ++*count;
  return 0;
}

int TestItem::GetAttributeKeys(const int** table, int* count, PCBAttributeList** list) {
  // Points into keys, so the table goes stale when that vector changes.
  if (table != nullptr) *table = keys.empty() ? nullptr : keys.data();
  if (count != nullptr) *count = static_cast<int>(keys.size());
  if (list != nullptr) *list = attributes;
  return 0;
}

int TestItem::GetProperty(PCBAttribute* attr) {
  // The key must be in keys and also have an entry in properties; either one missing gives 0.
  bool inTable = false;
  for (int key : keys) inTable = inTable || key == attr->GetKey();
  if (!inTable) return 0;
  auto found = properties.find(attr->GetKey());
  if (found == properties.end()) return 0;
  attr->SetValue(found->second.c_str());
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  if (differencesMatter) attr->Flag(PCB_MARK_SET, PCB_MARK_DIFFERENCES_MATTER);
  return 1;
}

int TestItem::SetProperty(PCBAttribute* attr) {
  auto found = properties.find(attr->GetKey());
  // Only an existing entry is replaced; keys is not consulted.
  if (found == properties.end()) return 0;
  found->second = attr->GetValue();
  return 1;
}

int TestItem::GetOrigin(PCBPoint* out) {
  if (!hasOrigin || out == nullptr) return 0;
  *out = origin;
  return 1;
}

int TestItem::AttributeChanged(PCBAttribute* attr) {
  changed.push_back(attr->GetKey());
  return 0;
}

int TestItem::MarkMatching(PCBAttributeList* list) {
  for (PCBAttribute* attr = list->First(); attr != nullptr; attr = list->Next())
    marked.push_back(std::string(attr->GetName()) + "=" + attr->GetValue());
  // The total over all calls: lists of 2 and then 1 attributes answer 2, then 3.
  return static_cast<int>(marked.size());
}

int TestItem::Describe(int, char** text) {
  if (text == nullptr) return 0;
  std::string line = "TESTITEM " + label;
  // A text already there is kept and still answers 1.
  if (*text == nullptr) *text = StrDup(line.c_str());
  return *text != nullptr ? 1 : 0;
}

char* TestItem::ReadRecord(PCBItemContext*, CManagedFile* file, char* line, int size, int* status) {
  ++readCount;
  const char* p = std::strchr(line, ' ');
  // The label is everything after the first space, and must be taken before ReadLine reuses the
  // buffer for the next line.
  label = p != nullptr ? p + 1 : "";
  if (label == "bad" && status != nullptr) *status = 4242;
  int code = 0;
  return file->ReadLine(line, size, &code);
}

int TestItem::WriteRecord(PCBItemContext*, CManagedFile* file) {
  return file->Printf("@test %s\n", label.c_str());
}

int TestDisplay::DrawLit(PCBItemContext* ctx, const PCBPickFilter*) {
  // Copied into a string of its own, so the test can read it after the context has changed or
  // gone.
  seenValue = ctx != nullptr && ctx->valueText != nullptr ? ctx->valueText : "<none>";
  return 1;
}

double TestDisplay::DistanceToPoint(PCBItemContext* ctx, const PCBPoint*) {
  seenValue = ctx != nullptr && ctx->valueText != nullptr ? ctx->valueText : "<none>";
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

int TestDisplay::WriteRecord(PCBItemContext*, CManagedFile* file) {
  return file->Printf("display  test %g %g\n", x, y);
}
