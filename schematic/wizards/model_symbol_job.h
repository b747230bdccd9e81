// The common part of the symbol wizard that makes one library symbol for
// each of a list of models, all copies of one template symbol, and writes
// them into a symbol library file. The concrete wizard supplies its first
// page, whose pages set the template.
#pragma once

#include "platform/framework/cstring.h"
#include "schematic/wizards/wizard.h"

class CPtrDList;
class CSymbol;
class CSymbolLibrary;

class CModelSymbolJob : public CWizard {
 public:
  // modelNames: C texts (not owned); modelDefinitions: the model definition
  // texts the TEMPLATE attributes take their parameters from (not owned).
  CModelSymbolJob(CPtrDList* modelNames, const char* libraryPath, const char* secondText, HWND window,
                  CPtrDList* modelDefinitions);
  ~CModelSymbolJob() override;

  // Destroys the pages still held; with a template, strips it of every
  // attribute that is not a well-known one, makes a symbol for every model
  // name and writes the library (read first when its file exists), the file
  // held from the application manager meanwhile. 1.
  int OnFinish() override;
  // Destroys the template. 1.
  int OnCancel() override;
  // A copy of the template named after the model, with PART and MODEL set
  // to the model's name (MODEL hidden), a REFDES ("X?" when the template
  // has none) and the model's parameters in its TEMPLATE, stored into the
  // library. Nothing without a name, a library or a template.
  void AddSymbolFor(const char* modelName, CSymbolLibrary* library);
  // PART and MODEL set to the model's name (MODEL hidden), REFDES kept and
  // marked to be written ("X?" when there is none): what every symbol made
  // for a model gets.
  static void SetModelAttributes(CSymbol* symbol, const char* modelName);

  const CString& GetLibraryPath() const { return m_libraryPath; }
  const CString& GetSecondText() const { return m_secondText; }

 protected:
  CSymbol* m_template = nullptr;  // owned

 private:
  void DestroyTemplate();

  CPtrDList* m_modelNames;
  CString m_libraryPath;
  CString m_secondText;
  CPtrDList* m_modelDefinitions;
};
