// Colour settings over a colour table.
#include "plot/model/color_setting.h"

#include <cstdio>
#include <strings.h>

CColorSetting::CColorSetting(const char* key, const char* defaultName, ColorTable* table, const char* section,
                             int flags)
    : CSettingKey(key, section, flags), m_table(table), m_defaultName(defaultName) {
  CSettingRegistry::Get().Register(this);
  int before = table->count;
  m_value = table->Add(defaultName);
  // A slot found rather than made gains this key as a user, so that a
  // change of one key never rewrites the colour of another.
  if (table->count == before && strcasecmp(table->Name(m_value), defaultName) == 0) ++table->uses[m_value];
}

CColorSetting::~CColorSetting() = default;

int CColorSetting::ParseValue(const char* text) {
  // What the file says is the setting's own value: nothing to write back.
  if (!m_table->Change(&m_value, text, 0)) return 0;
  m_changed = 0;
  return 1;
}

int CColorSetting::FormatValue(char* buf, int size) {
  if (buf && size > 0) std::snprintf(buf, static_cast<std::size_t>(size), "%s", Name());
  m_changed = 0;
  return 0;
}

void CColorSetting::SetFromName(const char* text) {
  // An edited key is written back whenever the table took the text, the
  // same colour again included, and when a full table moved it to slot 0.
  const int before = m_value;
  const PlotRgb oldValue = Value();
  if (m_table->Change(&m_value, text, 0) || m_value != before || Value() != oldValue) m_changed = 1;
}

int CColorSetting::Matches(const char* name, PlotRgb value) const {
  if (value != 0 && value == Value()) return 1;
  return name && strcasecmp(name, Name()) == 0 ? 1 : 0;
}
