/*
 * Loads the program's keys through the shared registry and gives integer keys a parser that stores
 * a number only when the whole text and its range fit.
 */
#include "winlayer/wl_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

CStringSetting g_kstvId("KSTVID", "", "KESTRAVA", 0);

bool wlLoadSettings(const char* iniFile, int* colourCount, char*** colourNames) {
  return CSettingRegistry::Get().Load(iniFile, kPartsSettingsSection, 0, colourCount, colourNames);
}

wlIntSetting::wlIntSetting(const char* key, int defaultValue, int low, int high, const char* section, int flags)
    : CIntSetting(key, defaultValue, section, flags), m_low(low), m_high(high) {}

int wlIntSetting::ParseValue(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '\0') return 0;
  // strtol reports overflow through errno but does not clear it, so a stale ERANGE would reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE) return 0;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0' || v < m_low || v > m_high) return 0;
  m_value = static_cast<std::int32_t>(v);
  return 0;
}
