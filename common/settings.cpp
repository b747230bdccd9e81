// The setting kinds and the program's settings registry. Settings register in
// their constructors during static initialisation; the registry is built on
// first use so that this works whatever the order of construction.
#include "common/settings.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <climits>

#include "common/suiteini.h"
#include "common/textops.h"

namespace {

// Room for one value's ini text. The longest string setting, 511 characters with two quotes and
// the terminator, needs 514 bytes.
constexpr int kValueRoom = 1024;

const char kDefaultColour[] = "BLUE";
// The suffixes begin with a blank because they are joined straight onto the program prefix.
const char kColoursSuffix[] = " COLORS";
const char kDisplayMapSuffix[] = " DISPLAY MAP";
const char kRelativeSection[] = "%s %s";
// The value in double quotes, cut so that the quotes and the terminator fit;
// the private-profile read gives it back without the quotes. The '0' flag
// pads only with a width, which this format has none of, so it is inert; the
// format is kept as the suite has always written it, and passed through
// FormatText because the compiler's format check objects to the flag.
const char kQuotedString[] = "\"%0.*s\"";

int FormatText(char* buf, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buf, size, format, args);
  va_end(args);
  return n;
}

// Copies text into dst, cut after max characters.
void CopyCut(char* dst, const char* text, int max) {
  if (!text) text = "";
  // The scan stops at max characters, and the terminator goes after them, so dst must have max + 1
  // bytes.
  std::size_t n = strnlen(text, static_cast<std::size_t>(max));
  std::memcpy(dst, text, n);
  dst[n] = '\0';
}

// Copies text into buf when it fits in size bytes; false (buf emptied) when
// it does not.
bool FormatFits(char* buf, int size, const char* text) {
  if (!buf || size <= 0) return false;
  int n = std::snprintf(buf, static_cast<std::size_t>(size), "%s", text);
  // snprintf returns the length the whole text needs, so "OFF" in 3 bytes returns 3 and is
  // refused. The buffer is emptied instead of keeping a cut value that would read back as a
  // different one.
  if (n < 0 || n >= size) {
    buf[0] = '\0';
    return false;
  }
  return true;
}

// "ON" (any case) at the start of text.
bool BeginsWithOn(const char* text) { return strncasecmp(text, "ON", 2) == 0; }

// k must lie in 0 to 31, the width of the masks.
void SetBit(std::uint32_t& bits, std::uint32_t& changed, int k, bool on) {
  std::uint32_t bit = std::uint32_t{1} << k;
  bool was = (bits & bit) != 0;
  if (on)
    bits |= bit;
  else
    bits &= ~bit;
  // The mask is toggled, not set, so a bit switched off and then on again is back at its starting
  // value and no longer counts as changed.
  if (was != on) changed ^= bit;
}

}  // namespace

// ---------------------------------------------------------------------------
// CSettingKey

CSettingKey::CSettingKey(const char* key, const char* section, int flags)
    : m_keyName(key), m_section(section), m_flags(flags) {}

// The derived part is already gone when this runs. Unregister just compares the address and calls
// nothing on the object.
CSettingKey::~CSettingKey() { CSettingRegistry::Get().Unregister(this); }

// With prefix "P" and section "S", flags 0 gives "S" and flags 1 gives "P S"; without a section
// the result is "P". The text is built in buf, which must outlive the use of the result.
const char* CSettingKey::SectionName(const char* prefix, char* buf) const {
  if (!prefix) prefix = "";
  int n;
  if (!m_section)
    n = std::snprintf(buf, kSectionRoom, "%s", prefix);
  else if (m_flags)
    n = std::snprintf(buf, kSectionRoom, kRelativeSection, prefix, m_section);
  else
    n = std::snprintf(buf, kSectionRoom, "%s", m_section);
  // A name of 99 characters still fits with its terminator; one of 100 is refused.
  if (n < 0 || n >= kSectionRoom) return nullptr;
  return buf;
}

// ---------------------------------------------------------------------------
// The kinds. Each constructor registers first and only then takes its default.

CIntSetting::CIntSetting(const char* key, int defaultValue, const char* section, int flags)
    : CSettingKey(key, section, flags) {
  // Registering just stores the pointer and reads no file, so a setting built after Load holds its
  // default until LoadSetting is called for it.
  CSettingRegistry::Get().Register(this);
  m_value = defaultValue;
}

int CIntSetting::ParseValue(const char* text) {
  // Decimal as the C library reads it; text that is no number gives 0. Out
  // of range values are held at the int limits rather than wrapped.
  long v = std::strtol(text ? text : "", nullptr, 10);
  // Where long is wider than int, 3000000000 becomes 2147483647 here.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  m_value = static_cast<std::int32_t>(v);
  return 0;
}

int CIntSetting::FormatValue(char* buf, int size) {
  // The longest text, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(m_value));
  FormatFits(buf, size, text);
  // Formatting counts as saving. Calling this outside a save clears the mark, and the next
  // Save(nullptr) would then skip the setting.
  m_changed = 0;
  return 0;
}

// The default is kept apart because parsing overwrites m_value before the result can be judged.
CPositiveIntSetting::CPositiveIntSetting(const char* key, int defaultValue, const char* section, int flags)
    : CIntSetting(key, defaultValue, section, flags), m_default(defaultValue) {}

int CPositiveIntSetting::ParseValue(const char* text) {
  CIntSetting::ParseValue(text);
  // "0", "-5" and text that is no number all end here with the default, as the base class reads
  // the last as 0.
  if (m_value <= 0) m_value = m_default;
  return 0;
}

CStringSetting::CStringSetting(const char* key, const char* defaultValue, const char* section, int flags)
    : CSettingKey(key, section, flags) {
  CSettingRegistry::Get().Register(this);
  CopyCut(m_value, defaultValue, kMaxLength);
}

int CStringSetting::ParseValue(const char* text) {
  CopyCut(m_value, text, kMaxLength);
  // Looking one character past the limit is enough to notice a cut: 511 characters give 0, 512 or
  // more give 1.
  m_cut = text != nullptr && strnlen(text, kMaxLength + 1) > static_cast<std::size_t>(kMaxLength) ? 1 : 0;
  return 0;
}

int CStringSetting::FormatValue(char* buf, int size) {
  if (buf && size > 0) {
    // A buffer too small for the quotes gets what fits of them.
    int keep = size > 3 ? size - 3 : 0;
    // The three bytes held back are the two quotes and the terminator, so a 10-byte buffer takes 7
    // characters of the value.
    FormatText(buf, static_cast<std::size_t>(size), kQuotedString, keep, m_value);
  }
  m_changed = 0;
  return 0;
}

void CStringSetting::Set(const char* text) {
  CopyCut(m_value, text, kMaxLength);
  m_cut = text != nullptr && strnlen(text, kMaxLength + 1) > static_cast<std::size_t>(kMaxLength) ? 1 : 0;
  // The mark is set even when the new text equals the old one. ParseValue leaves it alone, since
  // its text normally comes from the file.
  m_changed = 1;
}

CBoolSetting::CBoolSetting(const char* key, int defaultValue, const char* section, int flags)
    : CSettingKey(key, section, flags) {
  CSettingRegistry::Get().Register(this);
  // Any nonzero default is stored as 1, which keeps the value at 0 or 1.
  m_value = defaultValue ? 1 : 0;
}

int CBoolSetting::ParseValue(const char* text) {
  if (!text) text = "";
  // The words match in any letter case but must match whole, so "yes" is on while "2", "Y" and
  // empty text are off.
  m_value = strcasecmp(text, "ON") == 0 || strcasecmp(text, "YES") == 0 || strcasecmp(text, "TRUE") == 0 ||
                    std::strcmp(text, "1") == 0
                ? 1
                : 0;
  return 0;
}

int CBoolSetting::FormatValue(char* buf, int size) {
  // Whatever accepted spelling was read, one of these two is written: a "yes" in the file becomes
  // ON.
  FormatFits(buf, size, m_value ? "ON" : "OFF");
  m_changed = 0;
  return 0;
}

CRealSetting::CRealSetting(const char* key, double defaultValue, const char* section, int flags)
    : CSettingKey(key, section, flags) {
  CSettingRegistry::Get().Register(this);
  m_value = defaultValue;
}

int CRealSetting::ParseValue(const char* text) {
  m_value = std::atof(text ? text : "");
  return 0;
}

int CRealSetting::FormatValue(char* buf, int size) {
  char text[32];
  // %g keeps six significant digits, so 0.1234567 is written as 0.123457.
  std::snprintf(text, sizeof text, "%g", m_value);
  FormatFits(buf, size, text);
  m_changed = 0;
  return 0;
}

CEnumSetting::CEnumSetting(const char* key, int defaultValue, const SettingEnumEntry* table, const char* section,
                           int flags)
    : CSettingKey(key, section, flags), m_table(table) {
  CSettingRegistry::Get().Register(this);
  m_value = defaultValue;
}

int CEnumSetting::ParseValue(const char* text) {
  if (text && m_table) {
    for (const SettingEnumEntry* e = m_table; e->name; ++e) {
      if (strcasecmp(e->name, text) == 0) {
        m_value = e->value;
        // A match returns without touching the changed mark; the line after the loop is reached by
        // null text, a missing table or an unknown name.
        return m_value;
      }
    }
  }
  m_changed = 1;
  return m_value;
}

int CEnumSetting::FormatValue(char* buf, int size) {
  if (!buf || size <= 0) return m_value;
  // Emptied first, so a value that has no name in the table yields empty text.
  buf[0] = '\0';
  if (!m_table) return m_value;
  for (const SettingEnumEntry* e = m_table; e->name; ++e) {
    if (e->value != m_value) continue;
    // Capitals do no harm on the next load, because ParseValue compares names without regard to
    // case.
    if (FormatFits(buf, size, e->name))
      for (char* p = buf; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    break;
  }
  return m_value;
}

// ---------------------------------------------------------------------------
// CSettingRegistry

CSettingRegistry::CSettingRegistry()
    : m_prefix{},
      m_iniFile{},
      m_colourNames{},
      m_colourCount(0),
      m_itemColour{},
      m_itemKey{},
      // Every item shown except item 0.
      m_displayBits(~std::uint32_t{1}),
      m_displayBits2(~std::uint32_t{1}),
      m_displayChanged(0),
      m_displayChanged2(0),
      m_alternate(0),
      m_count(0),
      m_settings{},
      m_loaded(false) {}

CSettingRegistry& CSettingRegistry::Get() {
  // Trivially destructible, so it stays usable while the static settings are
  // destroyed at exit.
  static CSettingRegistry registry;
  return registry;
}

void CSettingRegistry::Register(CSettingKey* setting) {
  if (!setting || m_count >= kMaxSettings) return;
  // Registration order is also the order in which Load reads and Save writes.
  m_settings[m_count++] = setting;
}

void CSettingRegistry::Unregister(CSettingKey* setting) {
  // Static settings go in the reverse order of their registration.
  for (int i = m_count - 1; i >= 0; --i) {
    if (m_settings[i] != setting) continue;
    // The later entries move down one place, so the order is kept and the first m_count slots hold
    // no gap. Searching from the end means that at exit the match is normally the last entry and
    // nothing has to move.
    for (int j = i; j + 1 < m_count; ++j) m_settings[j] = m_settings[j + 1];
    m_settings[--m_count] = nullptr;
    return;
  }
}

const char* CSettingRegistry::IniFile() const { return m_iniFile[0] ? m_iniFile : nullptr; }

const char* CSettingRegistry::BuildSection(const char* section, int relative, char* buf) const {
  // The caller's own pointer comes back here and buf stays untouched, so callers must use the
  // result and not buf. A null section stays null, which they treat as failure.
  if (!relative) return section;
  int n = section ? std::snprintf(buf, CSettingKey::kSectionRoom, kRelativeSection, m_prefix, section)
                  : std::snprintf(buf, CSettingKey::kSectionRoom, "%s", m_prefix);
  if (n < 0 || n >= CSettingKey::kSectionRoom) return nullptr;
  return buf;
}

bool CSettingRegistry::Load(const char* iniFile, const char* prefix, int defaultColourItem, int* colourCount,
                            char*** colourNames) {
  // All checks come before the first copy, so a refused call leaves an earlier ini file and prefix
  // in force. The lengths must be below the room because the terminator needs a byte: a prefix of
  // 99 characters fits.
  if (!iniFile || !prefix || std::strlen(iniFile) >= kPathRoom || std::strlen(prefix) >= kTextRoom) return false;
  std::strcpy(m_iniFile, iniFile);
  std::strcpy(m_prefix, prefix);
  m_loaded = true;

  char section[CSettingKey::kSectionRoom];
  char value[kValueRoom];
  for (int i = 0; i < m_count; ++i) {
    CSettingKey* s = m_settings[i];
    // A setting without a key would read the section's key list instead.
    if (!s->m_keyName) continue;
    const char* name = s->SectionName(m_prefix, section);
    if (!name) continue;
    // A zero result skips ParseValue and so keeps the default. Parsing empty text instead would
    // turn numbers into 0 and switches off.
    if (GetProfileValue(name, s->m_keyName, "", value, sizeof value, IniFile()) != 0) s->ParseValue(value);
  }

  bool named = false;
  // The program has to fill m_itemKey before calling Load. With no key named, the colour and
  // display maps are not read and the two outputs are not set.
  for (const char* key : m_itemKey) named = named || key != nullptr;
  if (!named) return true;

  LoadDisplayMap(defaultColourItem);
  // Reading the map goes through SetBit, which marks each bit that differs from its built-in
  // state. The bits now match the file, so those marks must go or the next Save would write them
  // back.
  m_displayChanged = 0;
  m_displayChanged2 = 0;
  if (colourCount) *colourCount = m_colourCount;
  // The caller gets the registry's own array, not a copy; its strings last until FreeColourNames.
  if (colourNames) *colourNames = m_colourNames;
  return true;
}

bool CSettingRegistry::LoadSetting(CSettingKey* setting) {
  // Before Load there is no prefix or ini path to read with.
  if (!m_loaded || !setting || !setting->m_keyName) return false;
  char section[CSettingKey::kSectionRoom];
  const char* name = setting->SectionName(m_prefix, section);
  if (!name) return false;
  char value[kValueRoom];
  if (GetProfileValue(name, setting->m_keyName, "", value, sizeof value, IniFile()) == 0) return false;
  setting->ParseValue(value);
  return true;
}

// Index of a colour name (any letter case), appending a copy when it is new;
// -1 when the table is full.
int CSettingRegistry::ColourIndex(const char* name) {
  for (int i = 0; i < m_colourCount; ++i)
    if (strcasecmp(m_colourNames[i], name) == 0) return i;
  if (m_colourCount >= kMaxColours) return -1;
  // The name usually sits in the caller's value buffer, which the next read overwrites, so the
  // table needs its own copy. FreeColourNames releases it with free.
  char* copy = StrDup(name);
  if (!copy) return -1;
  m_colourNames[m_colourCount] = copy;
  // Returns the index of the new entry, then counts it: the first name gets 0.
  return m_colourCount++;
}

void CSettingRegistry::LoadDisplayMap(int defaultColourItem) {
  char section[CSettingKey::kSectionRoom];
  char value[kValueRoom];
  bool haveDefaultItem = defaultColourItem >= 0 && defaultColourItem < kDisplayItems;

  int n = std::snprintf(section, sizeof section, "%s%s", m_prefix, kColoursSuffix);
  if (n > 0 && n < static_cast<int>(sizeof section)) {
    const char* defaultKey = haveDefaultItem ? m_itemKey[defaultColourItem] : nullptr;
    const char* colour = kDefaultColour;
    // colour may now point into value, so ColourIndex has to take it before the loop below reuses
    // that buffer.
    if (defaultKey && GetProfileValue(section, defaultKey, "", value, sizeof value, IniFile()) != 0) colour = value;
    int defaultIndex = ColourIndex(colour);
    // A full table falls back to its first name, so the stored index always has an entry behind
    // it.
    if (defaultIndex < 0) defaultIndex = 0;
    // Done here as well because the loop passes over items without a key, and the default item may
    // be one of them.
    if (haveDefaultItem) m_itemColour[defaultColourItem] = defaultIndex;

    for (int k = 0; k < kDisplayItems; ++k) {
      if (!m_itemKey[k]) continue;
      int index = defaultIndex;
      if (GetProfileValue(section, m_itemKey[k], "", value, sizeof value, IniFile()) != 0) {
        index = ColourIndex(value);
        // Once 32 different names are held, an item with another new name takes the default
        // colour.
        if (index < 0) index = defaultIndex;
      }
      m_itemColour[k] = index;
    }
  }

  n = std::snprintf(section, sizeof section, "%s%s", m_prefix, kDisplayMapSuffix);
  // The suffix has 12 characters, so a prefix of up to 87 still fits. With a longer one the
  // display bits keep their present state.
  if (n <= 0 || n >= static_cast<int>(sizeof section)) return;
  for (int k = 0; k < kDisplayItems; ++k) {
    if (!m_itemKey[k] || !m_itemKey[k][0]) continue;
    if (GetProfileValue(section, m_itemKey[k], "", value, sizeof value, IniFile()) == 0) continue;
    // "ON,OFF" sets bit k in the first word and clears it in the second. A value without a comma
    // leaves the second flag as it was.
    SetBit(m_displayBits, m_displayChanged, k, BeginsWithOn(value));
    if (const char* comma = std::strchr(value, ','))
      SetBit(m_displayBits2, m_displayChanged2, k, BeginsWithOn(comma + 1));
  }
}

// setting must not be null; Save and SaveSetting see to that.
BOOL CSettingRegistry::WriteSetting(CSettingKey* setting) {
  char section[CSettingKey::kSectionRoom];
  const char* name = setting->SectionName(m_prefix, section);
  // Tested before formatting, because FormatValue clears the changed mark in most kinds and a
  // setting that cannot be written should keep it.
  if (!name || !setting->m_keyName) return FALSE;
  char value[kValueRoom];
  setting->FormatValue(value, sizeof value);
  return WriteProfileValue(name, setting->m_keyName, value, IniFile());
}

void CSettingRegistry::Save(CSettingKey* setting) {
  if (setting) {
    // An unchanged setting is skipped even when it is named; SaveSetting is the call that writes
    // regardless.
    if (setting->m_changed) WriteSetting(setting);
    return;
  }
  for (int i = 0; i < m_count; ++i)
    if (m_settings[i]->m_changed) WriteSetting(m_settings[i]);
  if (m_displayChanged || m_displayChanged2) SaveDisplayMap();
}

void CSettingRegistry::SaveDisplayMap() {
  char section[CSettingKey::kSectionRoom];
  int n = std::snprintf(section, sizeof section, "%s%s", m_prefix, kDisplayMapSuffix);
  if (n <= 0 || n >= static_cast<int>(sizeof section)) return;
  // With m_alternate set, both halves of each entry come from m_displayBits2.
  std::uint32_t first = m_alternate ? m_displayBits2 : m_displayBits;
  for (int k = 0; k < kDisplayItems; ++k) {
    std::uint32_t bit = std::uint32_t{1} << k;
    // One key holds both flags, so a change in either mask rewrites the whole entry.
    if (!m_itemKey[k] || !m_itemKey[k][0] || !((m_displayChanged | m_displayChanged2) & bit)) continue;
    // "OFF,OFF" and its terminator fill these 8 bytes exactly.
    char value[8];
    std::snprintf(value, sizeof value, "%s%s", (first & bit) ? "ON," : "OFF,", (m_displayBits2 & bit) ? "ON" : "OFF");
    WriteProfileValue(section, m_itemKey[k], value, IniFile());
  }
}

BOOL CSettingRegistry::SaveSetting(CSettingKey* setting) { return setting ? WriteSetting(setting) : FALSE; }

char* CSettingRegistry::GetSuiteIniString(const char* section, const char* key, char* dst, int len, int relative) {
  char buf[CSettingKey::kSectionRoom];
  const char* name = BuildSection(section, relative, buf);
  // name may point into buf, which lives as long as this call, so it is used here and never
  // returned.
  if (!name || !dst || len <= 0) return nullptr;
  return GetProfileValue(name, key, "", dst, len, IniFile()) != 0 ? dst : nullptr;
}

BOOL CSettingRegistry::WriteSuiteIniString(const char* section, const char* key, const char* value, int relative) {
  char buf[CSettingKey::kSectionRoom];
  const char* name = BuildSection(section, relative, buf);
  if (!name) return FALSE;
  return WriteProfileValue(name, key, value, IniFile());
}

int CSettingRegistry::GetSuiteIniKeys(const char* section, char* dst, int len, int relative) {
  char buf[CSettingKey::kSectionRoom];
  const char* name = BuildSection(section, relative, buf);
  if (!dst || len <= 0) return 0;
  if (!name) {
    // Nothing that fits can be listed.
    dst[0] = '\0';
    // A key list is a run of terminated names closed by one more terminator, so an empty list
    // takes two.
    if (len >= 2) dst[1] = '\0';
    return 0;
  }
  // A null key asks for the names of the section's keys instead of one value.
  return GetProfileValue(name, nullptr, nullptr, dst, len, IniFile());
}

BOOL CSettingRegistry::DeleteSuiteIniSection(const char* section, int relative) {
  char buf[CSettingKey::kSectionRoom];
  const char* name = BuildSection(section, relative, buf);
  if (!name) return FALSE;
  // Null for both key and value is the private-profile way to remove a whole section. The test
  // above keeps a missing or overlong name from getting this far.
  return WriteProfileValue(name, nullptr, nullptr, IniFile());
}

void CSettingRegistry::FreeColourNames() {
  for (int i = 0; i < m_colourCount; ++i) {
    std::free(m_colourNames[i]);
    m_colourNames[i] = nullptr;
  }
  // The next Load fills the table from index 0 again. Until then the indexes in m_itemColour refer
  // to names that are gone, so they must not be looked up.
  m_colourCount = 0;
}

// ---------------------------------------------------------------------------
// Settings of the common services.

CStringSetting g_libPath("LIBPATH", "", "KESTRAVA", 0);
// Flags of 0 make the section absolute: programs with different prefixes all read these keys from
// the same section.
CStringSetting g_resourcePath("RESOURCEPATH", "", "KESTRAVA", 0);
CStringSetting g_inkvaretCmd("INKVARETCMD", "", "KESTRAVA", 0);
CStringSetting g_backup("BACKUP", "", "KESTRAVA", 0);
// The bill of materials' keys: the schematic and the board editor both
// report one, from the same keys of the suite's section.
CStringSetting g_bomAttrs("BOMATTRS", "@PKGTYPE,@VALUE", "KESTRAVA", 0);
// The default text is copied into the value, but the key and section pointers are kept as they
// are, so they must outlive the setting, as literals do.
CStringSetting g_compDescFile("COMPDESCFILE", "user.cdf", "KESTRAVA", 0);
CStringSetting g_bomOutputType("BOMOUTPUTTYPE", "Text", "KESTRAVA", 0);
