// One line of text under a prompt: the package definition dialog asks its
// AKO name in it, in either editor, and the schematic editor's one-line
// dialogs share its template.
#pragma once

#include <string>
#include <vector>

#include "schematic/dialogs/sch_dialog.h"

// One line of text under a prompt ("DLGEDIT1": 301 the text, 601 the
// prompt); after 1 the text typed (at most size - 1 characters).
class CEditTextDlg : public CSchDialog {
 public:
  // The template and its controls, which the other one-line dialogs share.
  static constexpr char kTemplate[] = "DLGEDIT1";
  static constexpr int kTextId = 301, kPromptId = 601;

  CEditTextDlg(const char* prompt, const char* title, const char* initial, int size, int selectAll);
  int OnInitDialog() override;
  int OnButton(int id) override;
  const char* GetText() const { return m_buffer.data(); }

 private:
  std::string m_prompt;
  std::string m_title;
  std::vector<char> m_buffer;
  int m_selectAll;
};
