// Connection: the user clicks two pins and the tool joins them by a
// connection line in one net: a new net when neither pin had one (its name
// asked in "Connection" unless the user suppressed the question), the net
// of the pin that had one, or, for pins of two nets, the net the user keeps
// in "Choose Net" with the other merged into it. One undo step, recorded
// for the schematic. Built with pin names instead, the same class carries
// out a change order's "add net" and "add pin to net".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"

class PCBNet;
class PCBNetTerminal;

enum PCBConnectionToolMessage : unsigned {
  BOARD_MSG_ECO_NET_NOT_FOUND = 10011,        // "Net specified in ECO operation add pin to net not found: "
  BOARD_MSG_ECO_PIN_TO_NET_NOT_FOUND = 10020,  // "Pin specified in ECO operation add pin to net not found: "
  BOARD_MSG_ECO_ADD_NET_PIN_NOT_FOUND = 10022,  // "Pin specified in ECO operation add net not found: "
  BOARD_TEXT_ECO_PIN_ON_NET = 10023,            // "%s.%s on net %s"
  BOARD_TEXT_SELECT_FIRST_PIN = 27454,          // "Select 1st pin"
  BOARD_TEXT_SELECT_SECOND_PIN = 27455,         // "Select 2nd pin"
};

class PCBConnectionTool : public PCBTool {
 public:
  // The interactive tool: state 1, the name of a new net asked.
  explicit PCBConnectionTool(PCBWindowCanvas* canvas);
  // A change order's "add net": the pins refdes1.pin1 and refdes2.pin2
  // joined in a net named netName when they had none. Runs at once; a
  // missing pin is reported and sets errorId.
  PCBConnectionTool(PCBWindowCanvas* canvas, const char* refdes1, const char* pin1, const char* refdes2,
                    const char* pin2, const char* netName);
  // A change order's "add pin to net": the pin refdes.pin joins the net
  // named netName (through one of its pins).
  PCBConnectionTool(PCBWindowCanvas* canvas, const char* refdes, const char* pin, const char* netName);
  ~PCBConnectionTool() override;

  void HandleState1() override;
  void HandleState2() override;
  void PromptState1() override;
  void PromptState2() override;
  int IsEditTool() override { return 1; }

  // 0, or the string id of what a change-order constructor did not find.
  std::int32_t errorId = 0;
  PCBItem* firstPick = nullptr;
  PCBNetTerminal* firstTerminal = nullptr;
  PCBNet* firstNet = nullptr;
  // 1: ask the name of a new net; cleared by the suppress box.
  std::int32_t askName = 0;
  PCBNetTerminal* orderFirst = nullptr;
  PCBNetTerminal* orderSecond = nullptr;
  std::string orderNetName;
  // The components of the change order's two pins.
  PCBItem* orderFirstPick = nullptr;
  PCBItem* orderSecondPick = nullptr;

 private:
  bool OrderMode() const { return orderFirst != nullptr; }
  // The pin of the component pick's part hit, null when it is no pin.
  static PCBNetTerminal* TerminalOf(PCBItem* pick);
  // Runs both states of a change order at once.
  void RunOrder();
  // Joins firstTerminal and second (picked through secondPick). Answers
  // the state to enter.
  int Connect(PCBItem* secondPick, PCBNetTerminal* second);
  // Puts pins of component (the live version) on net id in a new version
  // of the component, entered into the open step; the pins' new versions
  // into *moved in the order given. 0, -1 when it could not be made.
  int Rehome(PCBItem* component, const std::vector<PCBNetTerminal*>& pins, std::int32_t netId,
             std::vector<PCBNetTerminal*>* moved, PCBItem** copy);
  void ClearSelection();
  int NeedsFullRepaint();
  // Reports a missing pin of a change order under messageId.
  void ReportMissingPin(unsigned messageId, const char* refdes, const char* pin, const char* netName);
};
