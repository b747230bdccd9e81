// Small board item kinds for tests: an item with a flag word, an edit
// level, a link, a key table of its own choosing, built-in properties kept
// as texts and an attribute list; every live one is counted, so a test can
// tell that each was freed exactly once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/model/attribute_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/attribute_display.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"

// A display that records the value text its owner put into the context,
// and writes a line of its own.
class TestDisplay : public PCBAttributeDisplay {
 public:
  TestDisplay() = default;
  explicit TestDisplay(const TestDisplay& other) = default;
  std::string seenValue = "<none>";
  double distance = kPCBNoDistance;
  int DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  // Accepts every filter (the count the owner answers is what is looked at).
  int PassesFilterIn(PCBItemContext*, const PCBPickFilter*) override { return 1; }
  // Grows the context by a box of half-size height about the position,
  // one height wider per character of the value.
  void AddExtent(PCBItemContext* ctx) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
};

class TestItem : public PCBItem {
 public:
  TestItem();
  explicit TestItem(std::string label);
  ~TestItem() override;

  // Items alive right now.
  static int Live();

  // The keys the item answers as built-in properties, in order; answered
  // with properties[key] when present (a property without an entry is 2,
  // "no such value").
  std::vector<int> keys;
  std::map<int, std::string> properties;
  // Null: the item keeps no list.
  PCBAttributeList* attributes = nullptr;
  std::string label;
  std::uint32_t flags = 0;
  std::int32_t level = 0;
  PCBItem* link = nullptr;
  // Answered by GetOrigin when set.
  bool hasOrigin = false;
  PCBPoint origin;
  // The keys AttributeChanged was called with, in order.
  std::vector<int> changed;
  // Records that MarkMatching saw.
  std::vector<std::string> marked;
  // Lines ReadRecord takes ("@test <label>"), and the status it sets for a
  // label "bad".
  int readCount = 0;
  // What DistanceToPoint answers (and offers to the context).
  double distance = kPCBNoDistance;
  // ApplyAttributesIn: -1 (fail), 0 (no copy, the default's answer) or 1
  // (a clone, counted once).
  int applies = 0;
  // What AddObstacles answers.
  int obstacles = 0;
  // GetProperty marks its answers with mark 8 when set.
  bool differencesMatter = false;

  std::uint32_t* GetFlagWord() override { return &flags; }
  void SetEditLevel(std::int32_t value) override { level = value; }
  std::int32_t GetEditLevel() override { return level; }
  void SetLink(PCBItem* previous) override { link = previous; }
  PCBItem* GetLink() override { return link; }
  PCBItem* Clone() override;
  int Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) override;
  double DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) override;
  int ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) override;
  int AddObstacles(PCBItemContext*, PCBLayer*, double, PCBShapeList*) override { return obstacles; }
  int GetAttributeKeys(const int** table, int* count, PCBAttributeList** list) override;
  int GetProperty(PCBAttribute* attr) override;
  int SetProperty(PCBAttribute* attr) override;
  int GetOrigin(PCBPoint* out) override;
  int AttributeChanged(PCBAttribute* attr) override;
  int MarkMatching(PCBAttributeList* list) override;
  int Describe(int unused, char** text) override;
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
};
