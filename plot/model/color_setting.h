// A colour setting of the suite ini file: its value is a slot of a colour
// table (a colour name or "r g b"); the key holds one use of its slot.
#pragma once

#include "common/settings.h"
#include "plot/model/color_names.h"

class CColorSetting : public CSettingKey {
 public:
  // Registers, then finds or adds defaultName in the table.
  CColorSetting(const char* key, const char* defaultName, ColorTable* table, const char* section, int flags);
  ~CColorSetting() override;

  // Reads a colour name or "r g b"; a text that is no colour keeps the
  // colour and marks the key changed, so that the next save writes a valid
  // one.
  int ParseValue(const char* text) override;
  // The slot's name.
  int FormatValue(char* buf, int size) override;

  // Looks text up in (or adds it to) the table and marks the key changed
  // whenever the table gave it an entry (its colour may be the same) or its
  // colour moved (a full table puts it on slot 0); a text that is no colour
  // marks nothing.
  void SetFromName(const char* text);
  // 1 when the non-zero value is the key's colour, or name (ignoring case)
  // is the key's colour name.
  int Matches(const char* name, PlotRgb value) const;

  const char* Name() const { return m_table->Name(m_value); }
  PlotRgb Value() const { return m_table->Value(m_value); }

  int m_value = 0;  // slot in m_table
  ColorTable* m_table;
  const char* m_defaultName;  // not copied
};
