// The enumeration value's operations over its table.
#include "board/model/enum_value.h"

#include "platform/kernel/strings.h"

namespace {
// Display texts are short labels; a longer one compares by its first
// characters only, as every caller's buffer is this size.
constexpr int kDisplayTextSize = 100;
}  // namespace

const char* PCBEnumValue::Name() const {
  if (!IsValid()) return "invalid";
  return m_table->names[m_value - m_table->first];
}

std::int32_t PCBEnumValue::First() const { return m_table->first; }

std::int32_t PCBEnumValue::Index() const { return IsValid() ? m_value - m_table->first : 0; }

UINT PCBEnumValue::TextId() const {
  if (!IsValid()) return m_table->invalidTextId;
  return m_table->textIds[m_value - m_table->first];
}

int PCBEnumValue::IsValid() const {
  return m_value >= m_table->first && m_value - m_table->first < m_table->count ? 1 : 0;
}

std::int32_t PCBEnumValue::Count() const { return m_table->count; }

void PCBEnumValue::SetFromName(const char* text) {
  m_value = 0;
  if (text == nullptr) return;
  for (std::int32_t i = 0; i < m_table->count; ++i) {
    if (lstrcmpi(m_table->names[i], text) == 0) {
      m_value = m_table->first + i;
      return;
    }
  }
}

void PCBEnumValue::SetIndex(std::int32_t index) {
  m_value = m_table->first + index;
  Validate();
}

void PCBEnumValue::SetFromDisplayName(const char* text) {
  m_value = 0;
  if (text == nullptr) return;
  char label[kDisplayTextSize];
  for (std::int32_t i = 0; i < m_table->count; ++i) {
    LoadString(nullptr, m_table->textIds[i], label, sizeof label);
    if (lstrcmpi(label, text) == 0) {
      m_value = m_table->first + i;
      return;
    }
  }
}

int PCBEnumValue::Next() {
  m_value += 1;
  return Validate();
}

int PCBEnumValue::Validate() {
  if (IsValid()) return 1;
  m_value = 0;
  return 0;
}
