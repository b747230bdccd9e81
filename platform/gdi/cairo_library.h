// libcairo, loaded when the first print job starts: a program that never
// prints (every batch run) neither maps cairo nor the libraries it pulls in,
// and no program links it. The table holds the cairo functions the PDF
// printer calls, each resolved by name from the loaded library; it is filled
// whole or not at all. Cairo's headers give the types only.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace kstv::gdi {

// The cairo functions the PDF printer uses, by their names without "cairo_".
#define KSTV_CAIRO_FUNCTIONS(X)                                                                  \
  X(pdf_surface_create) X(pdf_surface_set_metadata) X(pdf_surface_set_size)                      \
  X(image_surface_create_for_data) X(surface_status) X(surface_finish) X(surface_destroy)        \
  X(create) X(destroy) X(status) X(scale) X(set_source_surface) X(get_source)                    \
  X(pattern_set_filter) X(paint) X(show_page) X(set_source_rgb) X(select_font_face)              \
  X(set_font_size) X(move_to) X(show_text) X(text_extents) X(save) X(restore) X(translate)

struct CairoLibrary {
#define KSTV_CAIRO_ENTRY(name) decltype(&::cairo_##name) name = nullptr;
  KSTV_CAIRO_FUNCTIONS(KSTV_CAIRO_ENTRY)
#undef KSTV_CAIRO_ENTRY
};

// The soname loaded: cairo's stable binary interface.
inline constexpr char kCairoLibraryName[] = "libcairo.so.2";

// Loads libcairo once and answers its table; null (with *why saying what is
// missing) when the library or one of its functions is not there. The answer
// is kept: a later call neither retries nor loads a second copy.
const CairoLibrary* LoadCairo(std::string* why);

// One uncached attempt with the library named `soname`: fills *table whole
// and answers true, or answers false with *why saying what is missing. Once
// bound, the library stays loaded for the life of the process.
bool LoadCairoFrom(const char* soname, CairoLibrary* table, std::string* why);

}  // namespace kstv::gdi
