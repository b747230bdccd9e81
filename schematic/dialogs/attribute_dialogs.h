// The attribute dialogs of the schematic editor as the placed objects run
// them: the list in attribute_list_dialog.cpp, the single attribute in
// attribute_display_dialogs.cpp, the choice of values in name_dialogs.cpp.
#pragma once

#include <string>
#include <vector>

class CAttribute;
class CPtrDList;
class CSchObject;
class CSchPage;

// The attribute editing dialog on list (the object's attributes, shared):
// the user adds, removes and changes entries of list. 1 on OK.
int RunAttributeEditDialog(CSchObject* object, CSchPage* page, CPtrDList* list, const char* title);
// The single-attribute dialog: on OK *attribute may point at a new
// attribute the caller then owns. 1 on OK.
int RunSingleAttributeDialog(CAttribute** attribute);
// The choice among the values several merged nets hold for attribute (the
// wait cursor shown meanwhile): on OK attribute takes the chosen value. 1 on
// OK.
int ChooseAttributeValue(CAttribute* attribute, const std::vector<std::string>& values);
