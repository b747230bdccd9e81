// Test support: the values of the settings a test changes, put back when
// the keeper goes, so that one test's settings never reach the next.
#pragma once

#include <utility>
#include <vector>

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
