// The part browser holder: the program's one keeper of the part browser
// dialog (made on demand, made again when its layout setting changed), of
// the placement of a part chosen by name, and of the most recently placed
// parts, the list the ini section [Tornvik MRP LIST] keeps from one run to
// the next (PART1 the oldest). The main frame's part bar answers the view's
// Place Part command through the holder as well.
#pragma once

#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/window/wintypes_ui.h"

class CLibraryList;
class CSchematic;
class CSymbol;
class CSymbolLibrary;

// The part browser settings: partBrowserAdvanced (the dialog's advanced
// layout), partBrowserDefaultPlaceButton (which button is the default one)
// in [Tornvik], and MaxMRPListSize (the recent list's capacity) in
// [Tornvik MRP LIST].
extern CBoolSetting g_partBrowserAdvanced;
extern CStringSetting g_partBrowserDefaultPlaceButton;
extern CIntSetting g_maxMRPListSize;

// The browser dialog as the holder drives it. The program's dialog installs
// its factory (CPartBrowserDlg::Install); without a factory Show opens
// nothing.
class IPartBrowserDialog {
 public:
  virtual ~IPartBrowserDialog() = default;
  // The dialog's window (null before it is opened).
  virtual HWND GetWindow() const = 0;
  virtual bool IsAdvanced() const = 0;
  // Selects the symbol of that name of library in the dialog's lists.
  virtual void SelectSymbol(CSymbolLibrary* library, const char* name) = 0;
  // Opens the dialog modeless: false when its window cannot be made.
  virtual bool OpenModeless() = 0;
};
// Makes the dialog in a layout (advanced or basic) with the default button
// text; takeOver, when given, is the dialog of the other layout whose state
// the new one takes.
using PartBrowserDialogFactory = IPartBrowserDialog* (*)(bool advanced, const char* defaultButton,
                                                         IPartBrowserDialog* takeOver);

// The main frame's part bar: whether it shows, and the placing of the part
// named in it (the view's Place Part command without its repeat flag).
class IPartBar {
 public:
  virtual ~IPartBar() = default;
  virtual bool IsBarShown() const = 0;
  // 0, or 1 when nothing was placed.
  virtual int PlaceNamedPart() = 0;
};

class CPartBrowser {
 public:
  // Empty, then the recent list read from the ini file: PART1, PART2, ...
  // up to the capacity, ending at the first missing or empty key.
  CPartBrowser();
  // Writes the recent list back (Save) and deletes the dialog.
  ~CPartBrowser();
  CPartBrowser(const CPartBrowser&) = delete;
  CPartBrowser& operator=(const CPartBrowser&) = delete;

  // Makes name (cut to 99 characters) the most recent entry: an entry equal
  // to it in any case moves to the end with the new spelling; a full list
  // drops its oldest. 0 for no name, else 1.
  int AddRecent(const char* name);
  // The recent names, the oldest first.
  std::vector<std::string> RecentNames() const;
  int Capacity() const { return static_cast<int>(m_recent.size()); }

  // Rewrites [Tornvik MRP LIST]: the section emptied, MaxMRPListSize and
  // PART1, PART2, ... in list order.
  void Save();

  // Opens the browser dialog (made in the layout partBrowserAdvanced asks
  // for, again when that changed), with the symbol of library selected when
  // a library is given; an open dialog gets the focus in its name field.
  void Show(CSymbolLibrary* library, const char* symbolName);
  bool IsShown() const { return m_shown; }
  void SetShown(bool shown) { m_shown = shown; }
  // Inverts partBrowserAdvanced and its changed mark.
  void ToggleAdvanced();

  // Places the symbol of that name of the active schematic's libraries
  // (up its hierarchy) and adds the name to the recent list; warning 3220
  // when there is none. Nothing without an active schematic view. 1.
  int PlacePart(const char* name);
  // Opens the symbol editor on the symbol of that name of the library at
  // libraryPath (the browser's Edit Symbol).
  void EditSymbol(const char* libraryPath, const char* name);
  // Stops the active window's tool, asks before a base part symbol is
  // used, then hands the part name to the window's controller, makes the
  // symbol the page's current part, has the part hang on the cursor and
  // runs the view's Place Part command. 1.
  int StartPlacement(CSymbol* symbol, const char* name);
  // Ends the tool running in the active schematic window.
  void StopTool();
  // Whether StartPlacement is running its Place Part command.
  bool IsPlacing() const { return m_placing; }
  // 1 when list holds, in order, the symbol libraries in use now (the
  // active schematic's up its hierarchy, then the configured ones; these
  // alone without an active schematic view), else 0: the dialog reloads
  // its lists when they changed.
  int IsLibraryListCurrent(const CLibraryList& list);
  // Appends the symbol libraries in use now, in search order (as above).
  void BuildLibrarySet(CLibraryList* out);
  // Whether a part may be placed now: a schematic window is active and no
  // placing is being started.
  bool CanPlace() const;

  // The libraries changed since the dialog last looked (the dialog clears it).
  int refresh = 1;

  // The dialog's maker (see IPartBrowserDialog); null: none yet.
  static void SetDialogFactory(PartBrowserDialogFactory factory);
  // The main frame's part bar; null: none (the Place Part command is then
  // off). Not owned.
  static void SetPartBar(IPartBar* bar);
  static IPartBar* GetPartBar();

 private:
  std::vector<std::string> m_recent;  // capacity slots, used ones from slot 0, slot 0 the oldest
  IPartBrowserDialog* m_dialog = nullptr;
  // The dialog of the other form replaced last: it may be the one whose
  // closing asked for the new form, so it goes at the next change.
  IPartBrowserDialog* m_retired = nullptr;
  bool m_shown = false;
  bool m_placing = false;  // StartPlacement is running its Place Part command
};

// The symbol libraries design sees, in search order: its own up its
// hierarchy, then the configured ones (these alone without a design).
void CollectLibrariesInUse(CSchematic* design, CLibraryList* out);

// The program's holder, made at start-up and deleted at exit; null before
// and after (and in programs that have none).
CPartBrowser* GetPartBrowser();
void SetPartBrowser(CPartBrowser* browser);
