// Test support: the values of the settings a test changes, put back when
// the keeper goes, so that one test's settings never reach the next.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "schematic/objects/display_attrs.h"

class KeptSettings {
 public:
  template <typename... Settings>
  explicit KeptSettings(Settings&... settings) {
    (Keep(settings.m_value), ...);
  }
  ~KeptSettings() {
    for (auto& [where, value] : m_kept) *where = value;
  }
  KeptSettings(const KeptSettings&) = delete;
  KeptSettings& operator=(const KeptSettings&) = delete;

 private:
  void Keep(int& value) { m_kept.emplace_back(&value, value); }
  std::vector<std::pair<int*, int>> m_kept;
};

// The value and changed mark of every setting of the program's registry,
// taken by Take and put back by PutBack. The settings are static objects
// that outlive a program run in a test's process, and a run only reads the
// keys its ini file has: what one test's run set would reach the next.
class KeptRegistrySettings {
 public:
  void Take() {
    kept_.clear();
    CSettingRegistry& registry = CSettingRegistry::Get();
    for (int i = 0; i < registry.Count(); ++i) {
      CSettingKey* setting = registry.At(i);
      Kept k{setting->m_keyName ? setting->m_keyName : "", setting->m_changed, 0, ""};
      if (auto* text = dynamic_cast<CStringSetting*>(setting)) {
        k.text = text->m_value;
      } else if (auto* number = dynamic_cast<CIntSetting*>(setting)) {
        k.number = number->m_value;
      } else if (auto* flag = dynamic_cast<CBoolSetting*>(setting)) {
        k.number = flag->m_value;
      } else if (auto* choice = dynamic_cast<CEnumSetting*>(setting)) {
        k.number = choice->m_value;
      } else {
        ADD_FAILURE() << "a setting of a kind the test program cannot keep: " << k.key;
        continue;
      }
      kept_[setting] = k;
    }
  }
  // Settings made since Take (an options object's keys) are left alone.
  void PutBack() const {
    CSettingRegistry& registry = CSettingRegistry::Get();
    for (int i = 0; i < registry.Count(); ++i) {
      CSettingKey* setting = registry.At(i);
      auto it = kept_.find(setting);
      if (it == kept_.end() || it->second.key != (setting->m_keyName ? setting->m_keyName : "")) continue;
      const Kept& k = it->second;
      setting->m_changed = k.changed;
      if (auto* text = dynamic_cast<CStringSetting*>(setting)) {
        std::snprintf(text->m_value, sizeof text->m_value, "%s", k.text.c_str());
      } else if (auto* number = dynamic_cast<CIntSetting*>(setting)) {
        number->m_value = k.number;
      } else if (auto* flag = dynamic_cast<CBoolSetting*>(setting)) {
        flag->m_value = k.number;
      } else if (auto* choice = dynamic_cast<CEnumSetting*>(setting)) {
        choice->m_value = k.number;
      }
    }
  }

 private:
  struct Kept {
    std::string key;
    int changed;
    int number;
    std::string text;
  };
  std::map<CSettingKey*, Kept> kept_;
};
