// An enumerated setting value: one 32-bit value and the table of its
// enumeration (first value, count, the keyword written in files and the
// string-table id of the text shown to the user, per value). Every
// enumeration of the board editor starts at 1, so 0 is never valid and
// stands for "no valid value".
//
// The operations are virtual in a fixed order, as the dialogs and the
// keyword readers reach them through the value object; an enumeration is a
// small class that hands its table to the base.
#pragma once

#include <cstdint>

#include "platform/kernel/wintypes.h"

// The table of one enumeration: names[i] and textIds[i] belong to the value
// first + i; invalidTextId is the enumeration's own "Invalid" text.
struct PCBEnumTable {
  std::int32_t first;
  std::int32_t count;
  const char* const* names;
  const UINT* textIds;
  UINT invalidTextId;
};

class PCBEnumValue {
 public:
  PCBEnumValue(const PCBEnumTable& table, std::int32_t value) : m_table(&table), m_value(value) {}
  PCBEnumValue(const PCBEnumValue&) = default;
  PCBEnumValue& operator=(const PCBEnumValue&) = default;
  virtual ~PCBEnumValue() = default;

  // The keyword of the value; "invalid" when it is not valid.
  virtual const char* Name() const;
  virtual std::int32_t First() const;
  // value - first when valid, else 0.
  virtual std::int32_t Index() const;
  // The string-table id of the value's display text; the enumeration's
  // "Invalid" text for an invalid value.
  virtual UINT TextId() const;
  // first <= value < first + count.
  virtual int IsValid() const;
  virtual std::int32_t Count() const;
  // The first value, from the first on, whose keyword equals text without
  // regard to case; 0 when none does (or text is null).
  virtual void SetFromName(const char* text);
  // first + index, then Validate.
  virtual void SetIndex(std::int32_t index);
  // The first value whose display text (loaded from the string table)
  // equals text without regard to case; 0 when none does.
  virtual void SetFromDisplayName(const char* text);
  // value + 1, then Validate; answers whether the new value is valid (past
  // the last value it becomes 0 and the answer is 0).
  virtual int Next();
  // An invalid value becomes 0; answers whether it was valid.
  virtual int Validate();

  std::int32_t Get() const { return m_value; }
  void Set(std::int32_t value) { m_value = value; }

 private:
  const PCBEnumTable* m_table;
  std::int32_t m_value;
};
