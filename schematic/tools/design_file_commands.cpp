// resave <design> <out> and design-info <design>: the design file's header
// reader and save on the command line.
#include <cstdio>
#include <string>

#include "common/pathname.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/tools/schtool_commands.h"

// Returns 1 for wrong usage, SchToolFail's code when the read or the save fails, and 0 otherwise,
// even when a local library was not found.
int RunResave(const SchToolArgs& args) {
  if (args.size() != 2) {
    std::fputs("usage: kstv-schtool resave <design> <out>\n", stderr);
    return 1;
  }
  SchToolDesign tool;
  CDesignFile& design = tool.file;
  const int read = tool.Read(args[0]);
  // A missing local library is only a warning: the design is saved all the same.
  if (read != 0 && read != kLibraryNotFound) return SchToolFail(read, args[0]);
  // A failed save is reported against the output path, a failed read against the input path.
  if (int rc = design.Save(CPathName(args[1].c_str()))) return SchToolFail(rc, args[1]);
  return 0;
}

int RunDesignInfo(const SchToolArgs& args) {
  if (args.size() != 1) {
    std::fputs("usage: kstv-schtool design-info <design>\n", stderr);
    return 1;
  }
  SchToolDesign tool;
  CDesignFile& design = tool.file;
  const int read = tool.Read(args[0]);
  // Any other read error ends the command before anything goes to stdout, so a script never gets
  // half a listing.
  if (read != 0 && read != kLibraryNotFound) return SchToolFail(read, args[0]);
  // printf does not convert its arguments to fit the format, so the casts must change together
  // with the specifiers.
  std::printf("version %d.%d\nstamp %lu\nheader %ld\nnextid %lu\nsetup %u\n", design.Design().versionMajor,
              design.Design().versionMinor, static_cast<unsigned long>(design.Design().headerStamp),
              static_cast<long>(design.Design().headerLength), static_cast<unsigned long>(design.Design().nextObjectId), static_cast<unsigned>(design.Design().setupFlags));
  for (int kind = 0; kind < 2; ++kind) {
    for (const CLocalLibraries::Library& lib : design.libraries.Get(kind))
      std::printf("%s %s %lu\n", kind == LOCAL_SYMBOL_LIBRARY ? "symlib" : "pkglib",
                  static_cast<const char*>(lib.path.GetFullPath()), static_cast<unsigned long>(lib.stamp));
  }
  // Pages come out in index order, not sorted by page number. A null title prints as empty text,
  // leaving the line ending in a space after the length.
  for (CPtrDListNode* n = design.Design().pageIndex.GetHead(); n != nullptr; n = n->next) {
    const auto* loc = static_cast<const CPageLoc*>(n->data);
    std::printf("page %d %ld %ld %s\n", loc->pageNumber, static_cast<long>(loc->offset),
                static_cast<long>(loc->length), loc->title != nullptr ? loc->title : "");
  }
  // Only kLibraryNotFound can still be nonzero here: the listing is complete, yet the exit code is
  // 2, where resave gives 0.
  return read == 0 ? 0 : 2;
}
