// "&Layers...", "Layer &Display..." and "L&ayer Pairs...": the commands
// that change a design's layer table through its dialogs. A change of the
// layers is one undo step (the layer table's snapshot, with the items a
// deleted layer took along); the pairs change without one.
#pragma once

#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/model/layer_pair.h"
#include "common/command_dialogs.h"

// The texts the layer commands show.
enum PCBLayerCommandText : unsigned {
  PCB_LAYER_TEXT_EDIT = 27447,         // "Edit the layers as needed."
  PCB_LAYER_TEXT_FIXED_ITEMS = 27520,  // "Layer %s holds %d fixed item(s) ..."
};

// "DLGCFGLAYERS" and "DLGCFGLAYERDISPLAY": the layers to edit (copies of
// the table's layers in list order), the layers the user deleted (moved
// there from edited) and the layer to make current (one of edited). A
// layer the user adds is a new layer with flag kind 1 set. The record owns
// every layer of both lists. IDOK when the user confirmed the changes.
struct CLayersRecord : CDialogRecord {
  static constexpr const char* kLayersTemplate = "DLGCFGLAYERS";
  static constexpr const char* kDisplayTemplate = "DLGCFGLAYERDISPLAY";
  CLayersRecord() = default;
  ~CLayersRecord() override;
  CLayersRecord(const CLayersRecord&) = delete;
  CLayersRecord& operator=(const CLayersRecord&) = delete;
  std::vector<PCBLayer*> edited;
  std::vector<PCBLayer*> deleted;
  PCBLayer* chosen = nullptr;
};

// "DLGCLPAIRS": copies of the table's pairs (owned by the record) and the
// chosen pair (one of them, or null for none); the layer table names the
// pairs' layers. IDOK when confirmed.
struct CLayerPairsRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGCLPAIRS";
  PCBLayerPairList edited;
  PCBLayerPair* chosen = nullptr;
  const PCBLayerTable* table = nullptr;
};

class PCBLayersCommand : public PCBTool {
 public:
  // The edited list is a copy of canvas's layer table, the chosen layer
  // its current layer.
  explicit PCBLayersCommand(PCBWindowCanvas* canvas);
  // The layers dialog; on OK its changes are applied.
  void Execute() override;
  // Applies the record to the layer table (displayOnly: the items are not
  // rebuilt): 0 when nothing in the list changed, 1 after a change (one
  // undo step, the chosen layer current), -1 when a deleted layer holds
  // fixed items, which is refused and said, nothing changed.
  virtual int ApplyLayerChanges(int displayOnly);
  // The table's layer named as the chosen one (without regard to case)
  // becomes current: 1, or 0 when there is none.
  virtual int SelectChosenLayer();

  CLayersRecord record;

 protected:
  // The dialog of template, then what OK asks.
  void RunLayersDialog(const char* templateName, int displayOnly);

 private:
  // Deletes the items on layer (the design's own Delete); 0, or -1 when
  // the deletion was refused.
  int DeleteItemsOn(PCBLayer* layer);
};

// Layer Display: the same command over the display dialog; the items are
// not rebuilt afterwards.
class PCBLayerDisplayCommand : public PCBLayersCommand {
 public:
  explicit PCBLayerDisplayCommand(PCBWindowCanvas* canvas) : PCBLayersCommand(canvas) {}
  void Execute() override;
};

class PCBLayerPairsCommand : public PCBTool {
 public:
  explicit PCBLayerPairsCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  // The table's pairs tidied and edited in the pairs dialog; on OK they
  // replace the table's, and the chosen pair (made when no record has its
  // two layers yet; top and bottom when none was chosen) becomes current.
  void Execute() override;

  CLayerPairsRecord record;
};
