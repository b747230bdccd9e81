// The design's backward-annotation log as the board model sees it: it
// gathers the changes made on the board that the schematic has to take
// over. The change-order side of the board editor implements it and hands
// it to the design; a design without one records nothing.
#pragma once

#include <cstdint>
#include <string>

class PCBItem;

class PCBBackAnnotationLog {
 public:
  virtual ~PCBBackAnnotationLog() = default;
  // Whether backward changes are being recorded now.
  virtual int IsRecording() = 0;
  // A pin leaves its net: the pin's component (by id) and the pin (its id,
  // and the pin item when known). 0, or 1 when it could not be kept.
  virtual int RecordPinLeavingNet(std::int32_t componentId, std::int32_t pinId, PCBItem* pin) = 0;
  // A net was edited (its copper or its connections). 0, or 1 when it
  // could not be kept.
  virtual int RecordNetEdit(PCBItem* net) = 0;
  // A net that joins pins takes a new name. 0, or 1 when it could not be
  // kept.
  virtual int RecordNetRename(PCBItem* net, const char* newName) = 0;
  // Footprint changes go in a batch: one begun, its entries (a component
  // and a footprint name; 0, or 1 when refused: not recording, no batch
  // open), the batch ended.
  virtual void BeginFootprintBatch() = 0;
  virtual int RecordFootprintChange(PCBItem* component, const char* footprint) = 0;
  virtual void EndFootprintBatch() = 0;
  // The name under which the schematic's netlist knows a footprint of the
  // board: every footprint change kept, newest first, puts the name it
  // replaced in place of the one it gave. A log that keeps none leaves the
  // name as it is.
  virtual void RewriteFootprintName(std::string* name) { (void)name; }
  // Forgets every change kept: after a save the board file holds them and
  // the schematic is brought up to date from it.
  virtual void Clear() = 0;
  // The log follows the board's edit levels: the changes of the steps above
  // level go before a new edit (DiscardAbove); undo takes back the changes
  // of level, redo makes those of level again. A log that keeps no levels
  // has nothing to follow.
  virtual void DiscardAbove(std::int32_t level) { (void)level; }
  // An editing tool has ended: the changes it kept for its edit are
  // committed. A log that keeps none pending has nothing to commit.
  virtual void CommitPending() {}
  // A command's changes are kept from Begin to End: End answers 1 when it
  // kept them (the log was recording), 0 otherwise; with keepDocument the
  // log stays bound to its board for a Begin to resume. A log that keeps no
  // scope records through IsRecording alone.
  virtual void Begin() {}
  virtual int End(int keepDocument) {
    (void)keepDocument;
    return 0;
  }
  virtual void UndoLevel(std::int32_t level) { (void)level; }
  virtual void RedoLevel(std::int32_t level) { (void)level; }
  // A connection joins two nets: keptNet survives as mergedNet, absorbedNet goes into it. 0.
  virtual int BeginNetMerge(PCBItem* mergedNet, PCBItem* keptNet, PCBItem* absorbedNet) {
    (void)mergedNet, (void)keptNet, (void)absorbedNet;
    return 0;
  }
  // A pin of component joins net ("add pin to net"): 0, or 1 when not kept.
  virtual int LogPinAdded(PCBItem* net, PCBItem* component, PCBItem* pin) {
    (void)net, (void)component, (void)pin;
    return 0;
  }
  // The net merge begun by BeginNetMerge is over; what it moved is recorded. 0.
  virtual int EndNetMerge() { return 0; }
  // A new net was made ("add net"): 0, or 1 when not kept.
  virtual int LogNetAdded(PCBItem* net) {
    (void)net;
    return 0;
  }
};
