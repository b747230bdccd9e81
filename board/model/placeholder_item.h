// The item a copy hands back when it comes out empty (a net whose members
// are all gone, a text without a display): it keeps what every item keeps
// for the edit history (flags, edit level, link) and passes no filter, so
// it is never drawn, picked or selected, and it writes nothing.
#pragma once

#include <cstdint>

#include "board/model/pcb_item.h"

class PCBPlaceholderItem : public PCBItem {
 public:
  // reference: what GetLayer answers (callers pass null).
  explicit PCBPlaceholderItem(PCBLayer* reference = nullptr) : m_reference(reference) {}
  ~PCBPlaceholderItem() override = default;

  void SetEditLevel(std::int32_t level) override { m_level = level; }
  std::int32_t GetEditLevel() override { return m_level; }
  int IsFlagged() override { return (m_state & PCB_FLAGGED) ? 1 : 0; }
  int SetFlagged() override;
  int ClearFlagged() override;
  void SetLink(PCBItem* previous) override { m_link = previous; }
  PCBItem* GetLink() override { return m_link; }
  // Nothing is shared with the link: 1.
  int Unshare() override { return 1; }
  PCBLayer* GetLayer() override { return m_reference; }
  int PassesFilter(const PCBPickFilter*) override { return 0; }
  int PassesFilterIn(PCBItemContext*, const PCBPickFilter*) override { return 0; }

 private:
  std::uint32_t m_state = 0;  // bit 1: flagged
  PCBLayer* m_reference = nullptr;
  PCBItem* m_link = nullptr;
  std::int32_t m_level = 0;
};
