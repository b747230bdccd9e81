// The keep-in and the keep-out: closed outlines (PCBPolygon) on a layer,
// top-level records of the board file ("*keepIn", "*keepOut"). Things must
// stay inside a keep-in and out of a keep-out. The rule check asks them for
// a rule box (GetExtent) and for their outline as one rule shape
// (BuildPadShapes); the keep-out is also the autorouter's keep-out on a
// signal layer. Neither is an obstacle to a copper pour nor a void to it.
#pragma once

#include <memory>
#include <vector>

#include "board/model/polygon.h"
#include "board/model/shape_records.h"
#include "common/ptrlist.h"

class CManagedFile;

// The rule box's kind (PCBItemExtent::state) of each kind.
enum PCBKeepAreaBoxKind : int {
  PCB_KEEPIN_BOX = 1,
  PCB_KEEPOUT_BOX = 3,
};

// What the two kinds share: the record, the copy sharing the outline, the
// pick filter, the rule box and the rule shape. Each kind says its key,
// kind mask, keyword, type name and how its rule box spans the layers.
class PCBKeepArea : public PCBPolygon {
 public:
  ~PCBKeepArea() override;

  // The rule box and the rule shapes, while built (null otherwise).
  const PCBItemExtent* RuleBox() const { return m_ruleBox.get(); }
  CPtrDList* GetRuleShapes() const { return m_ruleShapes.get(); }

  // When linked: the boundary segments it borrows replaced by clones of
  // its own and the link cleared. 0.
  int Unshare() override;
  // The layer name under the kind's key (flag kinds as for a void); 0 for
  // another key.
  int GetProperty(PCBAttribute* attr) override;
  int GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) override;
  int PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) override;
  // "<keyword> <layer> <clearance>" and the "@seg" lines; the first line
  // that is not one ends the record.
  char* ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) override;
  // 1 on the first failed write, else 0.
  int WriteRecord(PCBItemContext* ctx, CManagedFile* file) override;
  void AppendTypeName(char* out, int room, PCBItem* pin) override;
  // The rule box, built once: the boundary segments' clearance boxes,
  // clearance 0, the kind's layer span and box kind. Null without a context.
  PCBItemExtent* GetExtent(PCBItemContext* ctx) override;
  // The rule shape, built once: the outline as one shape of the kind on
  // its layer span. How many the list holds; 0 without a design.
  int BuildPadShapes(PCBItemContext* ctx) override;
  // Deletes the rule shapes and their outlines.
  void FreePadShapes() override;
  int CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) override;
  // The outline: every boundary segment drawn lit in a fresh context;
  // nothing while the canvas leaves bodies out or is an output device.
  int DrawBody(PCBCanvas* canvas) override;

 protected:
  PCBKeepArea(const std::vector<PCBPoint>* vertices, PCBLayer* on) : PCBPolygon(vertices, on, 0.0) {}
  virtual int LayerKey() const = 0;
  virtual int KindKeysIndex() const = 0;
  virtual std::uint32_t PickKinds() const = 0;
  virtual const char* Keyword() const = 0;
  virtual const char* TypeName() const = 0;
  virtual int CheckKind() const = 0;
  // The layer span of the rule box and rule shape for a request.
  virtual void RuleSpan(PCBItemContext* ctx, PCBLayer** from, PCBLayer** to) = 0;
  virtual int BoxKind() const = 0;

  std::unique_ptr<PCBItemExtent> m_ruleBox;
  std::unique_ptr<CPtrDList> m_ruleShapes;
};

class PCBKeepin : public PCBKeepArea {
 public:
  // The outline from vertices (when given), clearance 0.
  PCBKeepin(const std::vector<PCBPoint>* vertices, PCBLayer* layer) : PCBKeepArea(vertices, layer) {}
  PCBKeepin() : PCBKeepin(nullptr, nullptr) {}

  PCBItem* Clone() override;

 protected:
  int LayerKey() const override;
  int KindKeysIndex() const override;
  std::uint32_t PickKinds() const override;
  const char* Keyword() const override { return "*keepIn"; }
  const char* TypeName() const override { return "Keepin"; }
  int CheckKind() const override;
  // The request's layer range: its layer table from the first layer to
  // the last. The keep-in also remembers the request's design.
  void RuleSpan(PCBItemContext* ctx, PCBLayer** from, PCBLayer** to) override;
  int BoxKind() const override { return PCB_KEEPIN_BOX; }
};

class PCBKeepout : public PCBKeepArea {
 public:
  PCBKeepout(const std::vector<PCBPoint>* vertices, PCBLayer* layer) : PCBKeepArea(vertices, layer) {}
  PCBKeepout() : PCBKeepout(nullptr, nullptr) {}

  PCBItem* Clone() override;
  // Frees the rule box.
  void FreeExtent() override;
  // On a signal layer: "    (keepout (polygon <layer> .001", one line per
  // corner of the walk, "    ))". Nothing (0) on another layer; else the
  // first failed write's code, 0.
  int WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) override;
  // Appends the keep-out to the first list.
  void AddToLists(PCBItemList* lists) override;

 protected:
  int LayerKey() const override;
  int KindKeysIndex() const override;
  std::uint32_t PickKinds() const override;
  const char* Keyword() const override { return "*keepOut"; }
  const char* TypeName() const override { return "Keepout"; }
  int CheckKind() const override;
  // Its own layer, twice.
  void RuleSpan(PCBItemContext* ctx, PCBLayer** from, PCBLayer** to) override;
  int BoxKind() const override { return PCB_KEEPOUT_BOX; }
};

// The board file's maker of the keep-area records: a new, empty keep-in
// for a line whose first word is "*keepIn", a keep-out for "*keepOut"
// (the item then reads the record); null for another line.
PCBItem* NewKeepAreaForRecord(const char* line);
