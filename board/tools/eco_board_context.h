// The board window as change orders from the schematic see it: the
// window's canvas with its selection, its delete and disconnect commands
// in change-order mode, the connection tool's change-order constructors,
// the attribute edit of the selection, the component tool's entry of a new
// part, the libraries the window loads and the board's message list. The
// command-line board tool runs it on a canvas without a window.
#pragma once

#include "board/changeorders/eco_board.h"

class PCBWindowCanvas;

class PCBEcoBoardContext : public PCBEcoBoard {
 public:
  // Over canvas (not owned), its design and its selection list.
  explicit PCBEcoBoardContext(PCBWindowCanvas* canvas) : m_canvas(canvas) {}

  PCBDesign* GetDesign() override;
  PCBCanvas* GetCanvas() override;
  PCBItemList* GetSelection() override;
  void DeleteSelection() override;
  void DisconnectSelection() override;
  int ConnectPinToNet(const char* refdes, const char* pin, const char* net) override;
  int ConnectPinsInNewNet(const char* refdes1, const char* pin1, const char* refdes2, const char* pin2,
                          const char* net) override;
  int ApplyAttributesToSelection(PCBAttributeList* list) override;
  void AddComponent(PCBComponent* component) override;
  PCBFootprint* FindFootprint(const char* name, int* error) override;
  CPackageDef* FindComponentDefinition(const char* type, int* error) override;
  void ShowWaitCursor() override;
  void ReportError(unsigned messageId, const char* text, const char* second) override;

 private:
  PCBWindowCanvas* m_canvas;
};
