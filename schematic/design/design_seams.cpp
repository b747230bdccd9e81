// The bias-point results seam: the results file's reader by default.
#include "schematic/design/design_seams.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "schematic/analysis/bias_point_results.h"

// Looks only at the file's size, never at its content, so at this level a nonempty file of any
// kind counts as valid.
bool CBiasPointFile::IsValid() const { return PathGetFileSize(CPathName(path.c_str()).GetFullPath()) > 0; }
int CBiasPointFile::FindEntry(const char*, int, std::string*) const { return 0; }
int CBiasPointFile::FindValues(const char*, std::vector<std::pair<std::string, std::string>>*) const { return 0; }

namespace {
// Each call allocates a new object that nothing here keeps, so the caller has to delete it.
CBiasPointFile* DefaultBiasPointFile(const char* path, int digits) { return new CBiasPointResults(path, digits); }
BiasPointFileFactory g_biasFactory = DefaultBiasPointFile;
}  // namespace

// Null brings back the default, so g_biasFactory is never null and MakeBiasPointFile can call it
// unchecked.
void SetBiasPointFileFactory(BiasPointFileFactory factory) {
  g_biasFactory = factory ? factory : DefaultBiasPointFile;
}
CBiasPointFile* MakeBiasPointFile(const char* path, int digits) { return g_biasFactory(path, digits); }
