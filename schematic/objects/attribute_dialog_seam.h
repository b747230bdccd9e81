// The attribute dialogs as the placed objects ask for them: the list of an
// object's attributes, one attribute, and the choice among the values that
// merged nets hold. The objects are the model; the dialogs are the
// editor's (schematic/dialogs/attribute_dialogs.h), which installs them
// with InstallEditorDialogs (schematic/dialogs/editor_dialogs_install.h)
// at drevna's start-up and in kstv-schtool's main; tests install doubles.
//
// Without an installed implementation every call answers IDCANCEL (2), as
// a cancelled dialog does, and writes "No editor is running: the <caption>
// dialog is not shown." to standard error (editor_seams.h): each caller
// then takes its cancel road and changes nothing.
#pragma once

#include <string>
#include <vector>

class CAttribute;
class CPtrDList;
class CSchObject;
class CSchPage;

class IAttributeDialogs {
 public:
  virtual ~IAttributeDialogs() = default;
  // The attribute editing dialog on list (the object's attributes, shared):
  // the user adds, removes and changes entries of list. 1 on OK.
  virtual int EditAttributeList(CSchObject* object, CSchPage* page, CPtrDList* list, const char* title) = 0;
  // The single-attribute dialog: on OK *attribute may point at a new
  // attribute the caller then owns. 1 on OK.
  virtual int EditSingleAttribute(CAttribute** attribute) = 0;
  // The choice among values for attribute: on OK attribute takes the
  // chosen value. 1 on OK.
  virtual int ChooseValue(CAttribute* attribute, const std::vector<std::string>& values) = 0;
};

// The answers without an editor: IDCANCEL and the "no editor" line.
class CNoAttributeDialogs : public IAttributeDialogs {
 public:
  int EditAttributeList(CSchObject* object, CSchPage* page, CPtrDList* list, const char* title) override;
  int EditSingleAttribute(CAttribute** attribute) override;
  int ChooseValue(CAttribute* attribute, const std::vector<std::string>& values) override;
};

// Installs dialogs (not owned; null: the default again) and answers the
// one installed before (null for the default).
IAttributeDialogs* SetAttributeDialogs(IAttributeDialogs* dialogs);
// The installed dialogs, else the default: never null.
IAttributeDialogs* GetAttributeDialogs();
