// The simulation message window: a small captioned child window along the
// bottom edge of its owner (the plot window) that shows the text of one
// simulation message, at most half the owner's height, scrolling both ways
// when the text does not fit, and closed through its system menu.
#pragma once

#include "platform/window/wintypes_ui.h"

class PlotFont;

// What shows a MessageTextWindow. The owner keeps one reference to it,
// creates it only when it has none and lays itself out again afterwards.
class MessageTextWindowOwner {
 public:
  virtual ~MessageTextWindowOwner() = default;
  // The window whose client area the message window lies in.
  virtual HWND OwnerWindow() const = 0;
  // The user closed the message window: the owner deletes it, clears its
  // reference, lays itself out again and redraws.
  virtual void CloseMessageTextWindow() = 0;
};

class MessageTextWindow {
 public:
  // Measures the text, lays the window out in the owner's client area,
  // creates it and shows it without activating it; null after the error
  // box when the window cannot be made. The text is not copied: it must
  // outlive the window.
  static MessageTextWindow* Create(MessageTextWindowOwner* owner, const char* text);
  ~MessageTextWindow();  // destroys the window
  MessageTextWindow(const MessageTextWindow&) = delete;
  MessageTextWindow& operator=(const MessageTextWindow&) = delete;

  // Computes the size for a client area of width x *height of the owner;
  // *height becomes the window's height.
  void Layout(int availableWidth, int* availableHeight);
  // Lays out again for the owner's new client size, resets the scroll
  // positions and ranges and moves the window; answers its size.
  void Resize(int* width, int* height);
  int GetHeight() const { return height; }
  HWND Window() const { return hwnd; }

  void OnPaint();
  void OnHScroll(int code, int pos);
  void OnVScroll(int code, int pos);
  // FALSE when the command is left to the default handling.
  bool OnSysCommand(unsigned command);

  MessageTextWindowOwner* owner = nullptr;
  const char* text = nullptr;  // lines end with a line break; a final one adds no line
  int longestLine = 0;         // characters of the longest line, line breaks not counted
  int lineCount = 0;
  int visibleColumns = 0;  // characters that fit across
  int visibleRows = 0;     // lines that fit
  int firstVisibleRow = 0;
  int firstVisibleColumn = 0;
  int charWidth = 0;   // pixels: average character width of the font
  int lineHeight = 0;  // pixels: character height plus external leading
  int vScrollWidth = 0, hScrollHeight = 0, captionHeight = 0;  // pixels, from the system
  int top = 0, width = 0, height = 0;  // pixels, in the owner's client area

 private:
  MessageTextWindow() = default;
  bool Measure();
  void SetScrollRanges();
  // One scroll message on one axis: the new first row or column.
  int Scrolled(int code, int pos, int current, int page, int limit) const;

  HWND hwnd = nullptr;
  PlotFont* font = nullptr;
};
