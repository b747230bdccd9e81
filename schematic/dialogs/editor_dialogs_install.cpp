// The editor's dialogs as the model's dialog seams run them.
#include "schematic/dialogs/editor_dialogs_install.h"

#include "schematic/analysis/analysis_dialog_seam.h"
#include "schematic/dialogs/analysis_dialogs.h"
#include "schematic/dialogs/attribute_dialogs.h"
#include "schematic/dialogs/block_dialogs.h"
#include "schematic/dialogs/part_dialogs.h"
#include "schematic/dialogs/pin_dialogs.h"
#include "schematic/dialogs/view_list_dialogs.h"
#include "schematic/objects/attribute_dialog_seam.h"
#include "schematic/sheets/part_dialog_seam.h"
#include "schematic/sheets/selection_window.h"
#include "schematic/view/edit_tools.h"

namespace {

class CEditorAttributeDialogs : public IAttributeDialogs {
 public:
  int EditAttributeList(CSchObject* object, CSchPage* page, CPtrDList* list, const char* title) override {
    return RunAttributeEditDialog(object, page, list, title);
  }
  int EditSingleAttribute(CAttribute** attribute) override { return RunSingleAttributeDialog(attribute); }
  int ChooseValue(CAttribute* attribute, const std::vector<std::string>& values) override {
    return ChooseAttributeValue(attribute, values);
  }
};

class CEditorPartDialogs : public IPartDialogs {
 public:
  int EditRefDes(CRefDesRecord* record, const std::vector<std::string>& gates,
                 const std::vector<std::string>& types) override {
    return RunRefDesDialog(record, gates, types);
  }
  int EditOptParams(CPartInstance* part, CSchematic* design, CSchPage* page, int* changed) override {
    return RunOptParamDialog(part, design, page, changed);
  }
  int EditImplementation(CImplementationRecord* record, CPtrDList* views) override {
    return RunImplementationDialog(record, views);
  }
  int EditBlockPin(CSymbolPin* pin, CSymbol* symbol) override { return RunBlockPinDialog(pin, symbol); }
  int EditSymbolPins(CSymbol* symbol, int flags, const char* title) override {
    return RunSymbolPinsDialog(symbol, flags, title);
  }
  int EditSymbolImplementations(CSymbol* symbol, int flags, const char* title) override {
    return RunSymbolViewsDialog(symbol, flags, title);
  }
};

class CEditorAnalysisDialogs : public IAnalysisDialogs {
 public:
  int EditAnalysis(const char* templateName, CAnalysis* record, CAnalysis* second, HWND owner) override {
    return RunAnalysisDialog(templateName, record, second, owner);
  }
};

CEditorAttributeDialogs g_attributeDialogs;
CEditorPartDialogs g_partDialogs;
CEditorAnalysisDialogs g_analysisDialogs;

// What was installed before the editor's dialogs, put back by the removal.
struct Previous {
  bool installed = false;
  IAttributeDialogs* attribute = nullptr;
  IPartDialogs* part = nullptr;
  IAnalysisDialogs* analysis = nullptr;
  ObjectToolsEdit toolsEdit = nullptr;
};
Previous g_previous;

}  // namespace

void InstallEditorDialogs(bool on) {
  if (on == g_previous.installed) return;
  if (on) {
    g_previous.attribute = SetAttributeDialogs(&g_attributeDialogs);
    g_previous.part = SetPartDialogs(&g_partDialogs);
    g_previous.analysis = SetAnalysisDialogs(&g_analysisDialogs);
    g_previous.toolsEdit = SetObjectToolsEdit(EditObjectWithTools);
  } else {
    SetAttributeDialogs(g_previous.attribute);
    SetPartDialogs(g_previous.part);
    SetAnalysisDialogs(g_previous.analysis);
    SetObjectToolsEdit(g_previous.toolsEdit);
    g_previous = Previous{};
  }
  g_previous.installed = on;
}
