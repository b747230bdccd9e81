// Ini-backed settings. A program declares each setting as a static object
// that knows its key, default, section and how to turn its value into ini
// text and back; every such object enters the program's one settings
// registry while the static objects are built. At start-up the program points
// the registry at its ini file and its own section name and loads everything;
// at exit the registry writes back what changed. The registry also keeps a
// small display map (colour names and two on/off bits per display item) for
// programs that name display items. All file access goes through suiteini.h.
#pragma once

#include <climits>
#include <cstdint>

#include "platform/kernel/wintypes.h"

class CSettingKey {
 public:
  virtual ~CSettingKey();
  // Sets the value from ini text.
  virtual int ParseValue(const char* text) = 0;
  // Writes the value as ini text into buf (size bytes).
  virtual int FormatValue(char* buf, int size) = 0;

  // The section this setting lives in, built into buf (kSectionRoom bytes):
  // the program's own section (prefix) when the setting has none; prefix, a
  // blank and the section when flags is nonzero; else the section unchanged.
  // Null when the name does not fit, so that no other section is touched.
  const char* SectionName(const char* prefix, char* buf) const;

  static constexpr int kSectionRoom = 100;

  int m_changed = 0;          // 1 when the value differs from the file's
  const char* m_keyName;      // not copied
  const char* m_section;      // not copied; null = the program's own section
  int m_flags;                // nonzero: m_section is relative to the program's section

 protected:
  CSettingKey(const char* key, const char* section, int flags);
  CSettingKey(const CSettingKey&) = delete;
  CSettingKey& operator=(const CSettingKey&) = delete;
};

class CIntSetting : public CSettingKey {
 public:
  CIntSetting(const char* key, int defaultValue, const char* section, int flags);
  int ParseValue(const char* text) override;
  int FormatValue(char* buf, int size) override;

  std::int32_t m_value = 0;
};

// An integer setting that keeps its default when the ini file gives a value
// of 0 or less (sizes that later code divides by, such as grid steps).
class CPositiveIntSetting : public CIntSetting {
 public:
  CPositiveIntSetting(const char* key, int defaultValue, const char* section, int flags);
  int ParseValue(const char* text) override;

 private:
  int m_default;
};

class CStringSetting : public CSettingKey {
 public:
  static constexpr int kMaxLength = 511;

  CStringSetting(const char* key, const char* defaultValue, const char* section, int flags);
  int ParseValue(const char* text) override;
  int FormatValue(char* buf, int size) override;
  // Replaces the value (cut after kMaxLength characters) and marks it changed.
  void Set(const char* text);

  char m_value[kMaxLength + 1] = {};
  // Set when the last text read or set was longer than kMaxLength, so that
  // a command made of the value can refuse the rest it lost.
  int m_cut = 0;
};

class CBoolSetting : public CSettingKey {
 public:
  CBoolSetting(const char* key, int defaultValue, const char* section, int flags);
  int ParseValue(const char* text) override;
  int FormatValue(char* buf, int size) override;

  int m_value = 0;  // 0 or 1
};

// A real number setting: read as the C library's atof reads the text
// (text that is no number gives 0), written in the shortest "%g" form, so
// 1000.0 is written 1000 and 0.015 stays 0.015.
class CRealSetting : public CSettingKey {
 public:
  CRealSetting(const char* key, double defaultValue, const char* section, int flags);
  int ParseValue(const char* text) override;
  int FormatValue(char* buf, int size) override;

  double m_value = 0.0;
};

// One name of an enumeration setting; a table ends with a null name. Several
// names may share a value: the first of them is the one written.
struct SettingEnumEntry {
  const char* name;
  int value;
};

class CEnumSetting : public CSettingKey {
 public:
  CEnumSetting(const char* key, int defaultValue, const SettingEnumEntry* table, const char* section, int flags);
  // A name that is not in the table keeps the value and marks the setting
  // changed, so that the next save writes a valid name. Returns the value.
  int ParseValue(const char* text) override;
  // The value's first table name in capitals; the changed mark is kept.
  // Returns the value.
  int FormatValue(char* buf, int size) override;

  int m_value = 0;
  const SettingEnumEntry* m_table;
};

class CSettingRegistry {
 public:
  static constexpr int kMaxSettings = 1000;
  static constexpr int kMaxColours = 32;
  static constexpr int kDisplayItems = 32;
  static constexpr int kTextRoom = 100;  // the program prefix, with the NUL
  // The ini path, with the NUL: any path the file system takes, so that a
  // private ini file deep in a directory tree is never dropped for the
  // defaults.
  static constexpr int kPathRoom = PATH_MAX;

  CSettingRegistry();
  CSettingRegistry(const CSettingRegistry&) = delete;
  CSettingRegistry& operator=(const CSettingRegistry&) = delete;

  // The program's registry. Built on first use, so settings may register from
  // any static constructor regardless of the order of construction.
  static CSettingRegistry& Get();

  // Appends a setting; beyond kMaxSettings it is silently not registered.
  void Register(CSettingKey* setting);
  // Takes a setting out (a setting's destructor does this, so that no
  // registered pointer outlives its object).
  void Unregister(CSettingKey* setting);

  // Points the registry at iniFile and the program's section prefix and reads
  // every registered setting, then the colour and display maps when display
  // items are named. The colour outputs are set only in that case (either may
  // be null). False, with nothing changed, when a text is missing or does not
  // fit (the prefix in kTextRoom, the path in kPathRoom).
  bool Load(const char* iniFile, const char* prefix, int defaultColourItem, int* colourCount,
            char*** colourNames);
  // Reads one setting from the ini file the registry was pointed at by Load
  // (a setting made after the start-up load, such as the keys an options
  // object makes). False, with the setting unchanged, before Load or when
  // the file has no value for it.
  bool LoadSetting(CSettingKey* setting);
  bool IsLoaded() const { return m_loaded; }

  // Null: writes every changed setting and the changed display-map entries.
  // A setting: writes it when it is marked changed.
  void Save(CSettingKey* setting);
  // Writes a setting now, whether or not it is marked changed.
  BOOL SaveSetting(CSettingKey* setting);

  // Direct access to keys. relative nonzero puts the section under the
  // program's ("prefix section"). GetSuiteIniString returns dst when a
  // nonempty value was read, else null.
  char* GetSuiteIniString(const char* section, const char* key, char* dst, int len, int relative);
  BOOL WriteSuiteIniString(const char* section, const char* key, const char* value, int relative);
  int GetSuiteIniKeys(const char* section, char* dst, int len, int relative);
  BOOL DeleteSuiteIniSection(const char* section, int relative);

  void FreeColourNames();

  int Count() const { return m_count; }
  CSettingKey* At(int i) const { return m_settings[i]; }

  char m_prefix[kTextRoom];
  char m_iniFile[kPathRoom];

  char* m_colourNames[kMaxColours];
  int m_colourCount;

  // Per display item: index into m_colourNames, and the item's ini key (null
  // for an item the program does not name).
  int m_itemColour[kDisplayItems];
  const char* m_itemKey[kDisplayItems];

  // Bit k belongs to item k: m_displayBits the item is shown, m_displayBits2
  // its second flag; the masks mark bits that differ from the file.
  std::uint32_t m_displayBits;
  std::uint32_t m_displayBits2;
  std::uint32_t m_displayChanged;
  std::uint32_t m_displayChanged2;
  // While set, the display map saved takes its first value from m_displayBits2.
  int m_alternate;

 private:
  const char* IniFile() const;
  // section, or "prefix section" when relative; null when it does not fit.
  const char* BuildSection(const char* section, int relative, char* buf) const;
  BOOL WriteSetting(CSettingKey* setting);
  int ColourIndex(const char* name);
  void LoadDisplayMap(int defaultColourItem);
  void SaveDisplayMap();

  int m_count;
  CSettingKey* m_settings[kMaxSettings];
  bool m_loaded;  // Load has named the ini file and the prefix
};

// The command the suite's programs start the waveform viewer with when
// REZUDARU (section "KESTRAVA") is not set: the suite's own viewer.
inline constexpr char kDefaultViewerCommand[] = "zovad";

// Settings of the suite's common services, section "KESTRAVA".
extern CStringSetting g_libPath;       // LIBPATH: the suite's library directories
extern CStringSetting g_resourcePath;  // RESOURCEPATH: the suite's resource directory
extern CStringSetting g_inkvaretCmd;   // INKVARETCMD: command that starts the text editor
extern CStringSetting g_backup;        // BACKUP: directory for backup copies of overwritten files
// The bill of materials, section "KESTRAVA".
extern CStringSetting g_bomAttrs;       // BOMATTRS: the attribute columns ("@PKGTYPE,@VALUE")
extern CStringSetting g_compDescFile;   // COMPDESCFILE: the component description file ("user.cdf"; "" none)
extern CStringSetting g_bomOutputType;  // BOMOUTPUTTYPE: "DATABASE" (any case) or the text report ("Text")
