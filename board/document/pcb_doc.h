// The board document of the window's document architecture: a thin shell
// that owns one design (the board's database) and forwards everything of
// substance to it. The board file is not read or written through the
// document's archive (its serialisation is empty): the first view's load
// command reads it and the save command writes it, both through the design.
#pragma once

#include <string>

#include "platform/framework/document.h"
#include "platform/gdi/gditypes.h"
#include "platform/window/wintypes_ui.h"

class PCBDesign;

// What the document asks of each of its views before it closes; the board
// view implements it. A view that does not is taken as agreeing.
class PCBDocumentView {
 public:
  PCBDocumentView() = default;
  virtual ~PCBDocumentView() = default;
  PCBDocumentView(const PCBDocumentView&) = delete;
  PCBDocumentView& operator=(const PCBDocumentView&) = delete;

  // Ends the view's running tool and asks the design's save question: 1
  // when the window may close, 0 when the user cancelled or the save
  // failed (the document then stays open).
  virtual int QueryClose() = 0;
};

// The main window's three tool-bar lists as the document sees them: they
// show the layers, styles and grids of the active document, so a document
// that closes empties them. The main window implements and installs it.
class PCBToolbarLists {
 public:
  PCBToolbarLists() = default;
  virtual ~PCBToolbarLists() = default;
  PCBToolbarLists(const PCBToolbarLists&) = delete;
  PCBToolbarLists& operator=(const PCBToolbarLists&) = delete;

  virtual void EmptyLists() = 0;
  // The ComboBar's button that carries Draw Pin (32859) gets Draw Via
  // (32835): a board window became active; UsePinButton the other way
  // round, for a footprint window. Nothing when there is no such button.
  virtual void UseViaButton() = 0;
  virtual void UsePinButton() = 0;
};

// Installs the main window's lists (not owned; null: none) and answers the
// ones installed before (null for none).
PCBToolbarLists* SetToolbarLists(PCBToolbarLists* lists);
// The installed lists, null when there is no main window.
PCBToolbarLists* GetToolbarLists();

// The main window's three tool-bar lists, as the document's forwarders
// number them.
enum PCBToolbarList : int {
  PCB_TOOLBAR_STYLES = 0,  // the style mode's styles (or via pad stacks)
  PCB_TOOLBAR_LAYERS = 1,  // the layers or layer pairs
  PCB_TOOLBAR_GRIDS = 2,   // the snap grids
};

class PCBDoc : public CDocument {
  DECLARE_DYNCREATE(PCBDoc)
 public:
  PCBDoc() = default;
  // Deletes the design with everything it owns.
  ~PCBDoc() override;
  PCBDoc(const PCBDoc&) = delete;
  PCBDoc& operator=(const PCBDoc&) = delete;

  // Nothing: the board file is read and written through the design.
  void Serialize(CArchive& ar) override;
  // Only a file of the template's own extension (case aside) enters the
  // recent-file list. A null or empty path empties the document's path and
  // changes nothing else.
  void SetPathName(const char* path, BOOL addToMRU = TRUE) override;
  // The class library's step, then a design named after the document's
  // title (the template's default name), which is new until it is saved
  // under a name of its own. The document is modified from then on. FALSE
  // when the design cannot be made ("Out of memory" is shown).
  BOOL OnNewDocument() override;
  // The class library's open step, then a design of the path's name; the
  // document is modified from then on. FALSE when the file cannot be
  // opened (the class library said why) or the design cannot be made
  // ("Out of memory" is shown).
  BOOL OnOpenDocument(const char* path) override;
  // Empties the main window's tool-bar lists, then closes.
  void OnCloseDocument() override;
  // Asks each view in turn whether it may close: FALSE at the first that
  // will not, TRUE when all agree.
  BOOL SaveModified() override;

  // The design (owned); null only when it could not be made.
  PCBDesign* GetDesign() const { return m_design; }

  // Fills box, the control of list, from the design's settings; the chosen
  // text of list becomes current there (a style of the style mode, a layer
  // or pair, a grid spacing as typed). Nothing without a design.
  void FillList(PCBToolbarList list, HWND box);
  void ListSelectionMade(PCBToolbarList list, const char* text);
  // The layer's colour (red in the low byte) into *colour: TRUE, or FALSE
  // when no layer has the name (or there is no design).
  BOOL GetLayerColor(const char* name, COLORREF* colour);
  // The program was activated: the design is marked for the netlist check.
  void OnActivateApp();
  // The window titles for a design of fileName (the file name of its
  // path): this document's title becomes the file name and the main
  // window's text, answered, is string 128.
  virtual std::string SetDesignTitle(const std::string& fileName);

 protected:
  // A design of the board at path in board mode, with its link to the
  // message viewer (the suite ini file, the schematic editor's help file
  // and the path) when the program is registered with the hub; null when
  // it cannot be made. The footprint editor's document makes its own kind.
  virtual PCBDesign* CreateDesign(const char* path, bool named);
  // The layer table CreateDesign gives the design: 0 a board's, 1 a
  // footprint library's.
  virtual int DesignLayerMode() const { return 0; }

  DECLARE_MESSAGE_MAP()

 private:
  BOOL TakeDesign(const char* path, bool named);

  PCBDesign* m_design = nullptr;
};
