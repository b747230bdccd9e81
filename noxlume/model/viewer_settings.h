// The message viewer's settings: section "Noxlume" of the profile file
// (the suite ini file "KSTV.INI" unless the command line names another).
// Read once at start, written at the end; the view, the frames and the
// document read and change the one process-wide record (ViewerSettings()).
#pragma once

#include <string>

class CViewerSettings {
 public:
  // The section every key lives in.
  static constexpr char kSection[] = "Noxlume";

  // Main window position and size, in pixels.
  int left = 50;
  int top = 50;
  int width = 450;
  int height = 350;
  int toolbar = 1;     // toolbar shown
  int statusbar = 1;   // status bar shown
  int senderclr = 1;   // programs may empty a window with MW_CLEAR
  int timestamps = 1;  // the Time column is shown
  // The list's four column widths in pixels (Severity, Origin, Time, Text).
  int colwidth[4] = {100, 90, 80, 1500};
  // The list font, as a logical font takes it.
  int fontsize = -13;  // height
  int fontwidth = 0;
  int fontweight = 400;
  int fontitalic = 0;
  std::string fontname = "MS Sans Serif";
  int autosave = 1;   // save every open window's messages at the end
  int autoclose = 1;  // close a window whose last program ended its design;
                      // end the viewer on MW_EXIT when none is left

  // The profile file the keys are read from and written to ("KSTV.INI":
  // a bare name lives in the Windows directory).
  std::string profile = "KSTV.INI";

  // Puts every value back to its default (the profile name stays).
  void Reset();
  // autosave and autoclose (read first at start-up).
  void ReadSaveAndClose();
  // Every other key: window, bars, senderclr, timestamps, columns, font.
  void ReadDisplayAndFont();
  // left, top, width, height.
  void WriteWindowPlacement() const;
  // What the end of the program writes, in its order: toolbar, statusbar,
  // senderclr, timestamps, col0width..col3width, fontsize, fontwidth,
  // fontweight, fontitalic, fontname. False when a write failed.
  bool WriteAtEnd() const;
  // LastFile: the path of a document saved with Save or Save As.
  void WriteLastFile(const char* path) const;
};

// The program's one settings record.
CViewerSettings& ViewerSettings();
