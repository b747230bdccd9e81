// The FPGA tool settings.
#include "schematic/design/fpga_settings.h"

#include <strings.h>

#include <cstring>

#include "common/settings.h"
#include "common/tokenizer.h"

namespace {

constexpr const char* kSection = "XILINX";
// The key list and each value are read into buffers of this size; keys
// beyond the list's room are not seen.
constexpr int kReadRoom = 1024;

// The parts of a family value: split at ';' outside double quotes, the
// quotes dropped.
std::vector<std::string> SplitFamilyValue(const std::string& value) {
  std::vector<std::string> items;
  CTokenizer tokens(value.c_str(), ";", 0, "\"");
  for (int i = 0; i < tokens.GetCount(); ++i) items.emplace_back(static_cast<const char*>(tokens.GetTokenText(i)));
  return items;
}

}  // namespace

CFpgaSettings::CFpgaSettings() : designManagerCommand(kDefaultDesignManagerCommand), mergeCommand(kDefaultMergeCommand) {}

void CFpgaSettings::Load() {
  families.clear();
  designManagerCommand.clear();
  configuredCommand.clear();
  mergeCommand.clear();
  CSettingRegistry& registry = CSettingRegistry::Get();
  char keys[kReadRoom] = {};
  const int length = registry.GetSuiteIniKeys(kSection, keys, sizeof keys, 0);
  for (int at = 0; at < length && keys[at] != '\0'; at += static_cast<int>(std::strlen(keys + at)) + 1) {
    const char* key = keys + at;
    char value[kReadRoom] = "";
    if (registry.GetSuiteIniString(kSection, key, value, sizeof value, 0) == nullptr) value[0] = '\0';
    if (strcasecmp(key, "CMDLINE") == 0)
      designManagerCommand = value;
    else if (strcasecmp(key, "MRGCMDLINE") == 0)
      mergeCommand = value;
    else
      families.emplace_back(key, value);
  }
  configuredCommand = designManagerCommand;
  if (designManagerCommand.empty()) designManagerCommand = kDefaultDesignManagerCommand;
  if (mergeCommand.empty()) mergeCommand = kDefaultMergeCommand;
}

int CFpgaSettings::IsFamilyConfigured(const char* name) const {
  if (name == nullptr) return 0;
  for (const auto& family : families)
    if (strcasecmp(family.first.c_str(), name) == 0) return 1;
  return 0;
}

int CFpgaSettings::GetFamilyItems(const char* name, std::vector<std::string>* items) const {
  if (name == nullptr) return kMsgFamilyNotConfigured;
  for (const auto& family : families) {
    if (strcasecmp(family.first.c_str(), name) != 0) continue;
    for (std::string& item : SplitFamilyValue(family.second)) items->push_back(std::move(item));
    return 0;
  }
  return kMsgFamilyNotConfigured;
}

int CFpgaSettings::GetFamilyNames(std::vector<std::string>* names) const {
  for (const auto& family : families) names->push_back(family.first);
  return static_cast<int>(families.size());
}

CFpgaSettings& ProgramFpgaSettings() {
  static CFpgaSettings* settings = [] {
    auto* loaded = new CFpgaSettings;
    loaded->Load();
    return loaded;
  }();
  return *settings;
}
