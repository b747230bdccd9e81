// The editing tools' own edit of an object, which a double-click offers an
// object before its attribute dialogs.
//
// Only what the selection's editing commands call is declared here.
#pragma once

class CSchematic;
class CSchObject;
class CSchPage;

// 1 when the tools edited object (the page's edit copy), else 0: a
// graphic object gets its graphics properties (edit_tools.cpp).
int EditObjectWithTools(CSchObject* object, CSchematic* design, CSchPage* page);
