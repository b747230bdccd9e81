// The dialogs that look things up in a design or pick from a list: Find
// ("DLGSRCH", the search criteria of a schematic view), Where ("DLGWHERE",
// the design, hierarchy path and levels pushed into), the selection list
// ("DLGSELECTLIST", several texts chosen from many), the location list that
// stands for the message viewer's list of reported items, Global Edit
// Attributes ("DLGGBLED", one name/value pair for every selected object)
// and Replace Part ("DLGREPL"). The Find, Replace and Global Edit commands
// reach their dialogs through the
// command dialog seam, which GetFindDialogs answers for the program.
#pragma once

#include <string>
#include <vector>

#include "common/command_dialogs.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/view/page_edit_context.h"

class CMessageViewerClient;
struct CGlobalEditRecord;
struct CReplaceRecord;

// The room of a criterion's name in the Find dialog.
constexpr int kFindNameRoom = 100;

class CFindDlg : public CSchDialog {
 public:
  // previous: the view's criteria of the last Find (edited as a copy); null
  // for a new set with the defaults.
  explicit CFindDlg(const CAttributeSet* previous);

  int OnInitDialog() override;
  int OnButton(int id) override;

  // After OK: the criteria, and whether they were added to, deleted or
  // edited.
  const CAttributeSet& GetCriteria() const { return m_set; }
  bool CriteriaChanged() const { return m_changed; }

 private:
  // Every search of all pages selects every match.
  void ForceSelectAll();
  void AddCriterion();
  void DeleteAllCriteria();
  int Accept();
  std::string Field(int id);

  CAttributeSet m_set;
  // The criterion shown in the name and value fields (taken out of the
  // list at opening), if one was.
  bool m_editing = false;
  std::pair<std::string, std::string> m_edited;
  bool m_changed = false;
};

// Shows the design's file name, the hierarchy path and the levels pushed
// into, one per line.
class CWhereDlg : public CSchDialog {
 public:
  CWhereDlg(std::string design, std::string path, std::vector<std::string> levels);
  int OnInitDialog() override;

 private:
  std::string m_design;
  std::string m_path;
  std::vector<std::string> m_levels;
};

// Several texts chosen from a list: OK only while one at least is selected;
// a double click confirms the selection.
class CSelectListDlg : public CSchDialog {
 public:
  // promptId, titleId: string-table texts (0: none).
  CSelectListDlg(UINT promptId, UINT titleId, std::vector<std::string> texts);

  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnButton(int id) override;

  // After OK: copies of the selected texts, in list order.
  const std::vector<std::string>& GetSelected() const { return m_selected; }

 private:
  void UpdateOk();
  void CollectSelection();

  UINT m_promptId;
  UINT m_titleId;
  std::vector<std::string> m_texts;
  int m_longest = 0;
  std::vector<std::string> m_selected;
};

// The message viewer's list of located items, as the commands that have
// reported problems show it.
class CLocationListDlg {
 public:
  // scale, unit ('i' inches, 'm' millimetres): how positions are shown.
  CLocationListDlg(int scale, char unit) : m_scale(scale), m_unit(unit) {}
  // Brings the message viewer of client to the top (nothing without one);
  // always 0.
  int ShowMessageWindow(CMessageViewerClient* client);

  int GetScale() const { return m_scale; }
  char GetUnit() const { return m_unit; }

 private:
  int m_scale;
  char m_unit;
};

// One name/value pair to set on every selected object: the caller's list
// holds each changeable attribute name of the selection once.
class CGlobalAttributeDlg : public CSchDialog {
 public:
  static constexpr int kNameRoom = 100;
  static constexpr int kValueRoom = 200;

  explicit CGlobalAttributeDlg(CGlobalEditRecord* list);
  int OnInitDialog() override;
  int OnButton(int id) override;

  // Marks the entry of the name typed (a new one when the list has none)
  // with the value typed.
  void AddResult(CGlobalEditRecord* list) const;

  const std::string& GetName() const { return m_name; }
  const std::string& GetValue() const { return m_value; }

 private:
  // Browse: a pair of the selection picked from a list fills the fields.
  void Browse();

  CGlobalEditRecord* m_list;
  std::string m_name;
  std::string m_value;
};

// The part name to replace and its replacement: the names are looked up in
// the record's libraries, and a part is replaced only by a symbol of its
// own kind (port, part, annotation, viewpoint).
class CReplacePartDlg : public CSchDialog {
 public:
  static constexpr int kNameRoom = 100;

  // record: the choices shown, and taken after OK; selection: the user has
  // parts selected.
  CReplacePartDlg(CReplaceRecord* record, int selection);
  int OnInitDialog() override;
  int OnButton(int id) override;

  // The refusal (string-table id) of replacing a symbol of type letter
  // target by one of type letter replacement; 0 when both are of one kind.
  static UINT KindRefusal(char target, char replacement);

 private:
  void EnableTarget(bool enable);
  int Accept();

  CReplaceRecord* m_record;
  int m_selection;
};

// The Find, Replace and Global Edit commands' dialogs as the program runs them: a
// template the program has no dialog for is answered Cancel.
CCommandDialogs* GetFindDialogs();
