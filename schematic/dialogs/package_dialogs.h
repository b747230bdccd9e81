// The packaging run's dialogs: "Package" ("DLGANNO": what the run does, to
// which parts, the designator numbers) and "Setup Package Class Priorities"
// ("DLGPRIORITIES": the order in which package classes are packaged).
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"

// The packaging options the Package dialog edits in place; the caller
// loads them from the settings and stores what changed.
struct CPackageOptions {
  int scope = 1;           // 1 all but user-assigned, 0 only unpackaged, 2 all
  int start = 1;           // "refStart"
  int pageIncrement = 0;   // "refPageStartInc"
  int levelIncrement = 0;  // "refSchStartInc"
  int function = 0;        // 0 package and assign, 1 assign only, 2 undo packaging
  std::vector<std::string> classes;     // the configured package classes
  std::vector<std::string> priorities;  // the working priority order
  int prioritiesChanged = 0;
};

class CPackageOptionsDlg : public CSchDialog {
 public:
  explicit CPackageOptionsDlg(CPackageOptions* options);
  int OnInitDialog() override;
  int OnButton(int id) override;

  static constexpr int kPackage = 101, kAssignOnly = 102, kUndo = 103;
  static constexpr int kAllButUser = 104, kOnlyUnpackaged = 105, kAll = 106;
  static constexpr int kPriorities = 401, kSetupPriorities = 501;
  static constexpr int kStart = 301, kPageIncrement = 302, kLevelIncrement = 303;

 private:
  void FillPriorities();
  // One number field: false after its message (focus on the field).
  bool ReadField(int id, int minimum, int maximum, int* value);

  CPackageOptions* m_options;
};

class CClassPrioritiesDlg : public CSchDialog {
 public:
  explicit CClassPrioritiesDlg(CPackageOptions* options);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  static constexpr int kClasses = 401, kClassName = 601, kPriorityList = 402;
  static constexpr int kAdd = 501, kDelete = 502, kInsert = 503;

 private:
  void Refill(int select);
  // Removes the class from the working list (any case): its index, -1.
  int RemoveClass(const std::string& name);
  std::string SelectedClass();

  CPackageOptions* m_options;
  std::vector<std::string> m_working;
  int m_priority = 0;
};
