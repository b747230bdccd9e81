// The viewer's checkpoint options in the suite ini file.
#include "schematic/app/zovad_checkpoint_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/settings.h"
#include "platform/kernel/strings.h"

namespace {

// Two integer options pass between the suite ini file and memory here. Text turns the resource
// numbers into section and key names, ReadNumber and WriteNumber convert the values, and the class
// caches them behind read_. The free functions at the end all go through one static object, so a
// Set is seen by each later Get.
constexpr UINT kSection = 61453;        // "ZOVAD CHECKPOINT"
constexpr UINT kAutoLoadKey = 61454;    // "AutoLoad"
constexpr UINT kPlotOptionKey = 61455;  // "PlotOption"
// The most characters of a value read.
constexpr int kValueRoom = 80;
constexpr int kDefaultPlotOption = 3;

// A name longer than 63 characters is cut, and one that can't be loaded comes back empty.
std::string Text(UINT id) {
  char text[64] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The key's value as a decimal number: 0 when it is missing or no number.
int ReadNumber(const std::string& section, UINT key) {
  char value[kValueRoom + 1] = "";
  CSettingRegistry::Get().GetSuiteIniString(section.c_str(), Text(key).c_str(), value, sizeof value, 0);
  return static_cast<int>(std::strtol(value, nullptr, 10));
}

void WriteNumber(const std::string& section, UINT key, int number) {
  // The longest 32-bit value, -2147483648, takes 11 characters and the terminator.
  char value[16];
  std::snprintf(value, sizeof value, "%d", number);
  CSettingRegistry::Get().WriteSuiteIniString(section.c_str(), Text(key).c_str(), value, 0);
}

}  // namespace

void CZovadCheckpointOptions::Get(int* autoLoad, int* plotOption) {
  if (!read_) {
    read_ = true;
    const std::string section = Text(kSection);
    autoLoad_ = ReadNumber(section, kAutoLoadKey);
    plotOption_ = ReadNumber(section, kPlotOptionKey);
    // A missing key reads as 0 and so becomes 3, just as a stored 7 does.
    if (plotOption_ < 1 || plotOption_ > 3) plotOption_ = kDefaultPlotOption;
  }
  // Either pointer may be null when the caller wants one value only.
  if (autoLoad) *autoLoad = autoLoad_;
  if (plotOption) *plotOption = plotOption_;
}

void CZovadCheckpointOptions::Set(int autoLoad, int plotOption) {
  // Without this flag the next Get would read the ini file over the values just set.
  read_ = true;
  autoLoad_ = autoLoad;
  plotOption_ = plotOption;
  const std::string section = Text(kSection);
  WriteNumber(section, kAutoLoadKey, autoLoad);
  WriteNumber(section, kPlotOptionKey, plotOption);
}

CZovadCheckpointOptions& ProgramZovadCheckpointOptions() {
  static CZovadCheckpointOptions options;
  return options;
}

void GetZovadCheckpointOptions(int* autoLoad, int* plotOption) {
  ProgramZovadCheckpointOptions().Get(autoLoad, plotOption);
}

void SetZovadCheckpointOptions(int autoLoad, int plotOption) {
  ProgramZovadCheckpointOptions().Set(autoLoad, plotOption);
}
