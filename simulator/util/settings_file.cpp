// The simulator's ini access: names the two files and hands every read and
// write to the suite's common ini layer, which applies the package-over-suite
// precedence and merges the name lists.
#include "simulator/util/settings_file.h"

#include "common/suiteini.h"

UtlString SuiteIniName() { return UtlString(GetSuiteIniName().c_str()); }

UtlPath PackageIniPath() {
  const CPathName p = GetPackageIniPath();
  UtlPath path;
  path.m_fullPath = p.m_fullPath.c_str();
  path.m_givenName = p.m_givenName.c_str();
  return path;
}

int IniGetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                 const char* iniFile) {
  if (!buffer || size <= 0) return 0;
  return ReadProfileKey(section, key, defaultValue, buffer, size, iniFile);
}

int IniGetKeys(const char* section, const char* /*defaultValue*/, char* buffer, int size, const char* iniFile) {
  if (!buffer || size <= 0) return 0;
  return ReadProfileSectionKeys(section, buffer, size, iniFile);
}

int IniGetSections(const char* /*defaultValue*/, char* buffer, int size, const char* iniFile) {
  if (!buffer || size <= 0) return 0;
  return ReadProfileSectionNames(buffer, size, iniFile);
}

int ReadIniValue(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                 const char* iniFile) {
  if (!section) return IniGetSections(defaultValue, buffer, size, iniFile);
  if (!key) return IniGetKeys(section, defaultValue, buffer, size, iniFile);
  return IniGetString(section, key, defaultValue, buffer, size, iniFile);
}

int IniGetInt(const char* section, const char* key, int defaultValue, const char* iniFile) {
  if (!section || !key) return defaultValue;
  // The common layer picks the file (package ini first); an empty answer is
  // a missing or empty key, which gives the default as the private-profile
  // integer read does.
  char text[64];
  if (ReadProfileKey(section, key, "", text, sizeof text, iniFile) == 0) return defaultValue;
  // The private-profile integer rule: optional sign, decimal digits up to the
  // first other character, no digits reads as 0; wraps as the service does.
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  unsigned n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10u + static_cast<unsigned>(*p - '0');
  return static_cast<int>(negative ? 0u - n : n);
}

int WriteIniValue(const char* section, const char* key, const char* value, const char* iniFile) {
  return WriteProfileValue(section, key, value, iniFile);
}
