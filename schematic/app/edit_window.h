// A schematic edit window, its edit context holder and the page editing
// context that links what a command works on.
//
// Only what the drawable objects call is declared here so far; the
// application shell defines it.
#pragma once

#include "common/wnd_handler.h"

class COutputDevice;
struct CSchPoint;
class CSchematic;
class CSchPage;

// Editing state of a schematic page window (present in mode 0).
class CEditContextHolder {
 public:
  CEditContextHolder();
  virtual ~CEditContextHolder();
  CEditContextHolder(const CEditContextHolder&) = delete;
  CEditContextHolder& operator=(const CEditContextHolder&) = delete;

  // An editing notice with a code and a page point; code 2 says a command
  // begins.
  virtual void Notify(int code, int x, int y);
  // Shows again what depends on the document's state (read-only, page and
  // design marks).
  virtual void Refresh();
};

// What a command of a page window works on.
class CPageEditContext {
 public:
  CPageEditContext();
  virtual ~CPageEditContext();
  CPageEditContext(const CPageEditContext&) = delete;
  CPageEditContext& operator=(const CPageEditContext&) = delete;

  // Whether a command starting now may stop edge auto-pan.
  virtual bool AllowsPanStop();

  CSchematic* shownSchematic = nullptr;
  CSchematic* secondSchematic = nullptr;
  CSchPage* currentPage = nullptr;
  int lastCommand = 0;
};

// Window modes.
constexpr int kEditWindowSchematicPage = 0;

class CEditWindow : public CWndHandler {
 public:
  CEditWindow(HWND window, int mode, CEditContextHolder* holder, COutputDevice* device);
  ~CEditWindow() override;

  int GetMode() const;
  // The edit context holder; null unless the mode is 0.
  CEditContextHolder* GetEditHolder() const;
  COutputDevice* GetOutputDevice() const;

  // Makes window the current edit window; answers the one before.
  static CEditWindow* MakeCurrent(CEditWindow* window);
  // The current edit window; null when none.
  static CEditWindow* GetCurrent();
  // Tells the window's output device that drawing begins / ends.
  void BeginDrawing();
  void EndDrawing();
  // Whether the window shows placed symbols as their bounding boxes only
  // (the light drawing used while much is on the move).
  bool DrawsOutlinesOnly() const;
  // Whether the window's page asks for snapping.
  bool SnapsToGrid() const;
  // Move point to the nearest grid (text grid) point while snapping is on;
  // with a reference point only the coordinate that moved more is snapped.
  void SnapToGrid(CSchPoint* point, const CSchPoint* reference) const;
  void SnapToTextGrid(CSchPoint* point, const CSchPoint* reference) const;
  // Shows the text of a string id in the status bar.
  void ShowStatusText(int stringId);

  // Scrolls by the codes (2 one coarse step left or up, 3 right or down, -1
  // none); while edge auto-pan steps for a pointer outside the window the
  // pointer stays over the same page point.
  void ScrollRequest(int horizontalCode, int horizontalPosition, int verticalCode, int verticalPosition) override;

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};
