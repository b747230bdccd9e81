// A component as the net code sees it: an item of the design with a REFDES
// property and a pin list that owns its terminals; each terminal has a pin
// number, a pin id, a position and the component id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/tests/support/test_items.h"

class PCBDesign;

class TestBoardComponent : public TestItem {
 public:
  struct PinSpec {
    std::string number;
    std::int32_t id;
    double x;
    double y;
  };
  TestBoardComponent(const std::string& refdes, std::int32_t componentId, const std::vector<PinSpec>& pins);
  ~TestBoardComponent() override;

  PCBItemList* GetPinList() override { return &m_pins; }
  std::int32_t GetComponentId() override { return m_componentId; }
  // The properties read the same in any placement.
  int GetPropertyIn(PCBItemContext*, PCBAttribute* attr) override { return GetProperty(attr); }
  // The terminal of that pin number, null when none.
  PCBNetTerminal* Pin(const std::string& number);
  // Every pin adds its padstack definition, as a board component's do.
  int CollectPadstacks(PCBItemList* list) override;

 private:
  std::int32_t m_componentId;
  PCBItemList m_pins;
};

// A new component taken into design at its current level.
TestBoardComponent* AddTestComponent(PCBDesign& design, const std::string& refdes, std::int32_t componentId,
                                     const std::vector<TestBoardComponent::PinSpec>& pins);
