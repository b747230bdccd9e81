/*
 * Builds a component whose terminals are made on the heap, kept in its pin list and deleted with
 * it; nothing else may delete them.
 */
#include "board/model/tests/support/test_components.h"

#include "board/model/attribute_keys.h"
#include "board/model/pcb_design.h"

TestBoardComponent::TestBoardComponent(const std::string& refdes, std::int32_t componentId,
                                       const std::vector<PinSpec>& pins)
    : m_componentId(componentId) {
  // GetProperty answers just the keys listed here, so the entry in properties alone would not be
  // found.
  keys = {PCBKey::REFDES};
  properties[PCBKey::REFDES] = refdes;
  for (const PinSpec& spec : pins)
    m_pins.AddTail(static_cast<PCBItem*>(
        new PCBNetTerminal(spec.x, spec.y, 0, spec.number.c_str(), nullptr, nullptr, spec.id, 0)));
}

TestBoardComponent::~TestBoardComponent() {
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBItem*>(node->data);
}

PCBNetTerminal* TestBoardComponent::Pin(const std::string& number) {
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next) {
    // The list was given PCBItem pointers, so the cast back goes through that type first.
    auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
    if (number == pin->GetPinNumber()) return pin;
  }
  return nullptr;
}

int TestBoardComponent::CollectPadstacks(PCBItemList* list) {
  // The answers are OR-ed, so the remaining pins are still asked after one answers nonzero; no
  // pins gives 0.
  int answer = 0;
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next)
    answer |= static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data))->AddPadstackTo(list);
  return answer;
}

TestBoardComponent* AddTestComponent(PCBDesign& design, const std::string& refdes, std::int32_t componentId,
                                     const std::vector<TestBoardComponent::PinSpec>& pins) {
  auto* component = new TestBoardComponent(refdes, componentId, pins);
  // Set before the design takes the component, which would otherwise arrive with level 0.
  component->level = design.GetEditLevel();
  design.AddToHistory(component);
  return component;
}
