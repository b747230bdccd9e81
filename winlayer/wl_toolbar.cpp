// The toolbar window "KSTVTBAR" and the wlToolbar object over it.
#include "winlayer/wl_toolbar.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/appenv.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/resources/resgdi.h"
#include "platform/resources/resources.h"
#include "platform/window/cursor.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "winlayer/wl_menu.h"

namespace {

constexpr int kImageSize = 24;
// The advance is one less than the width, so neighbouring buttons share a frame column: with the
// row starting at 6, the first button covers 6 to 37 and the second starts at 37.
constexpr int kButtonWidth = 32, kButtonHeight = 30, kButtonAdvance = 31;
constexpr int kRowLeft = 6, kRowTop = 2, kRowBottom = 32;
constexpr int kToolbarHeight = 34;
constexpr int kDefaultSeparator = 8;
// PSDPxax: where the mask is black the brush, elsewhere the screen.
constexpr DWORD kRopBrushWhereBlack = 0x00B8074A;
// DSPDxax: where the mask is white the brush, elsewhere the screen.
constexpr DWORD kRopBrushWhereWhite = 0x00E20746;

// One bitmap strip of a toolbar. Image indices run on through the entries in order, so an entry's
// first index is the sum of the counts before it, and changing a count moves every later image.
struct ImageEntry {
  int count;
  HINSTANCE instance;  // null: bitmap is a ready bitmap given by the program
  UINT id;
  HBITMAP bitmap;
};

// What one toolbar window keeps, reached from its extra word.
struct Block {
  // The block is created in OnCreate and deleted in OnDestroy; the window's extra word and
  // Shared::blocks both point to it in between.
  HWND window = nullptr;
  HWND owner = nullptr;
  int held = -1;  // index of the button the mouse holds down
  std::vector<ImageEntry> images;
  std::vector<wlToolButton> buttons;
};

// What every toolbar window of the program shares.
struct Shared {
  // Toolbar windows that hold the drawing resources. The brush has its own count because OnCreate
  // takes it first and must be able to give it back when the other resources cannot be made.
  int users = 0;
  HDC imageDc = nullptr;
  HGDIOBJ imageDcBitmap = nullptr;  // the image context's own bitmap
  HDC maskDc = nullptr;
  HBITMAP mask = nullptr;
  HGDIOBJ maskDcBitmap = nullptr;
  HFONT font = nullptr;
  HBRUSH dither = nullptr;
  int ditherUsers = 0;
  COLORREF face = 0, shadow = 0, highlight = 0, frame = 0;
  bool coloursSeen = false;
  // Which block and entry imageDc currently holds, so that SelectImage can skip a repeated
  // selection. Null and -1 stand for the context's own bitmap, and both must be reset whenever
  // that bitmap is put back.
  const Block* selectedBlock = nullptr;
  int selectedEntry = -1;
  // The procedures the controls had before they were subclassed, one per kind of control and saved
  // from the first of its kind.
  WNDPROC comboProc = nullptr, editProc = nullptr, comboEditProc = nullptr;
  int comboHeight = 0;
  HWND notifyOwner = nullptr;  // receives pointer and key notifications
  std::vector<Block*> blocks;   // every live toolbar window
};

Shared& S() {
  static Shared s;
  return s;
}

// Null until OnCreate has stored the block and again after OnDestroy, so callers must check it.
Block* BlockOf(HWND hwnd) { return reinterpret_cast<Block*>(GetWindowLongPtr(hwnd, 0)); }

bool IsControl(const wlToolButton& b) { return (b.style & wlToolStyle::kControl) != 0; }
bool IsSeparator(const wlToolButton& b) { return (b.style & wlToolStyle::kSeparator) != 0; }
// Valid only after MakeControl, which replaces the style bits in data with the id of the window it
// made.
HWND ControlWindow(const wlToolButton& b) { return HwndFromId(b.data); }

// For separators and controls the bitmap field is not an image index but the width in pixels.
int Advance(const wlToolButton& b) { return IsSeparator(b) || IsControl(b) ? b.bitmap : kButtonAdvance; }

// The x of every record (-1 when hidden), from the row's left edge.
std::vector<int> Layout(const Block& bl) {
  // Hidden records take no room: with buttons A, B and C and B hidden, the result is 6, -1, 37.
  // Positions are worked out anew on each call, so no stored coordinates can go stale when a
  // record changes.
  std::vector<int> xs(bl.buttons.size(), -1);
  int x = kRowLeft;
  for (std::size_t i = 0; i < bl.buttons.size(); ++i) {
    if (bl.buttons[i].state & wlToolState::kHidden) continue;
    xs[i] = x;
    x += Advance(bl.buttons[i]);
  }
  return xs;
}

// The index must name a record that is not hidden, since a hidden one has x = -1; RepaintButton
// checks this before calling.
RECT ButtonRect(const Block& bl, int index) {
  const int x = Layout(bl)[static_cast<std::size_t>(index)];
  const wlToolButton& b = bl.buttons[static_cast<std::size_t>(index)];
  const int right = IsSeparator(b) ? x + b.bitmap : x + kButtonWidth;
  return RECT{x, kRowTop, right, kRowBottom};
}

// Finds the record under a point in client coordinates. A result of 0 or more is an index; every
// miss is negative. A separator at index 2 gives ~2 = -3, a point right of the last record gives
// ~size, and a point outside the row gives -1. With buttonsOnly a control counts as a miss too, so
// the mouse cannot hold it down.
int HitTest(const Block& bl, int x, int y, bool buttonsOnly) {
  if (x - kRowLeft < 0 || y < kRowTop || y >= kRowBottom) return -1;
  int at = kRowLeft;
  int i = 0;
  for (; i < static_cast<int>(bl.buttons.size()); ++i) {
    const wlToolButton& b = bl.buttons[static_cast<std::size_t>(i)];
    if (b.state & wlToolState::kHidden) continue;
    // Steps by the advance rather than the drawn width, so the frame column two buttons share
    // belongs to the right one: x = 36 hits the first button, x = 37 the second.
    const int next = at + Advance(b);
    if (x >= at && x < next) {
      if (IsSeparator(b)) return ~i;
      if (IsControl(b)) return buttonsOnly ? -1 : i;
      return i;
    }
    at = next;
  }
  return ~i;
}

// Takes the first record with the command, whatever its kind, so a command used twice in one
// toolbar is reached only at its first place.
int FindCommand(const Block& bl, WPARAM command) {
  for (std::size_t i = 0; i < bl.buttons.size(); ++i)
    if (static_cast<WPARAM>(static_cast<std::uint32_t>(bl.buttons[i].command)) == command)
      return static_cast<int>(i);
  return -1;
}

void RepaintButton(HWND hwnd, const Block& bl, int index) {
  if (bl.buttons[static_cast<std::size_t>(index)].state & wlToolState::kHidden) return;
  RECT r = ButtonRect(bl, index);
  InvalidateRect(hwnd, &r, TRUE);
}

// --- shared resources -----------------------------------------------------------

HBRUSH MakeDitherBrush() {
  // An 8 x 8 one-bit pattern: colour 0 button face, colour 1 button
  // highlight, alternating pixel by pixel.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
    // Each row of a one-bit bitmap is padded to four bytes, hence a DWORD for eight pixels; the
    // pattern sits in the first byte.
    DWORD rows[8];
  } dib{};
  dib.h.biSize = sizeof(BITMAPINFOHEADER);
  dib.h.biWidth = 8;
  // A negative height makes the first row the top one.
  dib.h.biHeight = -8;
  dib.h.biPlanes = 1;
  dib.h.biBitCount = 1;
  const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // RGBQUAD holds blue first, the reverse of the order in RGB.
  dib.colours[0] = RGBQUAD{GetBValue(face), GetGValue(face), GetRValue(face), 0};
  dib.colours[1] = RGBQUAD{GetBValue(light), GetGValue(light), GetRValue(light), 0};
  // 0x55 is 01010101 and 0xAA is 10101010, so each row is the one above shifted by a pixel, which
  // gives the checkerboard.
  for (int y = 0; y < 8; ++y) dib.rows[y] = (y % 2 == 0) ? 0x55 : 0xAA;
  return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

void ReadColours(COLORREF* face, COLORREF* shadow, COLORREF* light, COLORREF* frame) {
  *face = GetSysColor(COLOR_BTNFACE);
  *shadow = GetSysColor(COLOR_BTNSHADOW);
  *light = GetSysColor(COLOR_BTNHIGHLIGHT);
  *frame = GetSysColor(COLOR_WINDOWFRAME);
}

// Frees the contexts, mask and font, then nulls each handle so that MakeDrawingResources can build
// them again for a later toolbar. OnCreate and OnDestroy call it only when no toolbar window
// counts as a user.
void ReleaseDrawingResources() {
  Shared& s = S();
  if (s.maskDc) {
    // A bitmap cannot be deleted while it is selected into a context, so the context's first
    // bitmap goes back before the mask is deleted.
    SelectObject(s.maskDc, s.maskDcBitmap);
    DeleteDC(s.maskDc);
  }
  if (s.mask) DeleteObject(s.mask);
  if (s.imageDc) {
    if (s.imageDcBitmap) SelectObject(s.imageDc, s.imageDcBitmap);
    DeleteDC(s.imageDc);
  }
  if (s.font) DeleteObject(s.font);
  s.maskDc = s.imageDc = nullptr;
  s.maskDcBitmap = s.imageDcBitmap = nullptr;
  s.mask = nullptr;
  s.font = nullptr;
  s.selectedBlock = nullptr;
  s.selectedEntry = -1;
}

// Makes only what is still missing, so every new toolbar can call it. After a failure, whatever
// was made stays in Shared for the caller to release.
bool MakeDrawingResources() {
  Shared& s = S();
  if (!s.imageDc) s.imageDc = CreateCompatibleDC(nullptr);
  if (!s.maskDc) s.maskDc = CreateCompatibleDC(nullptr);
  if (!s.mask) s.mask = CreateBitmap(kButtonWidth, kButtonHeight, 1, 1, nullptr);
  if (!s.font) {
    HDC screen = GetDC(nullptr);
    // Ten points as a character height: at 96 pixels per inch, -10 * 96 / 72 is cut to -13.
    const int height = -10 * GetDeviceCaps(screen, LOGPIXELSY) / 72;
    ReleaseDC(nullptr, screen);
    s.font = CreateFont(height, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                        "MS Sans Serif");
  }
  if (!s.imageDc || !s.maskDc || !s.mask || !s.font) return false;
  if (!s.maskDcBitmap) s.maskDcBitmap = SelectObject(s.maskDc, s.mask);
  if (!s.imageDcBitmap) {
    // The context's own bitmap, put back whenever a paint ends.
    HBITMAP probe = CreateBitmap(1, 1, 1, 1, nullptr);
    // SelectObject hands back the bitmap it replaces, and selecting a throwaway bitmap is how the
    // context's own one is learned. The throwaway must be out of the context again before it is
    // deleted.
    s.imageDcBitmap = SelectObject(s.imageDc, probe);
    SelectObject(s.imageDc, s.imageDcBitmap);
    DeleteObject(probe);
  }
  return true;
}

// Drops the bitmaps loaded from a module; SelectImage loads them again when they are next needed.
// A ready bitmap, whose instance is null, belongs to the program and is left alone.
void DeleteLoadedBitmaps(Block& bl) {
  for (ImageEntry& e : bl.images) {
    if (e.instance && e.bitmap) {
      // The image context may hold one of these bitmaps, and a selected bitmap cannot be deleted.
      if (S().selectedBlock == &bl) {
        SelectObject(S().imageDc, S().imageDcBitmap);
        S().selectedBlock = nullptr;
        S().selectedEntry = -1;
      }
      DeleteObject(e.bitmap);
      e.bitmap = nullptr;
    }
  }
}

// --- images ---------------------------------------------------------------------

// The bitmap resource, its six stock colours replaced by the system's
// colours when map is non-zero.
HBITMAP LoadToolBitmap(HINSTANCE instance, UINT id, int map) {
  ImagePixels image;
  if (!LoadImagePixels(instance, ImageKind::Bitmap, MAKEINTRESOURCE(id), &image)) return nullptr;
  if (map) {
    struct Pair {
      std::uint32_t from;
      int to;
    };
    const Pair pairs[] = {{0x000000, COLOR_BTNTEXT},   {0x808080, COLOR_BTNSHADOW},
                          {0xC0C0C0, COLOR_BTNFACE},   {0xFFFFFF, COLOR_BTNHIGHLIGHT},
                          {0x800080, COLOR_HIGHLIGHT}, {0xFF00FF, COLOR_WINDOW}};
    std::uint32_t to[6];
    for (int k = 0; k < 6; ++k) {
      const COLORREF c = GetSysColor(pairs[k].to);
      // A COLORREF has red in its low byte while the pixels have blue there, so the components
      // change places: system colour RGB(1, 2, 3) becomes 0x010203.
      to[k] = (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
              GetBValue(c);
    }
    for (std::uint32_t& p : image.pixels) {
      for (int k = 0; k < 6; ++k) {
        if ((p & 0xFFFFFFu) == pairs[k].from) {
          p = (p & 0xFF000000u) | to[k];
          // Stops at the first match; otherwise a replaced pixel could equal a later source colour
          // and be changed a second time.
          break;
        }
      }
    }
  }
  return CreateBitmapFromPixels(image, RGB(255, 255, 255));
}

// Puts the bitmap holding image index into the image context, its window
// origin set so that image n is at x = n * 24.
bool SelectImage(Block& bl, int index) {
  Shared& s = S();
  int first = 0;
  int entry = 0;
  for (; entry < static_cast<int>(bl.images.size()); ++entry) {
    // Walks the entries until index falls inside one. With counts 10 and 5, index 12 passes the
    // first entry, leaving first = 10 and entry = 1; index 15 runs off the end and fails.
    if (index < first + bl.images[static_cast<std::size_t>(entry)].count) break;
    first += bl.images[static_cast<std::size_t>(entry)].count;
  }
  if (index < 0 || entry == static_cast<int>(bl.images.size())) return false;
  if (s.selectedBlock == &bl && s.selectedEntry == entry) return true;
  ImageEntry& e = bl.images[static_cast<std::size_t>(entry)];
  // A kept bitmap that can no longer be selected is treated like a missing one: it is deleted if
  // it was loaded here, then loaded again once.
  if (!e.bitmap || !SelectObject(s.imageDc, e.bitmap)) {
    if (e.bitmap && e.instance) DeleteObject(e.bitmap);
    e.bitmap = e.instance ? LoadToolBitmap(e.instance, e.id, index) : nullptr;
    if (!e.bitmap || !SelectObject(s.imageDc, e.bitmap)) return false;
  }
  s.selectedBlock = &bl;
  s.selectedEntry = entry;
  // The origin moves the strip to its place among all images: a strip whose first image is number
  // 10 gets origin 240, so a caller reads image 12 at x = 288 without knowing which strip holds
  // it.
  SetWindowOrgEx(s.imageDc, first * kImageSize, 0, nullptr);
  return true;
}

// Registers a strip of images and returns the index of its first one, or -1 without memory. The
// bitmap itself is loaded by SelectImage at its first use.
int AddImages(Block& bl, int count, HINSTANCE instance, UINT id) {
  int first = 0;
  for (std::size_t i = 0; i < bl.images.size(); ++i) {
    ImageEntry& e = bl.images[i];
    if (e.instance == instance && e.id == id) {
      if (e.count >= count) return first;
      // Only the last strip may grow in place, since growing an earlier one would shift the
      // indices buttons already use. With strips A of 10 and B of 5, asking for 8 images of A
      // gives 0, while asking for 12 adds a new strip that starts at 15.
      if (i + 1 == bl.images.size()) {
        e.count = count;
        return first;
      }
    }
    first += e.count;
  }
  try {
    bl.images.push_back(ImageEntry{count, instance, id, nullptr});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return first;
}

// --- controls -------------------------------------------------------------------

LRESULT ComboProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboEditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);

// The commands of the records whose control is window, in every toolbar.
std::vector<int> CommandsOfControl(HWND window) {
  std::vector<int> out;
  for (const Block* bl : S().blocks)
    for (const wlToolButton& b : bl->buttons)
      if (IsControl(b) && ControlWindow(b) == window) out.push_back(b.command);
  return out;
}

// Tells the owner which command the pointer is over, using only the first record that has this
// control.
void SendMenuSelectFor(HWND control) {
  std::vector<int> cmds = CommandsOfControl(control);
  if (!cmds.empty() && S().notifyOwner)
    SendMessage(S().notifyOwner, WM_MENUSELECT, static_cast<WPARAM>(static_cast<std::uint32_t>(cmds.front())), 0);
}

// Sends a key notification as a WM_COMMAND, with the note code in the high word and the field's
// window in lParam, once for each record that has the control.
void NotifyKey(HWND control, HWND field, WORD code) {
  for (int cmd : CommandsOfControl(control))
    if (S().notifyOwner)
      SendMessage(S().notifyOwner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(cmd), code),
                  static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(field)));
}

// The keys of a field: Return swallowed as it goes down, told when it comes
// up; Escape told and passed on. control is the record's window.
LRESULT FieldKeys(WNDPROC previous, HWND hwnd, HWND control, UINT msg, WPARAM w, LPARAM l, WORD returnCode,
                  WORD escapeCode) {
  // Both the key message and the character it produces are kept from the field, so Return never
  // reaches its own handling; the owner hears of it from the key-up below.
  if ((msg == WM_KEYDOWN || msg == WM_CHAR) && w == VK_RETURN) return 1;
  if ((msg == WM_KEYDOWN || msg == WM_CHAR) && w == VK_ESCAPE) NotifyKey(control, hwnd, escapeCode);
  if (msg == WM_KEYUP && w == VK_RETURN) {
    NotifyKey(control, hwnd, returnCode);
    return 0;
  }
  if (msg == WM_MOUSEMOVE) SendMenuSelectFor(control);
  return previous ? CallWindowProc(previous, hwnd, msg, w, l) : DefWindowProc(hwnd, msg, w, l);
}

LRESULT ComboProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_MOUSEMOVE) SendMenuSelectFor(hwnd);
  WNDPROC previous = S().comboProc;
  return previous ? CallWindowProc(previous, hwnd, msg, w, l) : DefWindowProc(hwnd, msg, w, l);
}

LRESULT ComboEditProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // The keys go to the combo box's inner field, but the toolbar record names the combo box, so its
  // parent is passed as the control.
  return FieldKeys(S().comboEditProc, hwnd, GetParent(hwnd), msg, w, l, wlToolNote::kComboReturn,
                   wlToolNote::kComboEscape);
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // A plain edit field is itself the window the record names, so it is passed twice.
  return FieldKeys(S().editProc, hwnd, hwnd, msg, w, l, wlToolNote::kEditReturn, wlToolNote::kEditEscape);
}

WNDPROC Subclass(HWND window, WNDPROC proc) {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(proc)));
}

// Learns the height of a closed combo box by making one with the toolbar font and measuring it, so
// that edit and static fields line up with combo boxes. The result is kept for the process; if the
// probe fails it stays 0 and the next call tries again.
int MeasuredComboHeight(HWND owner) {
  Shared& s = S();
  if (s.comboHeight == 0) {
    HWND probe = CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 1, 1, owner, nullptr,
                                nullptr, nullptr);
    if (probe) {
      SendMessage(probe, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
      RECT r{};
      GetWindowRect(probe, &r);
      s.comboHeight = r.bottom - r.top;
      DestroyWindow(probe);
    }
  }
  return s.comboHeight;
}

void MakeControl(HWND toolbar, Block& bl, wlToolButton& b) {
  // The control classes may not be registered yet: a toolbar made before
  // any dialog, list or status line would get no fields.
  InitStandardControls();
  Shared& s = S();
  const char* cls = nullptr;
  DWORD style = b.data | WS_CHILD | WS_VISIBLE;
  int height = 0;
  if (b.style & wlToolStyle::kComboBox) {
    cls = "ComboBox";
    style |= WS_VSCROLL;
    // Without a combo box kind in the low two bits of the style, the plain drop-down list is
    // taken.
    if ((b.data & 3) == 0) style |= CBS_DROPDOWNLIST;
    // A combo box's height includes its dropped list, so this is more than the closed field takes
    // up in the row.
    height = 100;
  } else if (b.style & wlToolStyle::kEdit) {
    cls = "Edit";
    style |= WS_BORDER | ES_AUTOHSCROLL;
    height = MeasuredComboHeight(bl.owner);
  } else if (b.style & wlToolStyle::kScrollBar) {
    cls = "ScrollBar";
    style |= SBS_VERT | SBS_LEFTALIGN;
    height = 30;
  } else {
    cls = "Static";
    height = MeasuredComboHeight(bl.owner);
  }
  // Made to the left of the visible area, from -width to 0; Paint moves the control to its place
  // in the row when it finds it elsewhere.
  HWND c = CreateWindowEx(0, cls, "", style, -b.bitmap, 0, b.bitmap, height, bl.owner,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(b.command)), nullptr, nullptr);
  if (!c) {
    // No window: the style bits left here would be taken for one.
    b.data = 0;
    return;
  }
  SetParent(c, toolbar);
  SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
  // This platform draws controls in the plain style: no 3-D look to add.
  if (b.style & wlToolStyle::kComboBox) {
    // Only a combo box with a child window has an inner field to watch; the combo box itself is
    // subclassed either way, for its pointer messages.
    if (HWND field = GetWindow(c, GW_CHILD)) {
      WNDPROC was = Subclass(field, ComboEditProc);
      if (!s.comboEditProc) s.comboEditProc = was;
    }
    WNDPROC was = Subclass(c, ComboProc);
    if (!s.comboProc) s.comboProc = was;
  } else if (b.style & wlToolStyle::kEdit) {
    WNDPROC was = Subclass(c, EditProc);
    if (!s.editProc) s.editProc = was;
  }
  b.data = IdFromHwnd(c);
}

// --- the window -----------------------------------------------------------------

bool InsertButtons(HWND hwnd, Block& bl, std::size_t index, const wlToolButton* records, std::size_t count) {
  index = std::min(index, bl.buttons.size());
  try {
    bl.buttons.insert(bl.buttons.begin() + static_cast<std::ptrdiff_t>(index), records, records + count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The held button moves along with the records behind the insertion: with button 3 held, two
  // records inserted at 1 make it 5. Otherwise the button-up would act on the wrong record.
  if (bl.held >= static_cast<int>(index)) bl.held += static_cast<int>(count);
  for (std::size_t i = index; i < index + count; ++i) {
    wlToolButton& b = bl.buttons[i];
    // Here the bitmap field is the separator's width, and one without a width gets the default
    // gap.
    if (IsSeparator(b) && b.bitmap <= 0) b.bitmap = kDefaultSeparator;
    if (IsControl(b)) MakeControl(hwnd, bl, b);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

// The button at index was just checked: the other checked member of its run
// of group records is unchecked.
void MakeGroupConsistent(HWND hwnd, Block& bl, int index) {
  auto inGroup = [&](int i) {
    return i >= 0 && i < static_cast<int>(bl.buttons.size()) &&
           (bl.buttons[static_cast<std::size_t>(i)].style & wlToolStyle::kGroup);
  };
  if (!(bl.buttons[static_cast<std::size_t>(index)].state & wlToolState::kChecked)) return;
  // The group is the unbroken run of group records around index; a record without the group style,
  // such as a separator, ends it on either side.
  int first = index, last = index;
  while (inGroup(first - 1)) --first;
  while (inGroup(last + 1)) ++last;
  for (int i = first; i <= last; ++i) {
    wlToolButton& b = bl.buttons[static_cast<std::size_t>(i)];
    if (i != index && (b.state & wlToolState::kChecked)) {
      b.state &= static_cast<std::uint8_t>(~wlToolState::kChecked);
      RepaintButton(hwnd, bl, i);
      // As each check clears the former one, there is at most one other checked member to find.
      break;
    }
  }
}

// Sets or clears one state bit of the button with the command; 0 when there is no such button,
// else 1, even if nothing changed.
LRESULT ChangeState(HWND hwnd, Block& bl, UINT msg, WPARAM command, LPARAM l) {
  static const std::uint8_t bits[] = {wlToolState::kEnabled, wlToolState::kChecked, wlToolState::kPressed,
                                      wlToolState::kHidden, wlToolState::kIndeterminate};
  const int i = FindCommand(bl, command);
  if (i < 0) return 0;
  wlToolButton& b = bl.buttons[static_cast<std::size_t>(i)];
  // The table follows the order of the message numbers from kEnable on, so the two orders must
  // stay in step.
  const std::uint8_t bit = bits[msg - wlToolMsg::kEnable];
  const std::uint8_t was = b.state;
  if (LOWORD(l)) b.state |= bit;
  else b.state &= static_cast<std::uint8_t>(~bit);
  if (IsControl(b)) EnableWindow(ControlWindow(b), l != 0);
  if (msg == wlToolMsg::kCheck && (b.style & wlToolStyle::kGroup)) MakeGroupConsistent(hwnd, bl, i);
  // Hiding or showing a record moves all those after it, so the whole toolbar is drawn again; any
  // other change concerns one button, and only when the state really differs.
  if ((was ^ b.state) & wlToolState::kHidden) InvalidateRect(hwnd, nullptr, TRUE);
  else if (was != b.state) RepaintButton(hwnd, bl, i);
  return 1;
}

// Draws one button from its state: first face and edges, then the image or its embossed form, then
// the dither. It expects Paint to have filled the shared colours and put the context's own bitmap
// aside for the images.
void DrawButton(HDC dc, Block& bl, const wlToolButton& b, int x, int y) {
  Shared& s = S();
  int st = b.state;
  if (st & wlToolState::kIndeterminate) {
    if ((st & wlToolState::kPressed) || !(st & wlToolState::kEnabled)) st &= ~wlToolState::kIndeterminate;
    else st = wlToolState::kIndeterminate;
  }
  const bool pressed = st & wlToolState::kPressed;
  auto line = [&](int x0, int y0, int w, int h, COLORREF c) {
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, x0, y0, w, h, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
  };
  const int W = kButtonWidth, H = kButtonHeight;
  line(x, y, W, H, s.face);
  // The frame lines stop one pixel short of each corner, so the corners keep the face colour and
  // the button looks rounded.
  line(x + 1, y, W - 2, 1, s.frame);
  line(x + 1, y + H - 1, W - 2, 1, s.frame);
  line(x, y + 1, 1, H - 2, s.frame);
  line(x + W - 1, y + 1, 1, H - 2, s.frame);
  if (pressed) {
    line(x + 1, y + 1, 1, H - 2, s.shadow);
    line(x + 1, y + 1, W - 2, 1, s.shadow);
  } else {
    line(x + 1, y + 1, 1, H - 3, s.highlight);
    line(x + 1, y + 1, W - 3, 1, s.highlight);
    line(x + W - 2, y + 1, 1, H - 2, s.shadow);
    line(x + 1, y + H - 2, W - 2, 1, s.shadow);
    line(x + W - 3, y + 2, 1, H - 4, s.shadow);
    line(x + 2, y + H - 3, W - 4, 1, s.shadow);
  }
  if (!SelectImage(bl, b.bitmap)) return;
  const bool sunk = (st & (wlToolState::kChecked | wlToolState::kPressed)) != 0;
  const int w = sunk ? 32 : 30, h = sunk ? 30 : 28, d = sunk ? 2 : 1;
  // A raised button has its image at x + 3, y + 3, since (30 - 27) / 2 is 1; a sunk one has it at
  // x + 4, y + 4, since (32 - 27) / 2 is cut to 2. The image thus shifts by one pixel each way
  // when pressed.
  const int ix = x + 2 + (w - 27) / 2, iy = y + 2 + d;
  // The mask area starts where the face's inside does; the image sits in it
  // at the same offset as on the button.
  const int mx = x + 2, my = y + 2, mw = w - 3, mh = h - 3;
  bool masked = false;
  auto buildMask = [&]() {
    // White where the image shows button face or highlight, black elsewhere.
    PatBlt(s.maskDc, 0, 0, kButtonWidth, kButtonHeight, WHITENESS);
    const COLORREF keep = GetBkColor(s.imageDc);
    // In a copy from colour to one bit, pixels equal to the source's background colour become
    // white and all others black. Setting that colour selects which pixels the mask marks.
    SetBkColor(s.imageDc, s.face);
    BitBlt(s.maskDc, ix - mx, iy - my, kImageSize, kImageSize, s.imageDc, b.bitmap * kImageSize, 0, SRCCOPY);
    SetBkColor(s.imageDc, s.highlight);
    // SRCPAINT joins this second pass to the first, so that highlight pixels turn white without
    // losing the face pixels.
    BitBlt(s.maskDc, ix - mx, iy - my, kImageSize, kImageSize, s.imageDc, b.bitmap * kImageSize, 0, SRCPAINT);
    SetBkColor(s.imageDc, keep);
    masked = true;
  };
  // Monochrome mask onto the colour screen: black 0, white all ones.
  const COLORREF keepText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF keepBk = SetBkColor(dc, RGB(255, 255, 255));
  auto paintMask = [&](int at_x, int at_y, HBRUSH brush, DWORD rop) {
    HGDIOBJ old = SelectObject(dc, brush);
    BitBlt(dc, at_x, at_y, mw, mh, s.maskDc, 0, 0, rop);
    SelectObject(dc, old);
  };
  if (st & wlToolState::kEnabled) {
    BitBlt(dc, ix, iy, kImageSize, kImageSize, s.imageDc, b.bitmap * kImageSize, 0, SRCCOPY);
  } else {
    buildMask();
    if (!(st & wlToolState::kIndeterminate)) {
      HBRUSH light = CreateSolidBrush(s.highlight);
      // The highlight goes down first, one pixel right and down, and the shadow colour then covers
      // the true position; what still shows of the highlight makes the image look engraved.
      paintMask(mx + 1, my + 1, light, kRopBrushWhereBlack);
      DeleteObject(light);
    }
    HBRUSH dark = CreateSolidBrush(s.shadow);
    paintMask(mx, my, dark, kRopBrushWhereBlack);
    DeleteObject(dark);
    // Combines the mask with itself shifted by (1, 1), so pixels just right of and below the image
    // turn black too. The dither below then spares the highlight edge drawn there.
    if (st & wlToolState::kChecked) BitBlt(s.maskDc, 1, 1, mw, mh, s.maskDc, 0, 0, SRCAND);
  }
  if (st & (wlToolState::kChecked | wlToolState::kIndeterminate)) {
    // An enabled checked button was copied straight from the image, so it has no mask yet.
    if (!masked) buildMask();
    if (s.dither) paintMask(mx, my, s.dither, kRopBrushWhereWhite);
  }
  SetTextColor(dc, keepText);
  SetBkColor(dc, keepBk);
}

// Paints the visible buttons and brings control windows to their places in the row. It first
// compares the system colours with those of the last paint, because the brush and the loaded
// bitmaps are kept between paints.
void Paint(HWND hwnd, Block& bl) {
  Shared& s = S();
  COLORREF face, shadow, light, frame;
  ReadColours(&face, &shadow, &light, &frame);
  if (!s.coloursSeen || face != s.face || shadow != s.shadow || light != s.highlight || frame != s.frame) {
    // At the very first paint there is nothing old to replace, so the new colours are only noted.
    const bool changed = s.coloursSeen;
    s.face = face;
    s.shadow = shadow;
    s.highlight = light;
    s.frame = frame;
    s.coloursSeen = true;
    if (changed) {
      if (s.ditherUsers > 0) {
        // The old brush is given up only once a new one exists; if none can be made, buttons go on
        // with the old pattern.
        if (HBRUSH fresh = MakeDitherBrush()) {
          DeleteObject(s.dither);
          s.dither = fresh;
        }
      }
      // The colours are shared, so the bitmaps of every toolbar are dropped, not just those of the
      // one being painted.
      for (Block* other : s.blocks) DeleteLoadedBitmaps(*other);
    }
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  if (client.right - client.left != 0) {
    // Forgets the last selection so that SelectImage really selects and sets the origin again.
    s.selectedBlock = nullptr;
    s.selectedEntry = -1;
    // Without a usable first image nothing is drawn, and the controls are not placed either.
    if (SelectImage(bl, 0)) {
      const int top = (client.bottom - client.top - kButtonHeight) / 2;
      const std::vector<int> xs = Layout(bl);
      for (std::size_t i = 0; i < bl.buttons.size(); ++i) {
        const wlToolButton& b = bl.buttons[i];
        if (xs[i] < 0 || IsSeparator(b)) continue;
        if (IsControl(b)) {
          HWND c = ControlWindow(b);
          RECT r{};
          GetWindowRect(c, &r);
          POINT at{r.left, r.top};
          ScreenToClient(hwnd, &at);
          const int height = r.bottom - r.top;
          const int y = (kToolbarHeight - height) / 2;
          // Moved only when the place or width differs, so an ordinary paint does not make the
          // control repaint as well. A control 24 high sits at y = (34 - 24) / 2 = 5.
          if (at.x != xs[i] || at.y != y || r.right - r.left != b.bitmap) {
            MoveWindow(c, xs[i], y, b.bitmap, height, TRUE);
            UpdateWindow(c);
          }
          continue;
        }
        RECT r{xs[i], top, xs[i] + kButtonWidth, top + kButtonHeight};
        if (RectVisible(dc, &r)) DrawButton(dc, bl, b, xs[i], top);
      }
      // No strip stays selected between paints, which leaves the bitmaps free to be deleted or
      // selected elsewhere.
      SelectObject(s.imageDc, s.imageDcBitmap);
      s.selectedBlock = nullptr;
      s.selectedEntry = -1;
    }
  }
  EndPaint(hwnd, &ps);
}

// Reports the command under the pointer for the owner's help text, controls included; a separator
// or empty space reports 0.
void SendCommandUnder(const Block& bl, int x, int y) {
  const int i = HitTest(bl, x, y, false);
  const WPARAM cmd = i >= 0 ? static_cast<WPARAM>(static_cast<std::uint32_t>(bl.buttons[static_cast<std::size_t>(i)].command)) : 0;
  if (bl.owner) SendMessage(bl.owner, WM_MENUSELECT, cmd, 0);
}

void OnMouse(HWND hwnd, Block& bl, UINT msg, LPARAM l) {
  // The coordinates are signed: while the mouse is captured it can be left of or above the window,
  // and without the cast -5 would read as 65531.
  const int x = static_cast<short>(LOWORD(l)), y = static_cast<short>(HIWORD(l));
  if (msg == WM_MOUSEMOVE) {
    SendCommandUnder(bl, x, y);
    if (bl.held >= 0) {
      wlToolButton& b = bl.buttons[static_cast<std::size_t>(bl.held)];
      if (b.state & wlToolState::kEnabled) {
        // The held button follows the pointer: it comes up when the pointer leaves it and goes
        // down again on return, while other buttons do not react.
        const bool over = HitTest(bl, x, y, true) == bl.held;
        const std::uint8_t was = b.state;
        if (over) b.state |= wlToolState::kPressed;
        else b.state &= static_cast<std::uint8_t>(~wlToolState::kPressed);
        if (was != b.state) RepaintButton(hwnd, bl, bl.held);
      }
    }
    return;
  }
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    const int i = HitTest(bl, x, y, true);
    if (i < 0) return;
    // A disabled button is held and captures the mouse too, but is never shown pressed and sends
    // nothing on release.
    bl.held = i;
    SetCapture(hwnd);
    wlToolButton& b = bl.buttons[static_cast<std::size_t>(i)];
    if (b.state & wlToolState::kEnabled) {
      b.state |= wlToolState::kPressed;
      RepaintButton(hwnd, bl, i);
      // Paints at once, so the press is seen before any further message is handled.
      UpdateWindow(hwnd);
    }
    return;
  }
  // Left button up.
  if (bl.held < 0) return;
  const int held = bl.held;
  // Cleared before the owner hears of the click, so messages arriving while it works find no
  // button held.
  bl.held = -1;
  ReleaseCapture();
  wlToolButton& b = bl.buttons[static_cast<std::size_t>(held)];
  if (!(b.state & wlToolState::kEnabled) || HitTest(bl, x, y, true) != held) return;
  b.state &= static_cast<std::uint8_t>(~wlToolState::kPressed);
  if ((b.style & wlToolStyle::kCheck) && (b.style & wlToolStyle::kGroup)) {
    // Clicking the checked member of a group leaves it checked and sends no command; a check
    // button outside a group toggles on each click.
    if (b.state & wlToolState::kChecked) {
      RepaintButton(hwnd, bl, held);
      return;
    }
    b.state |= wlToolState::kChecked;
    MakeGroupConsistent(hwnd, bl, held);
  } else if (b.style & wlToolStyle::kCheck) {
    b.state ^= wlToolState::kChecked;
  }
  RepaintButton(hwnd, bl, held);
  // Sent last: the owner may change or destroy the toolbar while handling it, after which neither
  // bl nor b may be used.
  if (bl.owner) SendMessage(bl.owner, WM_COMMAND, static_cast<WPARAM>(static_cast<std::uint16_t>(b.command)), 0);
}

void ReleaseBrush() {
  Shared& s = S();
  if (s.ditherUsers > 0 && --s.ditherUsers < 1) {
    DeleteObject(s.dither);
    s.dither = nullptr;
  }
}

// Only a window that got its block holds counts on the shared resources; a
// creation that fails gives back what it took, whether or not WM_DESTROY
// follows.
LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
  Shared& s = S();
  if (s.ditherUsers < 1) {
    s.dither = MakeDitherBrush();
    if (!s.dither) return -1;
  }
  ++s.ditherUsers;
  if (!MakeDrawingResources()) {
    // With other toolbars alive, the resources are theirs as well and must stay.
    if (s.users == 0) ReleaseDrawingResources();
    ReleaseBrush();
    return -1;
  }
  Block* bl = new (std::nothrow) Block;
  if (!bl) {
    if (s.users == 0) ReleaseDrawingResources();
    ReleaseBrush();
    return -1;
  }
  ++s.users;
  bl->window = hwnd;
  bl->owner = cs->hwndParent;
  SetWindowLongPtr(hwnd, 0, reinterpret_cast<std::intptr_t>(bl));
  s.blocks.push_back(bl);
  return 0;
}

void OnDestroy(HWND hwnd) {
  Shared& s = S();
  Block* bl = BlockOf(hwnd);
  // A window whose creation failed has no block and took no counts, so there is nothing to give
  // back.
  if (!bl) return;
  // Needs the block and the image context, so it comes before the block is deleted and before the
  // shared resources may go.
  DeleteLoadedBitmaps(*bl);
  if (s.selectedBlock == bl) {
    s.selectedBlock = nullptr;
    s.selectedEntry = -1;
  }
  s.blocks.erase(std::remove(s.blocks.begin(), s.blocks.end(), bl), s.blocks.end());
  delete bl;
  // Messages that still arrive after this find no block and get the default handling.
  SetWindowLongPtr(hwnd, 0, 0);
  if (s.users > 0 && --s.users == 0) ReleaseDrawingResources();
  ReleaseBrush();
}

LRESULT ToolbarProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_CREATE) return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(l));
  if (msg == WM_DESTROY) {
    OnDestroy(hwnd);
    return 0;
  }
  Block* bl = BlockOf(hwnd);
  // Covers messages that come before WM_CREATE as well as those after WM_DESTROY.
  if (!bl) return DefWindowProc(hwnd, msg, w, l);
  switch (msg) {
    case wlToolMsg::kEnable:
    case wlToolMsg::kCheck:
    case wlToolMsg::kPress:
    case wlToolMsg::kHide:
    case wlToolMsg::kIndeterminate: return ChangeState(hwnd, *bl, msg, w, l);
    case wlToolMsg::kIsEnabled:
    case wlToolMsg::kIsChecked:
    case wlToolMsg::kIsPressed:
    case wlToolMsg::kIsHidden:
    case wlToolMsg::kIsIndeterminate: {
      static const std::uint8_t bits[] = {wlToolState::kEnabled, wlToolState::kChecked, wlToolState::kPressed,
                                          wlToolState::kHidden, wlToolState::kIndeterminate};
      const int i = FindCommand(*bl, w);
      // Gives the bit itself rather than 1, so callers should test for non-zero and treat -1, no
      // such command, apart from it.
      return i < 0 ? -1 : bl->buttons[static_cast<std::size_t>(i)].state & bits[msg - wlToolMsg::kIsEnabled];
    }
    case wlToolMsg::kSetState: {
      const int i = FindCommand(*bl, w);
      if (i < 0) return 0;
      wlToolButton& b = bl->buttons[static_cast<std::size_t>(i)];
      const std::uint8_t was = b.state;
      // Replaces the whole state byte, so bits missing from lParam are cleared; group members and
      // control windows are not adjusted here.
      b.state = static_cast<std::uint8_t>(l);
      if ((was ^ b.state) & wlToolState::kHidden) InvalidateRect(hwnd, nullptr, TRUE);
      else if (was != b.state) RepaintButton(hwnd, *bl, i);
      return 1;
    }
    case wlToolMsg::kGetState: {
      const int i = FindCommand(*bl, w);
      return i < 0 ? -1 : bl->buttons[static_cast<std::size_t>(i)].state;
    }
    case wlToolMsg::kAddBitmap:
      // This platform is of the NT family: count in the low word, the
      // resource in the high word, the module in lParam.
      return AddImages(*bl, LOWORD(w), reinterpret_cast<HINSTANCE>(l), HIWORD(w));
    case wlToolMsg::kAddButtons:
      if (!l) return 0;
      return InsertButtons(hwnd, *bl, bl->buttons.size(), reinterpret_cast<const wlToolButton*>(l), w) ? 1 : 0;
    case wlToolMsg::kInsertButton:
      if (!l) return 0;
      return InsertButtons(hwnd, *bl, w, reinterpret_cast<const wlToolButton*>(l), 1) ? 1 : 0;
    case wlToolMsg::kDeleteButton: {
      if (w >= bl->buttons.size()) return 0;
      const int i = static_cast<int>(w);
      if (bl->held == i) {
        // Its button gone, no button-up will let the mouse go: do it here.
        bl->held = -1;
        if (GetCapture() == hwnd) ReleaseCapture();
      } else if (bl->held > i) {
        // Records behind the deleted one move down, and the held index moves with them.
        --bl->held;
      }
      bl->buttons.erase(bl->buttons.begin() + i);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 1;
    }
    case wlToolMsg::kGetButton:
      if (w >= bl->buttons.size() || !l) return 0;
      std::memcpy(reinterpret_cast<void*>(l), &bl->buttons[w], sizeof(wlToolButton));
      return 1;
    case wlToolMsg::kButtonCount: return static_cast<LRESULT>(bl->buttons.size());
    case wlToolMsg::kCommandToIndex: return FindCommand(*bl, w);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    // The controls are children of the toolbar, so what they send arrives here and is handed on to
    // the owner.
    case WM_COMMAND: return bl->owner ? SendMessage(bl->owner, msg, w, l) : 0;
    case WM_SIZE:
      // The size given is ignored: a toolbar always takes its own height, a width just over the
      // screen's, and the place below the toolbars listed before it.
      if (GetParent(hwnd)) {
        SetWindowPos(hwnd, nullptr, -1, wlToolbar::topOf(hwnd), GetSystemMetrics(SM_CXSCREEN) + 2, kToolbarHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_PAINT: Paint(hwnd, *bl); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: OnMouse(hwnd, *bl, msg, l); return 0;
  }
  // The control-colour messages take the plain look here: no 3-D controls.
  return DefWindowProc(hwnd, msg, w, l);
}

// The shown toolbars, top to bottom.
wlToolbar* g_table[wlToolbar::kTableSize] = {};

// The menu's enables and disables reach the toolbars through this while at
// least one toolbar object lives.
class ToolbarMirror : public wlMenuMirror {
 public:
  int enableCommand(UINT command) override { return wlToolbar::enableCommand(command); }
  int disableCommand(UINT command) override { return wlToolbar::disableCommand(command); }
};
ToolbarMirror g_mirror;
// Counts the toolbar objects that have a window; the mirror is set by the first and taken away
// with the last.
int g_liveToolbars = 0;

}  // namespace

// --- creation -------------------------------------------------------------------

HWND wlCreateToolbarWindow(HWND owner, DWORD style, UINT controlId, int imageCount, HINSTANCE instance,
                           UINT bitmapId, const wlToolButton* buttons, int buttonCount) {
  // One window hears the key and pointer notes of all toolbars' fields: the owner given in the
  // latest call.
  S().notifyOwner = owner;
  WNDCLASS known{};
  if (!GetClassInfo(nullptr, kToolbarClassName, &known)) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;  // classes here are seen by every module of the program
    wc.lpfnWndProc = ToolbarProc;
    wc.cbWndExtra = sizeof(void*);  // the window's block
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kToolbarClassName;
    if (!RegisterClass(&wc)) return nullptr;
  }
  HWND hwnd = CreateWindowEx(0, kToolbarClassName, "", style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 10, 10,
                             owner, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(controlId)), nullptr, nullptr);
  if (!hwnd) return nullptr;
  // Packed the way kAddBitmap unpacks it: bitmap 200 with 12 images gives 0x00C8000C.
  const WPARAM packed = (static_cast<WPARAM>(bitmapId & 0xFFFF) << 16) | (static_cast<WPARAM>(imageCount) & 0xFFFF);
  SendMessage(hwnd, wlToolMsg::kAddBitmap, packed, reinterpret_cast<LPARAM>(instance));
  SendMessage(hwnd, wlToolMsg::kAddButtons, static_cast<WPARAM>(buttonCount), reinterpret_cast<LPARAM>(buttons));
  return hwnd;
}

int wlToolbarHitTest(HWND toolbar, int x, int y, bool buttonsOnly) {
  Block* bl = BlockOf(toolbar);
  return bl ? HitTest(*bl, x, y, buttonsOnly) : -1;
}

// --- wlToolbar ------------------------------------------------------------------

wlToolbar::wlToolbar(UINT bitmapId, int imageCount, const wlToolButton* table, int count, UINT controlId,
                     HWND parent, std::size_t recordSize)
    : m_table(reinterpret_cast<const unsigned char*>(table)),
      m_count(count),
      m_recordSize(recordSize),
      m_parent(parent) {
  // The table may have records larger than wlToolButton, recordSize bytes apart, while the message
  // expects them packed, so the leading part of each is copied out. The table itself is kept by
  // pointer and must outlive this object.
  std::vector<wlToolButton> buttons;
  buttons.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) buttons.push_back(*record(i));
  CAppEnv* env = GetAppEnv();
  m_window = wlCreateToolbarWindow(parent, WS_VISIBLE | WS_BORDER, controlId, imageCount,
                                   env ? env->m_instance : nullptr, bitmapId, buttons.data(), count);
  // Without a window the object is neither counted nor listed; the destructor makes the same test,
  // so the count stays right.
  if (!m_window) return;
  if (g_liveToolbars++ == 0) wlMenu::setMirror(&g_mirror);
  // Takes the first free slot, which is the bottom place; when the table is full the toolbar has a
  // window but is not listed.
  for (wlToolbar*& slot : g_table) {
    if (!slot) {
      slot = this;
      break;
    }
  }
  // A window hears its first size right after its creation: the toolbar
  // takes its place and height at once (below those listed before it), so
  // the frame's first layout of its client already leaves that room.
  SendMessage(m_window, WM_SIZE, 0, 0);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t style = record(i)->style;
    if (!(style & (wlToolStyle::kEdit | wlToolStyle::kComboBox))) continue;
    wlToolButton b{};
    // Read back from the window, because the window id was written into its copy of the record and
    // the program's table still holds the style bits.
    SendMessage(m_window, wlToolMsg::kGetButton, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    HWND control = HwndFromId(b.data);
    if (style == wlToolStyle::kEdit) {
      m_edits.push_back(control);
    } else if (style == wlToolStyle::kComboBox) {
      m_edits.push_back(control);
      if (HWND field = GetWindow(control, GW_CHILD)) m_edits.push_back(field);
    }
  }
}

wlToolbar::~wlToolbar() {
  // Another mirror may have been set in the meantime; only this one is taken away.
  if (m_window && --g_liveToolbars == 0 && wlMenu::mirror() == &g_mirror) wlMenu::setMirror(nullptr);
  // A toolbar that goes away leaves the table: nothing may reach it there.
  for (int i = 0; i < kTableSize; ++i) {
    if (g_table[i] == this) {
      // The later toolbars move up so that no gap is left, since the loops over the table stop at
      // the first empty slot.
      for (int k = i; k + 1 < kTableSize; ++k) g_table[k] = g_table[k + 1];
      g_table[kTableSize - 1] = nullptr;
      break;
    }
  }
}

const wlToolButton* wlToolbar::record(int i) const {
  return reinterpret_cast<const wlToolButton*>(m_table + static_cast<std::size_t>(i) * m_recordSize);
}

void wlToolbar::childCommand(UINT, UINT, HWND) {}
int wlToolbar::drawItem(void*) { return 0; }
int wlToolbar::measureItem(void*) { return 0; }

wlToolbar* wlToolbar::tableSlot(int i) { return i >= 0 && i < kTableSize ? g_table[i] : nullptr; }

// Sends the change to the first listed toolbar whose table has the command and returns its answer;
// later toolbars are not asked, and 0 means none has it.
static int SendToHolder(UINT command, LPARAM on) {
  for (wlToolbar* t : g_table) {
    if (!t) break;
    if (t->findButton(command))
      return static_cast<int>(SendMessage(t->window(), wlToolMsg::kEnable, command, on));
  }
  return 0;
}

int wlToolbar::disableCommand(UINT command) { return SendToHolder(command, 0); }
int wlToolbar::enableCommand(UINT command) { return SendToHolder(command, 1); }

// Searches the program's table, not the window's records, so state and data are the initial values
// rather than the current ones.
const wlToolButton* wlToolbar::findButton(UINT command) const {
  for (int i = 0; i < m_count; ++i)
    if (static_cast<UINT>(record(i)->command) == command) return record(i);
  return nullptr;
}

int wlToolbar::layoutHeight() const {
  RECT r{};
  GetWindowRect(m_window, &r);
  // One less than the window's height, because stacked toolbars overlap by one pixel.
  return r.bottom - r.top - 1;
}

void wlToolbar::resizeAll() {
  for (wlToolbar* t : g_table) {
    if (!t) break;
    // Going from top to bottom matters: each toolbar takes its place from the heights of those
    // above it.
    SendMessage(t->m_window, WM_SIZE, 0, 0);
  }
}

void wlToolbar::hide(int relayout) {
  ShowWindow(m_window, SW_HIDE);
  for (int i = 0; i < kTableSize; ++i) {
    if (g_table[i] == this) {
      // Taken out of the list without a gap, so topOf no longer reserves room for it and the
      // toolbars below can move up.
      for (int k = i; k + 1 < kTableSize; ++k) g_table[k] = g_table[k + 1];
      g_table[kTableSize - 1] = nullptr;
      break;
    }
  }
  if (relayout && m_parent) {
    RECT r{};
    GetClientRect(m_parent, &r);
    // Sends the parent its present size again, which makes it lay out its client without the
    // hidden toolbar.
    SendMessage(m_parent, WM_SIZE, 0 /* restored */, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  }
}

void wlToolbar::show() {
  // A toolbar shown twice must not be listed twice. One that was hidden returns at the end of the
  // list, so it comes back as the lowest toolbar.
  bool listed = false;
  for (wlToolbar* t : g_table) listed = listed || t == this;
  if (!listed) {
    for (wlToolbar*& slot : g_table) {
      if (!slot) {
        slot = this;
        break;
      }
    }
  }
  ShowWindow(m_window, SW_SHOW);
}

bool wlToolbar::isVisible() const { return m_window && IsWindowVisible(m_window); }

bool wlToolbar::isToolbarEdit(HWND window) {
  if (!window) return false;
  HWND parent = GetParent(window);
  for (wlToolbar* t : g_table) {
    if (!t) break;
    for (HWND e : t->m_edits)
      if (e == window || (parent && e == parent)) return true;
  }
  return false;
}

// Adds up the toolbars listed before this one, starting at -1: with each 34 high they lie at -1,
// 32 and 65. A toolbar that is not listed gets the place below all listed ones.
int wlToolbar::topOf(HWND toolbar) {
  int y = -1;
  for (wlToolbar* t : g_table) {
    if (!t || t->m_window == toolbar) break;
    y += t->layoutHeight();
  }
  return y;
}
