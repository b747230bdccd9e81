// Resources compiled into the programs: dialog templates, menu templates,
// accelerator tables and PNG images, per module.
//
// A resource file (FORMAT.md) is compiled at build time by kstv-rc into a
// C++ source of constant tables; kstv_resources(<target> <file>...) adds it
// to a target, and its registration function runs at start-up. String
// tables go to the kernel's LoadString (platform/kernel/strings.h); the rest
// is entered here under the module's name (the target's name).
//
// Names: an integer id travels as a pointer value below 0x10000
// (MAKEINTRESOURCE), a text name as a pointer to the text; text names compare
// without regard to letter case. Instances: a module's handle
// (FindResourceModule) searches that module only; a null handle, or one that
// is no module's, searches every module in registration order, so a program
// that passes the instance its start-up code was given finds its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kernel/wintypes.h"

inline const char* MAKEINTRESOURCE(unsigned id) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(const char* name) {
  return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// --- the compiled tables ---------------------------------------------------------

// A resource's name: id when text is null.
struct ResourceName {
  UINT id;
  const char* text;
};

// Menu templates are their items in pre-order: a popup (MF_POPUP in flags)
// is followed by its children, count of them (direct children only).
struct MenuTemplateItem {
  UINT flags;        // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED,
                     // MF_MENUBREAK, MF_MENUBARBREAK, MF_HELP
  UINT id;           // command id (0 for popups and separators)
  const char* text;  // with & mnemonics and "\t" accelerator text; "" for separators
  UINT count;        // popups: number of direct children that follow
};

struct MenuTemplate {
  ResourceName name;
  const MenuTemplateItem* items;  // the bar's (or popup's) top level first, pre-order
  UINT topCount;                  // items at the top level
  UINT total;                     // all items
};

// Accelerator entries with the Win32 layout.
struct AccelTemplateEntry {
  BYTE fVirt;  // FVIRTKEY and the modifier flags (platform/window/menu.h);
               // without FVIRTKEY key is a character
  WORD key;
  WORD cmd;
};

struct AccelTemplate {
  ResourceName name;
  const AccelTemplateEntry* entries;
  UINT count;
};

// Dialog templates: geometry in dialog units, complete (the compiler lays out
// the controls a file gives no geometry for).
struct DialogItemTemplate {
  const char* className;  // "Button", "Edit", "ListBox", "ComboBox", "Static", "ScrollBar" or any
  int id;                 // -1 for labels without an id
  const char* text;
  DWORD style;            // includes WS_CHILD | WS_VISIBLE unless the file took them out
  DWORD exStyle;
  short x, y, cx, cy;
};

struct DialogTemplate {
  ResourceName name;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  const char* caption;   // "" when none
  const char* fontName;  // null when the dialog names no font (the system font)
  int pointSize;
  const DialogItemTemplate* items;
  UINT count;
};

enum class ImageKind { Icon = 1, Bitmap = 2, Cursor = 3 };

// A PNG file embedded whole.
struct ImageTemplate {
  ResourceName name;
  ImageKind kind;
  const unsigned char* png;
  std::size_t size;
  int hotX, hotY;  // cursors: the hot spot in pixels
};

// A toolbar: its buttons' command ids in order (0 for a separator); the
// n-th button shows the n-th image of the bitmap of the same name, a strip
// of images imageWidth x imageHeight pixels side by side.
struct ToolbarTemplate {
  ResourceName name;
  int imageWidth, imageHeight;
  const UINT* ids;
  UINT count;
};

// Everything one resource file (or one kstv_resources call) holds.
struct ResourceModuleData {
  const char* module;  // the target's name
  const MenuTemplate* menus;
  UINT menuCount;
  const AccelTemplate* accels;
  UINT accelCount;
  const DialogTemplate* dialogs;
  UINT dialogCount;
  const ImageTemplate* images;
  UINT imageCount;
  const ToolbarTemplate* toolbars;
  UINT toolbarCount;
};

// Enters a module's tables (the generated registration function calls it);
// tables of a second registration under the same module name are searched
// after the first. Registering the same data twice has no effect.
void RegisterResourceModule(const ResourceModuleData* data);

// --- lookup ------------------------------------------------------------------------

// The handle of a registered module (names compare without case); null
// when there is none.
HINSTANCE FindResourceModule(const char* module);

// Null with ERROR_RESOURCE_NAME_NOT_FOUND (1814) when absent.
constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name);
const MenuTemplate* FindMenuTemplate(HINSTANCE instance, const char* name);
const AccelTemplate* FindAcceleratorTemplate(HINSTANCE instance, const char* name);
const ImageTemplate* FindImageTemplate(HINSTANCE instance, ImageKind kind, const char* name);
const ToolbarTemplate* FindToolbarTemplate(HINSTANCE instance, const char* name);

// Decoded pixels: rows top-down, each pixel 0xAARRGGBB (alpha 255 = opaque).
struct ImagePixels {
  int width = 0;
  int height = 0;
  int hotX = 0, hotY = 0;
  std::vector<std::uint32_t> pixels;
};

// Decodes a PNG (any colour type and depth libpng reads); false with
// ERROR_INVALID_DATA (13) for bytes that are not a readable PNG.
bool DecodePng(const void* data, std::size_t size, ImagePixels* out);
// Finds and decodes an image resource; false (and the last error) when it
// is absent or unreadable.
bool LoadImagePixels(HINSTANCE instance, ImageKind kind, const char* name, ImagePixels* out);
