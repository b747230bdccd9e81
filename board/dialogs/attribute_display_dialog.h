// "Display Parameters": where and how one attribute's value is shown, one
// display record per layer that accepts text (height, angle, line width,
// justification). The dialog edits a copy of the attribute's displays and
// hands it over on OK; Cancel leaves the attribute as it was.
#pragma once

#include <vector>

#include "board/dialogs/pcb_dialog.h"

class PCBAttribute;
class PCBAttributeDisplay;
class PCBAttributeDisplayList;
class PCBDesign;
class PCBLayer;

class AttributeDisplayDialog : public PCBDialog {
 public:
  static constexpr int kStylesId = 401;
  static constexpr int kLayersId = 402;
  static constexpr int kHeightId = 302;
  static constexpr int kAngleId = 303;
  static constexpr int kWeightId = 304;
  static constexpr int kNameId = 611;
  static constexpr int kAssignId = 501;
  static constexpr int kClearId = 502;
  static constexpr int kHelpId = 4110;
  // The justification buttons by code 0 to 8 (top left to bottom right,
  // row by row).
  static constexpr int kJustifyIds[9] = {102, 105, 108, 103, 106, 109, 104, 107, 110};

  // attr and design (not owned) outlive the dialog.
  AttributeDisplayDialog(PCBAttribute* attr, PCBDesign* design);
  ~AttributeDisplayDialog() override;

  // Builds the dialog for attr, runs it over owner and destroys it: its
  // answer.
  static int Run(PCBAttribute* attr, PCBDesign* design, CDlgBase* owner);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

 private:
  PCBLayer* SelectedLayer();
  PCBAttributeDisplay* RecordFor(const PCBLayer* layer) const;
  // record's layers: the selected one (the top layer when none) and its
  // counterpart on the other side.
  void SetRecordLayer(PCBAttributeDisplay* record);
  void NewRecord();
  void ShowRecord(bool always);
  void ReadFields(PCBAttributeDisplay* record);
  void Assign();
  void ClearLayer();

  PCBAttribute* m_attr;
  PCBDesign* m_design;
  PCBAttributeDisplayList* m_working = nullptr;
  PCBAttributeDisplay* m_current = nullptr;
  std::vector<PCBLayer*> m_layers;
};
