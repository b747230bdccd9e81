// What a selection's editing commands ask of the window the selection
// lives in: its grid (snapping a drag offset), its prompt line, and the
// editing tools' own edit of an object.
// The selection is the model; the edit window is the editor's
// (CEditWindow implements this with its own members), and drevna installs
// at start-up the source of the active one, which a selection made for no
// window in particular uses.
//
// Without an installed source there is no active window:
// ActiveSelectionWindow answers null, and the selection then snaps
// nothing, prompts nothing and leaves every object to its own edit.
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
  // 1 when the editing tools edited object (the page's edit copy) by
  // their own means, else 0.
  virtual int EditObjectWithTools(CSchObject* object, CSchematic* design, CSchPage* page) = 0;
};

// Installs the source of the active window (null: none again) and answers
// the one installed before.
using ActiveSelectionWindowSource = ISelectionWindow* (*)();
ActiveSelectionWindowSource SetActiveSelectionWindowSource(ActiveSelectionWindowSource source);
// The active window by the installed source; null without a source or
// when no window is active.
ISelectionWindow* ActiveSelectionWindow();
