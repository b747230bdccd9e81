// What the autorouter rule dialog tests share: a board with two padstacks
// a via can use (VIA1, VIA2) and one it cannot (SMD, no drill), the default
// layer set, a rule set exporting the nets A, B, C and GND with the classes
// PWR (GND) and SIG (A, B); a stand-in for the program's dialogs that runs
// the rule dialogs one opens; and the rules written out field by field, so
// that a test reads what a dialog made without going through the
// statement text the dialogs show.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/dialogs/router_adv_dialog.h"
#include "board/dialogs/router_dfm_dialog.h"
#include "board/dialogs/router_fst_dialogs.h"
#include "board/dialogs/router_hyb_dialog.h"
#include "board/dialogs/router_rule_frame.h"
#include "board/model/autorouter_rule.h"
#include "board/model/layer.h"
#include "board/model/net.h"
#include "board/model/net_class.h"
#include "board/model/net_rules.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "common/command_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace router_dialogs_fixture {

namespace td = kstv::testdriver;

// Runs the rule dialogs by template as the program does; notes each asked.
class RuleDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.emplace_back(templateName);
    auto* rule = dynamic_cast<PCBRouterRuleRecord*>(record);
    if (rule == nullptr) return IDCANCEL;
    std::unique_ptr<CDlgBase> dialog;
    if (std::strcmp(templateName, kRouterDelayTemplate) == 0) dialog = std::make_unique<RouterDelayDialog>(*rule);
    if (std::strcmp(templateName, kRouterNoiseTemplate) == 0) dialog = std::make_unique<RouterNoiseDialog>(*rule);
    if (std::strcmp(templateName, kRouterParallelTemplate) == 0)
      dialog = std::make_unique<RouterParallelDialog>(*rule);
    if (!dialog) return IDCANCEL;
    return dialog->DoModal(nullptr) == IDOK ? IDOK : IDCANCEL;
  }
  std::vector<std::string> asked;
};

inline std::string KindName(int kind) {
  switch (kind) {
    case PCB_RULE_NET: return "net";
    case PCB_RULE_CLASS: return "class";
    case PCB_RULE_CLASSCLASS: return "classclass";
    case PCB_RULE_GENERAL: return "general";
    case PCB_RULE_CHILD: return "child";
    case PCB_RULE_DOFILEEND: return "dofileend";
    case PCB_RULE_QDTLAYER: return "qdtlayer";
    default: return std::to_string(kind);
  }
}

// "kind param name|name2|padstack|layer value,value2", children after "+"
// each in brackets; lengths in inches.
inline std::string Describe(const PCBRule& rule) {
  char values[64];
  std::snprintf(values, sizeof values, "%g,%g", rule.value, rule.value2);
  std::string text = KindName(rule.kind) + " " + rule.param->keyword + " " + rule.name + "|" + rule.name2 + "|" +
                     rule.padstack + "|" + rule.layer + " " + values;
  for (int i = 0; i < rule.ChildCount(); ++i) text += " +[" + Describe(*rule.ChildAt(i)) + "]";
  return text;
}

inline void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
inline void Check(HWND dialog, int id, bool on) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
// Selects lines of a list of several selectable lines, as the user does.
inline void SelectLines(HWND dialog, int id, std::initializer_list<int> lines) {
  for (int line : lines) SendDlgItemMessage(dialog, id, LB_SETSEL, TRUE, line);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
// Chooses the line of a list of one selectable line.
inline void ChooseLine(HWND dialog, int id, int line) {
  SendDlgItemMessage(dialog, id, LB_SETCURSEL, line, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
}
inline std::vector<std::string> Lines(HWND dialog, int id) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[1024] = "";
    SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
inline std::vector<int> Selected(HWND dialog, int id) {
  std::vector<int> lines;
  const int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendDlgItemMessage(dialog, id, LB_GETSEL, i, 0) > 0) lines.push_back(i);
  return lines;
}
inline bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
inline std::string Text(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}
// The message box texts shown, without their captions.
inline std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const std::string& box : td::MessageBoxLog()) texts.push_back(box.substr(box.find('|') + 1));
  return texts;
}

class RouterDialogs : public testing::Test {
 protected:
  static std::unique_ptr<PCBPadShape> RoundPad(std::int32_t kind, const char* layer) {
    auto pad = std::make_unique<PCBPadShape>();
    pad->layerKind.Set(kind);
    pad->SetLayerName(layer);
    pad->shape.Set(PCB_PAD_ROUND);
    pad->width = pad->height = 0.03;
    return pad;
  }
  void SetUp() override {
    for (const char* name : {"VIA2", "SMD", "VIA1"}) {
      auto padstack = std::make_unique<PCBPadstack>(name);
      padstack->drillDiameter = std::strcmp(name, "SMD") == 0 ? 0.0 : 0.015;
      padstack->AddPad(RoundPad(PCB_KIND_TOP, "[Top]"));
      padstack->AddPad(RoundPad(PCB_KIND_BOTTOM, "[Bottom]"));
      design.GetPadstackDefinitions().Append(std::move(padstack));
    }
    for (const char* name : {"A", "B", "C", "GND"}) {
      nets.push_back(std::make_unique<PCBNet>());
      nets.back()->SetName(name);
      rules.ExportNets().AddTail(static_cast<PCBItem*>(nets.back().get()));
    }
    auto pwr = std::make_unique<PCBNetClass>("PWR");
    pwr->AddNetName("GND");
    rules.AddNetClass(std::move(pwr));
    auto sig = std::make_unique<PCBNetClass>("SIG");
    sig->AddNetName("A");
    sig->AddNetName("B");
    rules.AddNetClass(std::move(sig));
    rules.SetViaPadstack("VIA1");
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    rules.ExportNets().RemoveAll();
    td::ClearDialogScripts();
  }

  PCBRouterRuleRecord Record() {
    PCBRouterRuleRecord record;
    record.design = &design;
    record.rules = &rules;
    record.dialogs = &dialogs;
    return record;
  }
  // Runs a dialog of class D over the rule set with script, then presses
  // close (IDOK or IDCANCEL); answers what DoModal answered.
  template <typename D>
  int Run(const std::function<void(HWND)>& script, int close = IDOK) {
    D dialog(Record());
    td::QueueDialogScript([&](HWND hwnd) {
      script(hwnd);
      PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(close), 0);
    });
    return dialog.DoModal(nullptr);
  }
  // The rules of a category, each described.
  std::vector<std::string> RulesOf(int category) const {
    std::vector<PCBRule*> list;
    rules.CollectRulesByCategory(category, &list);
    std::vector<std::string> texts;
    for (const PCBRule* rule : list) texts.push_back(Describe(*rule));
    return texts;
  }
  void AddRule(int kind, int category, int paramId, const char* name, const char* layer, double value) {
    rules.AddRule(std::make_unique<PCBRule>(kind, category, paramId, name, nullptr, nullptr, layer, value, 0.0));
  }

  PCBDesign design;
  PCBNetRules rules{&design};
  RuleDialogs dialogs;
  std::vector<std::unique_ptr<PCBNet>> nets;
};

}  // namespace router_dialogs_fixture
