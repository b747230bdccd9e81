// The BACKUP setting as a test sets it, put back when the test's object
// goes.
#pragma once

#include <string>

#include "common/settings.h"

class BackupSetting {
 public:
  explicit BackupSetting(const std::string& value) : m_saved(g_backup.m_value) { g_backup.Set(value.c_str()); }
  ~BackupSetting() { g_backup.Set(m_saved.c_str()); }
  BackupSetting(const BackupSetting&) = delete;
  BackupSetting& operator=(const BackupSetting&) = delete;

 private:
  std::string m_saved;
};
