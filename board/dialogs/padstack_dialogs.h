// The padstack dialogs: "Configure Padstacks" lists the definitions of a
// working list and creates, edits and deletes them; "PadStack Definition"
// edits one definition (name, description, drill, masks and one pad per
// layer, with the template pad the others can take); "Configure Pin Style"
// chooses the padstack new footprint pins take.
#pragma once

#include <string>

#include "board/dialogs/pcb_dialog.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"

class PCBUnits;

// One definition, changed as the user works (each field applies when it
// loses the focus); the caller keeps or drops it by the result.
class PadstackDialog : public PCBDialog {
 public:
  static constexpr int kNameId = 305;
  static constexpr int kDescriptionId = 306;
  static constexpr int kDrillDiameterId = 307;
  static constexpr int kDrillClearanceId = 308;
  static constexpr int kSolderSwellId = 309;
  static constexpr int kPasteShrinkId = 310;
  static constexpr int kAlwaysThroughId = 204;
  static constexpr int kRemoveInnerId = 201;
  static constexpr int kLayersId = 401;
  static constexpr int kShapeId = 402;
  static constexpr int kWidthId = 301;
  static constexpr int kHeightId = 302;
  static constexpr int kClearanceId = 303;
  static constexpr int kSpokeWidthId = 304;
  static constexpr int kSpokes45Id = 202;
  static constexpr int kSpokes90Id = 203;
  static constexpr int kMatchTemplateId = 501;
  static constexpr int kHelpId = 4138;

  // units (null: the current environment) shows and reads the lengths;
  // padstack (not owned) is edited; list (not owned, may be null) is the
  // working list whose names a new name must not clash with unasked.
  PadstackDialog(PCBUnits* units, PCBPadstack* padstack, PCBPadstackTable* list);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  // The pad the fields show: the template, or the selected layer's pad.
  PCBPadShape* ShownPad();
  void ShowFields();
  void ApplyFields();
  void SelectLayerLine(int line);
  void ShowLength(int id, double value);
  double ReadLength(int id);

  PCBUnits* m_units;
  PCBPadstack* m_padstack;
  PCBPadstackTable* m_list;
  // The template as a pad, taken from and written back to the definition.
  PCBPadShape m_template;
  PCBPadShape* m_pad = nullptr;
  int m_line = 0;
};

// The working list of definitions; changes apply to it at once (the
// padstack command keeps it only after OK).
class PadstackListDialog : public PCBDialog {
 public:
  static constexpr int kListId = 401;
  static constexpr int kNewId = 501;
  static constexpr int kEditId = 502;
  static constexpr int kDeleteId = 503;
  static constexpr int kHelpId = 4137;

  // units (null: the current environment) is handed to the definition
  // dialog; list (not owned) is the working list.
  PadstackListDialog(PCBUnits* units, PCBPadstackTable* list);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  int SelectedIndex() const { return m_selected; }

 private:
  void Fill();
  void UpdateButtons();
  // Puts padstack into the list in place of any of its name, refills and
  // selects it.
  void PutBack(std::unique_ptr<PCBPadstack> padstack);
  void NewPadstack();
  void EditPadstack();
  void DeletePadstack();

  PCBUnits* m_units;
  PCBPadstackTable* m_list;
  int m_selected = -1;
};

// The padstack new pins take: chosen from padstacks (not owned), *chosen
// (not owned) at first the current one and on OK the one chosen (null when
// the list is empty: the default padstack is meant).
class PinStyleDialog : public PCBDialog {
 public:
  static constexpr int kChoiceId = 801;
  static constexpr int kHelpId = 4160;

  PinStyleDialog(PCBPadstackTable* padstacks, PCBPadstack** chosen);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

 private:
  PCBPadstackTable* m_padstacks;
  PCBPadstack** m_chosen;
  int m_line = 0;
};
