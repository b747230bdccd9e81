// The dialogs behind a part's simulation model: the chooser of what to do
// with the model a part names, and the text editor of one model or
// subcircuit definition of a model library (the library work itself is in
// library/model_text.h).
#pragma once

#include <string>

#include "schematic/dialogs/sch_dialog.h"
#include "schematic/library/model_text.h"

class CAnalysisSet;

// Button ids of the chooser (its result is the id pressed, or IDCANCEL).
constexpr int kEditModelTextId = 501;
constexpr int kEditModelProgramId = 502;
constexpr int kChangeModelReferenceId = 503;

// "Edit Model": with the symbol editor's flag, the symbol's own model
// (text or model editor program); otherwise also a new model reference, and
// the model of the part instance. Without a model name only a new
// reference (or Cancel) can be chosen.
class CEditModelDlg : public CSchDialog {
 public:
  CEditModelDlg(const char* modelName, int symbolEditor);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;

 private:
  std::string m_modelName;
  int m_symbolEditor;
};

// "Model Editor": one definition of the source library, loaded into the
// text field (a ".model" statement one parameter per line), the AKO
// expansion, and the save into the target library on OK (result 1). The
// design's analysis set (none in the symbol editor) is where AKO bases
// are searched and the target library is added on a save.
class CModelEditorDlg : public CSchDialog {
 public:
  CModelEditorDlg(const char* modelName, const char* sourceLibrary, int modelLine, int rename,
                  const char* targetLibrary, int keepName, CAnalysisSet* design);
  int OnInitDialog() override;
  int OnButton(int id) override;

  // The name read from the saved text (the part's new model name).
  const std::string& GetParsedName() const { return m_parsedName; }
  // The text as loaded (or last expanded).
  const std::string& GetText() const { return m_text; }

 private:
  void ExpandAko();
  // OK: 1 when the text was saved, 0 to keep the dialog open.
  int Save();
  // Finds a model through the design's libraries, or without a design the
  // configured model libraries.
  bool Find(const std::string& name, std::string* library, int* line) const;
  // The text of 302, up to the editor's room.
  std::string EditedText();

  std::string m_modelName;
  std::string m_sourceLibrary;
  int m_modelLine;
  int m_rename;
  std::string m_targetLibrary;
  int m_keepName;
  CAnalysisSet* m_design;
  std::string m_text;
  std::string m_parsedName;
  ModelDefinition m_definition;
};
