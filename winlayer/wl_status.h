// The status line of the window layer: a bordered child window of class
// "PROBEstat" along the bottom of the main frame, divided into panes of
// sunken static text whose widths follow their weights. Commands write
// their progress and result texts into it, the frame the help text of the
// menu item or toolbar button under the pointer; a help text never
// replaces a non-empty text that a command put there.
//
// A program has one status line: the latest one made serves the layer's
// calls (setText, setTextId) until it is destroyed. Before it exists (the
// model editor's device manager starts before its frame) the texts go to
// the one sink the program installs, under the same rules, as if to a
// status line of one pane.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "winlayer/wl_window.h"

class wlStatusLine : public wlWindow {
 public:
  using sink = std::function<void(const char* text)>;
  // Most characters of a text a pane shows (after its leading blank).
  static constexpr int kPaneTextLimit = 102;
  // A pane's text buffer: blank, text, terminating zero.
  static constexpr int kPaneBufferSize = kPaneTextLimit + 2;

  // Registers "PROBEstat" once, creates the window over the parent's
  // bottom edge (shown when visible is set) and its panes. weights: one per
  // pane, or null; a list with a weight of 0 or less counts every pane as
  // weight 1. When the window cannot be created the warning "Unable to
  // create status window" is shown and the line has no panes: every text
  // call then does nothing.
  wlStatusLine(HWND parent, int visible, int paneCount, const int* weights, int defaultPane);
  // Deletes the pen and the font and destroys the window when it is left.
  ~wlStatusLine() override;

  // The text of pane p (-1: the default pane); help 1 marks a menu or
  // toolbar help text, 0 a command text. Answers the result of setting the
  // window text; 0 when nothing was set (a help text while a command text
  // shows, an unchanged text, a pane window that is gone); the pane number
  // itself when it names no pane (a negative default pane included). A
  // text is cut to kPaneTextLimit characters.
  static int setText(const char* text, int pane, int help);
  // The same with a text of the program's string table; the help-text rule
  // is applied before the text is loaded.
  static int setTextId(UINT id, int pane, int help);
  // Where texts go while no status line exists; an empty sink drops them.
  // The rules' state starts afresh.
  static void setSink(sink to);
  // The text of the default pane now (without the leading blank).
  static std::string text();

  // Places the line along the bottom of the parent's client rectangle
  // and lays out its panes again; the frame calls it on every size change
  // while the line is visible.
  void resize(int left, int top, int right, int bottom);

  // Where pane index of paneCount sits in a line whose client is
  // clientWidth wide: the pane's weight, the sum of the weights of the
  // panes before it and of all panes; integer arithmetic, quotients cut
  // toward zero. A single pane runs from charWidth to clientWidth -
  // charWidth; several are half a character apart.
  static void paneGeometry(int weight, int weightBefore, int weightSum, int paneCount, int index,
                           int clientWidth, int charWidth, int* x, int* width);

  // Validates the window (after a pending erase) and draws nothing: the
  // class background is the light grey stock brush.
  void paint() override;
  // Destroys every pane window; 1.
  int closing() override;
  // With 5 colours or more, a pane has background 0xC0C0C0, black text and
  // the light grey stock brush; else the default colours.
  LRESULT ctlColor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Registers "PROBEstat" unless the program has it already; the program
  // ends at once (code 0) when it cannot.
  int registerClass() override;

  struct Pane {
    HWND window = nullptr;
    int weight = 1;
    int width = 0;
    int x = 0;
    char text[kPaneBufferSize] = " ";
  };

  int m_helpShown = 0;  // the last accepted text was a help text
  int m_hasText = 0;    // the last accepted text was not empty
  int m_width = 0;      // the parent's client width + 2
  int m_height = 0;     // character height + 6
  int m_visible = 0;
  int m_charWidth = 0;  // extent of "0" in the status font
  int m_charHeight = 0;
  int m_paneTop = 0;    // (height - charHeight) / 2 - 1
  int m_paneCount = 0;  // 0 when the window was not created
  int m_weightSum = 0;
  int m_defaultPane = -1;
  std::vector<Pane> m_panes;
  int m_numColors = 0;  // the screen's NUMCOLORS
  HPEN m_shadowPen = nullptr;
  HFONT m_font = nullptr;

 private:
  int putText(const char* text, int pane, int help);
  bool helpBlocked(int help) const { return m_hasText && help && !m_helpShown; }
  void layoutPanes();
};
