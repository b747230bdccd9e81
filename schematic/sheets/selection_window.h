// What a selection's editing commands ask of the window the selection
// lives in: its grid (snapping a drag offset) and its prompt line.
// The selection is the model; the edit window is the editor's
// (CEditWindow implements this with its own members), and drevna installs
// at start-up the source of the active one, which a selection made for no
// window in particular uses.
//
// Without an installed source there is no active window:
// ActiveSelectionWindow answers null, and the selection then snaps
// nothing and prompts nothing.
//
// Also declared here: the editing tools' own edit of an object, which a
// double-click walk offers each object before its own edit, with or
// without a window (a graphic gets its properties dialog). The editor's
// (schematic/view/edit_tools.h) is installed with the editor's dialogs
// (InstallEditorDialogs, schematic/dialogs/editor_dialogs_install.h) by
// drevna's start-up and kstv-schtool's main. Without it the tools edit
// nothing (0), as a cancelled properties dialog answers, and writes the
// "no editor" line (editor_seams.h) for a graphic, whose dialog is not
// shown; each object then gets its own edit.
#pragma once

#include "schematic/objects/geometry.h"

class CSchematic;
class CSchObject;
class CSchPage;

class ISelectionWindow {
 public:
  virtual ~ISelectionWindow() = default;
  // Whether the window's grid is on; the point snapped to the object grid
  // or to the text grid (reference: the point snapping is relative to,
  // null for the grid's origin).
  virtual bool SnapsToGrid() const = 0;
  virtual void SnapToGrid(CSchPoint* point, const CSchPoint* reference) const = 0;
  virtual void SnapToTextGrid(CSchPoint* point, const CSchPoint* reference) const = 0;
  // Shows the string of that id on the window's prompt line.
  virtual void ShowPromptId(int stringId) = 0;
};

// Installs the source of the active window (null: none again) and answers
// the one installed before.
using ActiveSelectionWindowSource = ISelectionWindow* (*)();
ActiveSelectionWindowSource SetActiveSelectionWindowSource(ActiveSelectionWindowSource source);
// The active window by the installed source; null without a source or
// when no window is active.
ISelectionWindow* ActiveSelectionWindow();

// The editing tools' own edit: 1 when the tools edited object (the page's
// edit copy) by their own means, else 0.
using ObjectToolsEdit = int (*)(CSchObject* object, CSchematic* design, CSchPage* page);
// Installs the tools' edit (null: the default again) and answers the one
// installed before (null for the default).
ObjectToolsEdit SetObjectToolsEdit(ObjectToolsEdit edit);
// The installed edit, else the default: never null.
ObjectToolsEdit GetObjectToolsEdit();
