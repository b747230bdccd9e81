// What a board or footprint document answers its design when the design
// asks the user whether to save: whether the view holds edits not yet in
// the design, the save commands, and the question box. The documents and
// their windows implement it; without one, the save commands answer that
// no board window is there, and the question goes to the suite's box.
#pragma once

class PCBDesign;

class PCBDocumentLink {
 public:
  virtual ~PCBDocumentLink() = default;

  // 1 when the document's view holds edit steps made since the design was
  // last read or saved (its canvas can undo them).
  virtual int ViewHasUnsavedEdits();
  // The document's save command and its padstack save command: 0 when
  // they ran (whether the user then saved is the design's to tell).
  virtual int RunSave();
  virtual int RunPadstackSave();
  // Loads the padstack library into design (the autorouter's search for
  // its via padstack): 0 when it ran.
  virtual int LoadPadstackLibrary(PCBDesign* design);
  // A question box with Yes, No and Cancel: the text under the caption of
  // string captionId. MSGBOX_YES, MSGBOX_NO or MSGBOX_CANCEL.
  virtual int Ask(const char* text, unsigned captionId);
  // A question box with Yes and No: MSGBOX_YES or MSGBOX_NO.
  virtual int AskYesNo(const char* text, unsigned captionId);
  // A question box with OK and Cancel under caption: MSGBOX_OK when OK.
  virtual int AskOkCancel(const char* text, const char* caption);
  // 1 while the document's view is in the middle of something (a tool,
  // the selection tool too, is on its stack), so no comparison may start.
  virtual int IsViewBusy();
  // The comparison modes the model asks for (the Compare to Netlist
  // command's: 0 interactive, 1 the design's automatic check).
  enum CompareMode : int { kCompareInteractive = 0, kCompareAutomatic = 1 };
  // Has the document's view compare the board with the netlist at path (its
  // Compare to Netlist command in mode; an empty path: the command asks):
  // 0 when the request went to the view.
  virtual int RunNetlistCompare(int mode, const char* path);
};
