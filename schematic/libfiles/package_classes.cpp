// The package classes and their three ini sections (see package_classes.h).
// The section names are string-table texts.
#include "schematic/libfiles/package_classes.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "common/appenv.h"
#include "common/settings.h"
#include "platform/kernel/profile.h"
#include "schematic/libfiles/package_def.h"

namespace {

constexpr unsigned kTypesSection = 31201;    // "PACKAGE TYPES"
constexpr unsigned kClassesSection = 31202;  // "PACKAGE CLASSES"
constexpr unsigned kOrderSection = 31203;    // "PACKAGE CLASS ORDER"
constexpr int kNameRoom = 1024;              // of a section's key names
constexpr int kReadRoom = 65536;             // the key list read to find them
constexpr int kClassRoom = 100;              // a type's class, with its NUL

IPackageTypesDialog* g_dialog = nullptr;

std::string SectionName(unsigned id) {
  char name[64] = "";
  AppLoadText(id, name, sizeof name);
  return name;
}

// The key names of a list read into buffer (each ended by a NUL, the list
// by one more).
void AddNames(const std::vector<char>& buffer, std::vector<std::string>* names) {
  for (size_t at = 0; at < buffer.size() && buffer[at] != '\0'; at += std::strlen(&buffer[at]) + 1) {
    bool known = false;
    for (const std::string& name : *names) known = known || name == &buffer[at];
    if (!known) names->emplace_back(&buffer[at]);
  }
}

// The key names of a section in the order the suite ini file holds them
// (the class order is that order; the merged key list of the settings is
// sorted), then those only the package ini file has; only the names that
// lie whole within the first kNameRoom characters of names (each with its
// NUL, the list with one more) are taken.
std::vector<std::string> SectionKeys(const std::string& section) {
  CSettingRegistry& registry = CSettingRegistry::Get();
  std::vector<std::string> all;
  std::vector<char> keys(kReadRoom, '\0');
  GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), kReadRoom - 1, registry.m_iniFile);
  AddNames(keys, &all);
  std::fill(keys.begin(), keys.end(), '\0');
  registry.GetSuiteIniKeys(section.c_str(), keys.data(), kReadRoom - 1, 0);
  AddNames(keys, &all);
  std::vector<std::string> names;
  int used = 1;
  for (const std::string& name : all) {
    used += static_cast<int>(name.size()) + 1;
    if (used > kNameRoom) break;
    names.push_back(name);
  }
  return names;
}

void RewriteSection(const std::string& section, const std::vector<std::string>& keys,
                    const std::vector<std::string>* values) {
  CSettingRegistry& registry = CSettingRegistry::Get();
  registry.DeleteSuiteIniSection(section.c_str(), 0);
  for (size_t i = 0; i < keys.size(); ++i)
    registry.WriteSuiteIniString(section.c_str(), keys[i].c_str(), values ? (*values)[i].c_str() : "", 0);
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return true;
  return false;
}

}  // namespace

IPackageTypesDialog* SetPackageTypesDialog(IPackageTypesDialog* dialog) {
  IPackageTypesDialog* previous = g_dialog;
  g_dialog = dialog;
  return previous;
}

int CPackageClasses::Load() {
  classes = SectionKeys(SectionName(kClassesSection));
  classOrder = SectionKeys(SectionName(kOrderSection));
  typeClasses.clear();
  const std::string types = SectionName(kTypesSection);
  CSettingRegistry& registry = CSettingRegistry::Get();
  for (const std::string& type : SectionKeys(types)) {
    char value[kClassRoom] = "";
    registry.GetSuiteIniString(types.c_str(), type.c_str(), value, sizeof value, 0);
    typeClasses.push_back({type, value});
  }
  m_classesChanged = m_typesChanged = m_orderChanged = false;
  return 0;
}

int CPackageClasses::Save() {
  if (m_classesChanged) RewriteSection(SectionName(kClassesSection), classes, nullptr);
  if (m_typesChanged) {
    std::vector<std::string> types, values;
    for (const CPackageTypeClass& pair : typeClasses) {
      types.push_back(pair.type);
      values.push_back(pair.className);
    }
    RewriteSection(SectionName(kTypesSection), types, &values);
  }
  if (m_orderChanged) RewriteSection(SectionName(kOrderSection), classOrder, nullptr);
  m_classesChanged = m_typesChanged = m_orderChanged = false;
  return 0;
}

int CPackageClasses::Edit() {
  std::vector<CPackageClassEntry> table;
  for (const std::string& name : classes) {
    CPackageClassEntry entry{name, {}};
    for (const CPackageTypeClass& pair : typeClasses)
      if (strcasecmp(pair.className.c_str(), name.c_str()) == 0) entry.types.push_back(pair.type);
    table.push_back(std::move(entry));
  }
  if (g_dialog == nullptr) return 0;
  const std::vector<std::string> shown = classes;
  bool changed = false;
  const int answer = g_dialog->Run(&table, &changed);
  if (answer != 1) return answer;
  if (changed) {
    classes.clear();
    for (const CPackageClassEntry& entry : table) classes.push_back(entry.className);
    m_classesChanged = true;
  }
  // Pairs of a class the dialog never showed stay: the user could not
  // have removed them.
  std::vector<CPackageTypeClass> kept;
  for (const CPackageTypeClass& pair : typeClasses)
    if (!Contains(shown, pair.className)) kept.push_back(pair);
  typeClasses = std::move(kept);
  for (const CPackageClassEntry& entry : table)
    for (const std::string& type : entry.types) typeClasses.push_back({type, entry.className});
  m_typesChanged = true;
  return answer;
}

int CPackageClasses::IsTypeInClass(const char* type, const char* className) const {
  if (type == nullptr || className == nullptr) return 0;
  for (const CPackageTypeClass& pair : typeClasses)
    if (strcasecmp(pair.type.c_str(), type) == 0 && strcasecmp(pair.className.c_str(), className) == 0) return 1;
  return 0;
}

CPackageClasses& GetPackageClasses() {
  static CPackageClasses classes;
  return classes;
}

const std::vector<std::string>* PackageClassPriorities() {
  const std::vector<std::string>& order = GetPackageClasses().classOrder;
  return order.empty() ? nullptr : &order;
}

namespace {

class CClassEquivalence : public CFootprintEquivalence {
 public:
  bool Pairs(const char* packageTypeName, const char* footprint) const override {
    return GetPackageClasses().IsTypeInClass(packageTypeName, footprint) != 0;
  }
};

}  // namespace

CFootprintEquivalence* InstallPackageClassEquivalence() {
  static CClassEquivalence table;
  return SetFootprintEquivalence(&table);
}
