// The main frame's status bar of the board editor and the small object
// through which a window's core and its tools write into it.
//
// Pane 0 shows the cursor coordinates, pane 1 the prompt line (shared with
// the class library's menu help and idle text), pane 2 a third text. While
// a tool shows a prompt the library's texts are kept out of pane 1: the
// frame-texts flag is cleared by every prompt and set again when the
// prompt is cleared.
#pragma once

#include <string>

#include "platform/framework/control_bars.h"

class CFrameWnd;
class CIntSetting;

// The ini settings of the coordinate pane and the third pane.
extern CIntSetting g_statusXYDigits;    // StatusXYDigits: least digits of a whole part (4)
extern CIntSetting g_statusXYFraction;  // StatusXYFraction: digits of a fraction (2)
extern CIntSetting g_statusXYWidth;     // StatusXYWidth: pane 0's width in pixels (150)
extern CIntSetting g_statusCmdWidth;    // StatusCmdWidth: pane 2's width in pixels (150)

// The text of the point (x, y), in the display unit, with digits whole
// digits at least and fraction digits after the point: " 0012.25, -0000.50"
// for (12.25, -0.5) with 4 and 2. A sum above 7 makes both 3.
std::string FormatStatusXY(double x, double y, int digits, int fraction);

class PCBStatusBarCtrl : public CStatusBar {
 public:
  PCBStatusBarCtrl() = default;
  // A bar that goes lets the program make another.
  ~PCBStatusBarCtrl() override;

  // Makes the bar in parent with its three panes, 100 pixels each, the
  // middle one stretching. The program has one such bar: while one has
  // its panes, every other call fails.
  BOOL CreatePanes(CWnd* parent);

  void SetXYText(const char* text);
  // Pane 1's text, painted at once.
  void SetPromptText(const char* text);
  void SetAuxText(const char* text);
  void SetXYWidth(int width);
  void SetAuxWidth(int width);
  void SetFrameTexts(int on) { frameTexts = on != 0 ? 1 : 0; }
  int GetFrameTexts() const { return frameTexts; }

  // The library's texts reach pane 1 only while the flag is set.
  int frameTexts = 1;
  // Set by the first writer made for the bar, which set the pane widths.
  int writerMade = 0;

  DECLARE_MESSAGE_MAP()

 private:
  LRESULT OnSetTextMessage(WPARAM, LPARAM text);
};

class PCBStatusBar {
 public:
  // Writes into mainFrame's status bar (null: every write does nothing).
  // The first one made for the program's bar sets the pane widths from
  // the ini settings and resets the panes.
  explicit PCBStatusBar(CFrameWnd* mainFrame);
  PCBStatusBar(const PCBStatusBar&) = delete;
  PCBStatusBar& operator=(const PCBStatusBar&) = delete;

  // The prompt (null: empty), painted at once; the library's texts are
  // kept out until ClearText. 0 without a frame, else 1.
  int SetText(const char* text);
  void SetTextId(unsigned stringId);
  // Empties the prompt and lets the library's texts in again.
  void ClearText();
  // The prompt as it stands and whether the library's texts are let in,
  // so a passing message (the auto-save's) can put them back.
  struct Saved {
    std::string text;
    int frameTexts = 1;
  };
  Saved Save() const;
  void Restore(const Saved& saved);
  void SetAuxText(const char* text);
  // The point in the display unit, formatted by the ini settings.
  void ShowXY(double x, double y);
  // Empty prompt, (0, 0), empty third text, the library's texts let in.
  void Reset();

  CFrameWnd* GetFrame() const { return m_frame; }

 private:
  // The frame's status bar, null when there is none.
  PCBStatusBarCtrl* Bar() const;
  CFrameWnd* m_frame;
};
