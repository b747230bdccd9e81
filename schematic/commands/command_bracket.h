// The bracket around every menu command of the schematic editor, and the
// accessors of the active edit window.
#pragma once

#include <cstdint>

class CEditController;
class CEditWindow;
class CPageEditContext;
class CSchematic;

class CCommandBracket {
 public:
  CCommandBracket() = default;
  CCommandBracket(const CCommandBracket&) = delete;
  CCommandBracket& operator=(const CCommandBracket&) = delete;

  // Before a command: makes window current, begins its drawing and notes the
  // read-only state, page mark and design status; with stopPan, stops edge
  // auto-pan (when the context's auto-pan switch is on) and sends a page
  // window's controller the cancel event at (0, 0).
  void Begin(CEditWindow* window, CPageEditContext* context, int stopPan);
  // After it: refreshes the caption and the design's views when the noted
  // state changed, records commandId as the last command when remember is
  // set, and ends the drawing.
  void End(CEditWindow* window, CPageEditContext* context, int remember, int commandId);

 private:
  std::int32_t m_readOnly = 0;
  std::int32_t m_pageFlag = 0;
  std::int32_t m_designState = 0;
};

// The application's active edit window, or null.
CEditWindow* GetActiveSchView();
// The controller of the active edit window (its edit context holder); null
// when there is no active edit window or it is not a schematic page window.
CEditController* GetActiveEditHolder();
