// Answers to the dialogs a hierarchical block runs, given through the test
// driver as a user gives them: Set Up Block ("DLGBLKST", "DLGBLKSTFPGA")
// with a file name typed and its type chosen, Change Pin ("DLGCHGP") with a
// name typed and an electrical type chosen.
#pragma once

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/tests/dialog_test_support.h"

namespace block_dialog_answers {

// What a Set Up Block dialog showed before it was answered.
struct SetUpBlockSeen {
  bool shown = false;
  std::string title;
  std::string fileName;  // "&Filename:"
  bool fpga = false;     // the template with the implementation group
  std::vector<std::string> types, targets, families;
  std::string target, family;  // the chosen ones
  bool boxChecked = false, boxEnabled = false, familyEnabled = false;
};

// The chosen line of a combo box, "" when none is.
inline std::string ComboChoice(HWND h, int id) {
  const LRESULT row = SendDlgItemMessage(h, id, CB_GETCURSEL, 0, 0);
  if (row < 0) return "";
  char text[256] = "";
  SendDlgItemMessage(h, id, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
  return text;
}

inline void ReadSetUpBlock(HWND h, SetUpBlockSeen* seen) {
  if (!seen) return;
  using namespace dialog_test_support;
  seen->shown = true;
  seen->title = Title(h);
  seen->fileName = Text(h, 301);
  seen->types = ComboLines(h, 401);
  seen->fpga = GetDlgItem(h, 201) != nullptr;
  if (!seen->fpga) return;
  seen->targets = ComboLines(h, 402);
  seen->families = ComboLines(h, 403);
  seen->target = ComboChoice(h, 402);
  seen->family = ComboChoice(h, 403);
  seen->boxChecked = IsChecked(h, 201);
  seen->boxEnabled = IsEnabled(h, 201);
  seen->familyEnabled = IsEnabled(h, 403);
}

// The row of the "&Type:" list a file name's extension asks for: "DSL" for
// ".dsl", "XNF Netlist" for ".xnf", ".xtf" and ".xff", else "Schematic".
inline int TypeFor(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "dsl") return 1;
  if (extension == "xnf" || extension == "xtf" || extension == "xff") return 2;
  return 0;
}

// The next Set Up Block dialog answered: name typed into "&Filename:", the
// type its extension asks for chosen, then OK. Answers what the dialog
// showed (filled when it ran; it stays with the caller, so a dialog that
// never came leaves nothing dangling).
inline std::shared_ptr<const SetUpBlockSeen> QueueSetUpBlockAnswer(const std::string& name) {
  auto seen = std::make_shared<SetUpBlockSeen>();
  kstv::testdriver::QueueDialogScript([name, seen](HWND h) {
    ReadSetUpBlock(h, seen.get());
    SetDlgItemText(h, 301, name.c_str());
    SendDlgItemMessage(h, 401, CB_SETCURSEL, static_cast<WPARAM>(TypeFor(name)), 0);
    dialog_test_support::Notify(h, 401, CBN_SELCHANGE);
    dialog_test_support::Click(h, IDOK);
  });
  return seen;
}

inline std::shared_ptr<const SetUpBlockSeen> QueueSetUpBlockCancel() {
  auto seen = std::make_shared<SetUpBlockSeen>();
  kstv::testdriver::QueueDialogScript([seen](HWND h) {
    ReadSetUpBlock(h, seen.get());
    dialog_test_support::Click(h, IDCANCEL);
  });
  return seen;
}

// The next Change Pin dialog answered: name typed into "&Pin Name:", the
// electrical type of that text ("input", "output", ...; empty: unchanged)
// chosen in "&ERC=", then OK (or Cancel). Answers the name the dialog
// showed (filled when it ran).
inline std::shared_ptr<const std::string> QueueChangePinAnswer(const std::string& name, const std::string& erc = "",
                                                              bool ok = true) {
  auto shown = std::make_shared<std::string>();
  kstv::testdriver::QueueDialogScript([name, erc, ok, shown](HWND h) {
    *shown = dialog_test_support::Text(h, 301);
    SetDlgItemText(h, 301, name.c_str());
    if (!erc.empty()) {
      const std::vector<std::string> types = dialog_test_support::ComboLines(h, 405);
      for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == erc) SendDlgItemMessage(h, 405, CB_SETCURSEL, i, 0);
      dialog_test_support::Notify(h, 405, CBN_SELCHANGE);
    }
    dialog_test_support::Click(h, ok ? IDOK : IDCANCEL);
  });
  return shown;
}

}  // namespace block_dialog_answers
