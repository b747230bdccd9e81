// The layer set-up dialogs: "Configure Layers" (add, edit, delete, reorder
// and colour the layers, choose the current one), "Layer Display" (which
// layers show, the current layer, the colours) and the layer edit dialog
// both of them use for one layer. They change the caller's working layers
// directly; the caller keeps the changes after OK and drops them after
// Cancel.
#pragma once

#include <string>
#include <vector>

#include "board/dialogs/pcb_dialog.h"
#include "board/model/layer.h"

class PCBLayerPair;
class PCBLayerPairList;
class PCBLayerTable;

// One layer of a working list: name, colour, routing bias, displayed and
// protected flags and, for a new layer, signal or graphic. OK changes the
// layer in place; Cancel leaves it as it was.
class LayerEditDialog : public PCBDialog {
 public:
  static constexpr int kNameId = 301;
  static constexpr int kTagId = 602;
  static constexpr int kTypeId = 603;
  static constexpr int kSwatchId = 601;
  static constexpr int kColourId = 501;
  static constexpr int kBiasId = 801;
  static constexpr int kSignalId = 101;
  static constexpr int kGraphicId = 102;
  static constexpr int kDisplayId = 201;
  static constexpr int kProtectId = 202;
  enum Mode { kNew = 1, kSignal = 2, kGraphic = 3 };

  // layers: the list the name must be unique in (the layer may be missing
  // from it while it is new).
  LayerEditDialog(const std::vector<PCBLayer*>* layers, PCBLayer* layer, int isNew, int isCurrent);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // The name field is repaired whenever it loses the focus.
  int OnCommand(int id, WPARAM wParam) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

  // repair: drops every character that is not a letter or a digit, gives
  // an empty name the kind's default name and makes the name unique in
  // the list, writing a changed text back; always true. Else (the check of
  // OK): blanks are dropped, any other such character, an empty name and
  // a name another layer has fail. name receives the checked name.
  bool CheckName(bool repair, char (&name)[PCBLayer::kNameSize]);

  Mode mode() const { return m_mode; }

 private:
  void PaintSwatch();

  const std::vector<PCBLayer*>* m_layers;
  PCBLayer* m_layer;
  Mode m_mode;
  int m_current;
  COLORREF m_colour;
  PCBRouteDirection m_bias;
  RECT m_swatch{};
};

// What both layer lists draw: a colour swatch beside the tab-separated
// columns of a line.
class LayerListDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kFirstHeadingId = 1201;
  static constexpr int kLineSizeId = 1230;
  static constexpr int kMaxColumns = 9;

  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  int OnMeasureItem(int id, MEASUREITEMSTRUCT* item) override;

  // The current layer (one of the list), read by the caller after OK.
  PCBLayer* current;

 protected:
  LayerListDialog(std::vector<PCBLayer*>* layers, PCBLayer* currentLayer) : current(currentLayer), m_layers(layers) {}
  // Tab stops and widths from the heading statics; the swatch lies in the
  // second column.
  void MeasureHeadings(int count);
  // The fields joined by tabs, each cut to its column's width.
  std::string JoinColumns(const std::vector<std::string>& fields) const;
  // The system colour chooser over the layer's colour, with the custom
  // colours every colour dialog of the program shares: true after OK.
  bool ChooseLayerColour(PCBLayer* layer);
  int IndexOf(const PCBLayer* layer) const;

  std::vector<PCBLayer*>* m_layers;
  int m_columns = 0;
  int m_tabs[kMaxColumns] = {};
  int m_widths[kMaxColumns] = {};
  int m_swatchX = 0;
  int m_swatchWidth = 0;
};

// "Configure Layers". removed receives the deleted layers that came from
// the board (non-zero id, marked with flag kind 3); a layer made here and
// deleted again is freed.
class LayerConfigDialog : public LayerListDialog {
 public:
  static constexpr int kNewId = 501;
  static constexpr int kEditId = 502;
  static constexpr int kDeleteId = 503;
  static constexpr int kColourId = 504;
  static constexpr int kCurrentId = 505;
  static constexpr int kUpId = 506;
  static constexpr int kDownId = 507;
  static constexpr int kMaxLayers = 64;

  LayerConfigDialog(std::vector<PCBLayer*>* layers, std::vector<PCBLayer*>* removed, PCBLayer* current);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // A double click on the list edits its layer.
  int OnCommand(int id, WPARAM wParam) override;

  // The list line of the layer at index.
  std::string Line(int index) const;

 private:
  void Fill();
  void UpdateButtons();
  void NewLayer();
  void DeleteLayer();

  std::vector<PCBLayer*>* m_removed;
  int m_selected = 0;
  int m_top = -1;
  int m_bottom = -1;
};

// "Layer Display": the selected lines are the displayed layers.
class LayerDisplayDialog : public LayerListDialog {
 public:
  static constexpr int kSelectAllId = 501;
  static constexpr int kUnselectAllId = 502;
  static constexpr int kMakeCurrentId = 503;
  static constexpr int kColourId = 504;

  LayerDisplayDialog(std::vector<PCBLayer*>* layers, PCBLayer* current);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // A selection change updates the buttons; a double click makes the
  // line's layer current.
  int OnCommand(int id, WPARAM wParam) override;

  std::string Line(int index) const;

 private:
  void Fill();
  void UpdateButtons();
  // Every layer displayed when it is current or its line is selected.
  void ApplySelection();
  PCBLayer* CaretLayer();
};

// "Configure Layer Pairs": the pairs of signal layers over a working list
// of them. Add makes a pair of an upper and a lower signal layer that no
// pair has yet; the pair of the top and bottom layers cannot be deleted.
class LayerPairsDialog : public PCBDialog {
 public:
  static constexpr int kPairsId = 401;
  static constexpr int kUpperId = 402;
  static constexpr int kLowerId = 403;
  static constexpr int kShownId = 601;
  static constexpr int kDeleteId = 501;
  static constexpr int kAddId = 502;

  // pairs: the working list (edited in place); table names the layers.
  LayerPairsDialog(PCBLayerPairList* pairs, PCBLayerPair* currentPair, const PCBLayerTable* table);

  int OnInitDialog() override;
  int OnButton(int id) override;
  // Selections in the three lists.
  int OnCommand(int id, WPARAM wParam) override;
  DlgPosition* GetPositionRecord() override { return &SavedPosition; }

  // Where the dialog was last closed, for the program's run.
  static DlgPosition SavedPosition;

  // After OK: the pair of the selected line (the list's first without one).
  PCBLayerPair* current;

 private:
  std::string PairText(const PCBLayerPair* pair) const;
  void ShowSelected();
  void UpdateAdd();

  PCBLayerPairList* m_pairs;
  const PCBLayerTable* m_table;
  std::int32_t m_topId = 0;
  std::int32_t m_bottomId = 0;
  std::vector<PCBLayer*> m_signals;
  int m_selected = -1;
  int m_upper = -1;
  int m_lower = -1;
  int m_upperPicked = 0;
  int m_lowerPicked = 0;
};
