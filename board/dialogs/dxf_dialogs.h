// The two dialogs between the board's DXF commands and the DXF reader and
// writer. "DXF Layer Assignment" gives each layer name of a DXF drawing a
// board layer that takes graphics (or none: its entities stay out) and
// says how long one DXF unit is; "DXF Output Options" chooses the board
// layers to write, the unit, and how texts and rounded line ends are
// written. Both show board layers with their colour swatch
// (board/render/layer_list_line.h).
//
// The unit is the unit multiple typed (a count) of "inch", "mil", "cm" or
// "mm", kept in DXFUnitMultiple and DXFUnits. A multiple that reads as 0
// or less (also text that is no number) is refused with "Invalid number
// for units. The number must be non-zero." and the dialog stays open with
// the settings as they were: a negative length of a unit would only turn
// or mirror the drawing.
#pragma once

#include <vector>

#include "board/dialogs/pcb_dialog.h"
#include "board/render/layer_list_line.h"
#include "common/command_dialogs.h"

class DxfImport;
class LayerNameMap;
class PCBDxfDevice;
class PCBLayer;
class PCBLayerTable;

inline constexpr char kDxfLayerAssignTemplate[] = "DLG_DXF_LAYER_CONTROL";
inline constexpr char kDxfOutputOptionsTemplate[] = "DLG_DXF_OUTPUT_OPTIONS";

// The dialogs' texts (dxf_dialogs.kres). The swatch numbers serve every
// owner-drawn layer list of the output set-up dialogs.
enum PCBDxfDialogText : unsigned {
  PCB_DXF_TEXT_BAD_UNITS = 10477,    // "Invalid number for units. The number must be non-zero."
  PCB_TEXT_SWATCH_OFFSET = 27238,    // "4": pixels from a layer line's left to its swatch
  PCB_TEXT_SWATCH_WIDTH = 27239,     // "10": the swatch's width
};

// What the two dialogs share: the unit fields and the select buttons.
class DxfUnitsDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kSelectAllId = 104;
  static constexpr int kClearAllId = 105;
  static constexpr int kMultipleId = 301;
  static constexpr int kMultipleSize = 99;

  // The four unit names in their combo order.
  static const char* const kUnitNames[4];

 protected:
  explicit DxfUnitsDialog(int unitComboId) : m_unitComboId(unitComboId) {}
  // The multiple from DXFUnitMultiple; the unit combo's first line that
  // begins with DXFUnits selected, else DXFUnits becomes "inch".
  void ShowUnits();
  // The length of one DXF unit in inches into *inches: true. false (the
  // warning shown, nothing changed) for a multiple of 0 or less; false too
  // for a unit that is none of the four (the settings then already hold
  // the texts), also with the warning.
  bool ReadUnits(double* inches);
  void UpdateButtons();
  // Every line of the list selected (select true) or none.
  void SelectAllLines(bool select);
  int OnCommand(int id, WPARAM wParam) override;
  // A change of the list's selection (also after the select buttons).
  virtual void SelectionChanged() { UpdateButtons(); }

  int m_unitComboId;
};

class DxfLayerAssignDialog : public DxfUnitsDialog {
 public:
  static constexpr int kDestinationId = 801;
  static constexpr int kUnitId = 802;
  static constexpr int kFirstHeadingId = 1201;
  static constexpr int kHelpContext = 4099;
  static constexpr const char* kNone = "NONE";

  // layers supplies the destinations; map (every DXF layer name of the
  // drawing) is edited in place; import takes the unit on OK (null: none).
  DxfLayerAssignDialog(PCBLayerTable* layers, LayerNameMap* map, DxfImport* import);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

  // Each name of the map whose layer table name (the whole name, else the
  // part after its first underscore: "%02i_%s" names of the DXF output come
  // back to their layer) is one layer that takes graphics gets that layer;
  // the others keep theirs.
  void AssignByName();

  // The board layer chosen last in the destination combo (null: "NONE").
  PCBLayer* currentDestination = nullptr;

 private:
  int OnCommand(int id, WPARAM wParam) override;
  void SelectionChanged() override;
  void FillList();
  // The combo shows the destination all selected lines share; nothing
  // when none is selected or two differ.
  void ShowCommonDestination();
  void DestinationChosen();
  // The DXF layer names of the selected lines.
  std::vector<std::string> SelectedNames();

  PCBLayerTable* m_layers;
  LayerNameMap* m_map;
  DxfImport* m_import;
  int m_tabs[3] = {};
  LayerLineGeometry m_geometry;
};

class DxfOutputOptionsDialog : public DxfUnitsDialog {
 public:
  static constexpr int kUnitId = 801;
  static constexpr int kTextEntitiesId = 106;
  static constexpr int kTextLinesId = 107;
  static constexpr int kEndsBlocksId = 108;
  static constexpr int kEndsSeparateId = 109;
  static constexpr int kEndsNoneId = 110;
  static constexpr int kHelpContext = 4100;

  // writer gives the design's layer table and takes the scale (DXF units
  // per inch) on OK; layers holds the layers offered, and on the way out
  // the layers chosen (OK) or none (Cancel).
  DxfOutputOptionsDialog(PCBDxfDevice* writer, std::vector<PCBLayer*>* layers);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

 private:
  // Cancel hands back no layer.
  int OnCommand(int id, WPARAM wParam) override;
  // The layers of the selected lines, by exact name in the writer's table.
  void CollectLayers();
  PCBLayerTable* Table() const;

  PCBDxfDevice* m_writer;
  std::vector<PCBLayer*>* m_layers;
  LayerLineGeometry m_geometry;
};

// The DXF export command's exchange: the writer (layer table, scale) and
// the layers offered, the chosen ones on the way out.
struct DxfOutputOptionsRecord : CDialogRecord {
  static constexpr const char* kTemplate = kDxfOutputOptionsTemplate;
  PCBDxfDevice* writer = nullptr;
  std::vector<PCBLayer*> layers;
};

// The swatch offset and width of the output set-up dialogs' layer lists
// (strings 27238 and 27239).
LayerLineGeometry OutputLayerLineGeometry();
