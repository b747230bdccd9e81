// The board database's core: the one list of every item of a board, in
// edit-level order, the current edit level, the compound-step record, the
// item id counter and the layer table.
//
// An edit never changes an item in place: it clones a new version, links
// it to the old one, marks the old one superseded and stamps the new one
// with the new edit level, then appends it. Undo and redo only move the
// current level; every walk of the list (PCBLiveWalk) stops at the first
// item above it, even when later items have lower levels. A new edit first
// discards the undone steps (items above the current level), then begins
// its step.
//
// The design owns the items of its list. The layer table is the design's
// too, kept here as a pointer that is not freed by the core (the layer
// table's owner sets it).
#pragma once

#include <cstdint>
#include <string>

#include "board/model/drc_rules.h"
#include "board/model/edit_steps.h"
#include "board/model/net_rules.h"
#include "board/model/padstack.h"
#include "board/model/pcb_item_list.h"

class PCBItem;
class PCBItemContext;
class PCBLayer;
class PCBBackAnnotationLog;
class PCBLayerTable;
class PCBNet;
class PCBNetTerminal;
class PCBShapeList;

class PCBDesign {
 public:
  PCBDesign() = default;
  // Deletes every item of the list.
  ~PCBDesign();
  PCBDesign(const PCBDesign&) = delete;
  PCBDesign& operator=(const PCBDesign&) = delete;

  // The item list, in edit-level order; walk it with PCBLiveWalk.
  PCBItemList& GetItems() { return m_items; }

  // The current edit level (kept by the compound-step record, which the
  // undo and redo code reads and sets).
  std::int32_t GetEditLevel() const { return m_history.GetLevel(); }
  void SetEditLevel(std::int32_t level) { m_history.SetLevel(level); }
  // The design's history data: the compound-step record. Never null.
  EditStepGroup* GetHistory() { return &m_history; }

  // Takes item into the list in level order: after the last item whose
  // level is not above the item's (at the tail for a new step's items and
  // for items read from a file). 0, or -1 for a null item.
  int AddToHistory(PCBItem* item);
  // Raises the edit level by one; items made afterwards are stamped with
  // the new level. Items above the level stay: redo steps up through it
  // too. A new edit calls DiscardNewerSteps first.
  void BeginEditStep();
  // SetEditLevel of item with the current level.
  void StampItem(PCBItem* item);
  // Deletes every item whose level is above the current level, wherever it
  // stands, the layer table's snapshots above it and the compound runs that
  // begin above it; the list stays in level order.
  void DiscardNewerSteps();

  // The item id counter plus one, stored back (a net or via read from the
  // board file takes its id from it).
  std::int32_t NewItemId() { return ++m_itemIdCounter; }
  // The counter as the board file's "*maxNameId" writes and reads it.
  std::int32_t GetItemIdCounter() const { return m_itemIdCounter; }
  void SetItemIdCounter(std::int32_t counter) { m_itemIdCounter = counter; }

  // The obstacle walk of area fill generation: CollectObstacles(ctx, layer,
  // clearance, out) of every live item that is not superseded. 0, or -1 as
  // soon as the Shift key is found held down before an item (the user's
  // abort; the rest is skipped).
  int CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out);
  // CollectByKind(list, kind) of every live item that is not superseded:
  // the number of items that joined the list.
  int CollectByKind(PCBItemList* list, int kind);

  PCBLayerTable* GetLayerTable() const { return m_layers; }
  void SetLayerTable(PCBLayerTable* layers) { m_layers = layers; }

  // The design rules' default clearance (inches): what segments, texts and
  // errors use when their own is smaller.
  double GetDefaultClearance() const { return m_defaultClearance; }
  void SetDefaultClearance(double clearance) { m_defaultClearance = clearance; }

  // The environment options word of the board file (bit 0x400, the letter
  // "o": the connections of a net are re-optimised after each edit).
  std::uint32_t GetEnvironmentOptions() const { return m_environmentOptions; }
  void SetEnvironmentOptions(std::uint32_t options) { m_environmentOptions = options; }

  // The backward-annotation log the board's changes for the schematic go
  // to (not owned; null: none, nothing is recorded).
  PCBBackAnnotationLog* GetBackAnnotationLog() const { return m_backAnnotationLog; }
  void SetBackAnnotationLog(PCBBackAnnotationLog* log) { m_backAnnotationLog = log; }

  // The rule check's error list (PCBDrcError, owned; walk it with
  // DRCErrorIter) and the check with its six minimums.
  CPtrDList& GetErrors() { return m_errors; }
  PCBRuleCheck& GetRuleCheck() { return m_ruleCheck; }
  // The autorouter rule set, made with the design and gone with it.
  PCBNetRules& GetNetRules() { return m_netRules; }

  // The padstack name registry: the (name, id) entries pins and vias name
  // their padstack by; the other fields of an entry keep the defaults.
  PCBPadstackTable& GetPadstackTable() { return m_padstackNames; }
  // The padstack definitions (the board file's "*padStacks"), found by id.
  PCBPadstackTable& GetPadstackDefinitions() { return m_padstacks; }
  // The id of the registry entry named name (without regard to case). A
  // name the registry lacks (a null name is the empty one) becomes a new
  // entry with the default values under the registry's counter plus one,
  // which is its id; so every name has an entry.
  std::int32_t PadstackIdByName(const char* name);

  // Pins (pcb_design_pins.cpp). The component items are the live, not
  // superseded items with a pin list; their pins answer GetPinId.
  // The component and pin whose pin id is id: 1, else 0 (the outputs
  // untouched). Id 0 is no pin.
  int FindPinById(std::int32_t id, PCBItem** component, PCBItem** pin);
  // The pin of the component whose REFDES is refdes with the pin number
  // pinNumber (both compared whole, without regard to case); its component
  // into *component when given. Null when none.
  PCBNetTerminal* FindPin(const char* refdes, const char* pinNumber, PCBItem** component);
  // Appends to list every component pin that carries net's id: 0, or -1
  // when the net has no id (or an argument is missing).
  int CollectNetPins(PCBItem* net, PCBItemList* list);
  // The live, not superseded net whose id the pin carries; null when none.
  PCBNet* FindOwnerNet(PCBItem* pin);
  // Reports the pin "refdes.pinNumber" of a connection line that the
  // design does not hold, with the message status, and answers status.
  static int ReportMissingPin(int status, const char* refdes, const char* pinNumber);
  // The text under which the design shows net (its name): 1 and the text,
  // or 0 when the net has no name.
  int NetDisplayText(PCBItem* net, std::string* text);

  // Automatic net names: the counter plus one, stored back, and "NET_"
  // with the counter, at least four digits ("NET_0001").
  std::string NewNetName();
  std::int32_t GetNetNameCounter() const { return m_netNameCounter; }
  void SetNetNameCounter(std::int32_t counter) { m_netNameCounter = counter; }
  // Shows text in the main window's status line.
  void ShowStatusText(const char* text);

 private:
  PCBItemList m_items;
  EditStepGroup m_history;
  std::int32_t m_itemIdCounter = 0;
  std::int32_t m_netNameCounter = 0;
  PCBLayerTable* m_layers = nullptr;
  double m_defaultClearance = 0.0;
  std::uint32_t m_environmentOptions = 0;
  PCBBackAnnotationLog* m_backAnnotationLog = nullptr;
  CPtrDList m_errors;
  PCBRuleCheck m_ruleCheck;
  PCBNetRules m_netRules{this};
  PCBPadstackTable m_padstackNames;
  PCBPadstackTable m_padstacks;
};

// A walk of the design's live items from the head: it ends at the first
// item whose edit level is above the design's current level. Superseded
// items are not skipped here; writers and counters skip them themselves.
// The walk is of the list as it stands; an item must not be taken out of
// the list while a walk stands on it.
class PCBLiveWalk {
 public:
  explicit PCBLiveWalk(PCBDesign& design) : m_design(&design) {}

  // The first live item, null when there is none.
  PCBItem* First();
  // The following live item, null at the end of the walk (and after it).
  PCBItem* Next();

 private:
  PCBItem* Stop(CPtrDListNode* node);

  PCBDesign* m_design;
  CPtrDListNode* m_node = nullptr;
};
