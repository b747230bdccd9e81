// The stimulus editor's About box ("DLGABOUT"): the caption and the
// program's name the caller gives, the version and the build, and the
// program's icon when it loads; OK closes it. Nothing is read from a
// playing command source: replayed, it answers 0 without a window.
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

class aboutDialog : public CCmdDialog {
 public:
  // The caption and the name are kept to their first 100 characters;
  // iconName may be null (no icon).
  aboutDialog(const char* programName, const char* caption, const char* iconName);
  int OnInitDialog() override;

  static constexpr int kTextRoom = 100;
  const std::string& programName() const { return m_programName; }
  const std::string& caption() const { return m_caption; }

 private:
  std::string m_programName;
  std::string m_caption;
  std::string m_iconName;
};
