// Which subcategories a design file of a given kind has, and what each of
// them is to it: a System Files subcategory (bit 0 of the kind), an output
// subcategory (bit 1), or neither.
#pragma once

#include "orvath/enums/file_kind_enums.h"

struct SubCategoryRow {
  DME_fileCategoryEnum::eType category;
  DME_fileTypeEnum::eType fileType;
  int flags;
};

constexpr int kSystemFilesSubCategory = 1;
constexpr int kOutputSubCategory = 2;

// The table in its fixed order, ended by the row (category end mark, type
// end mark, 0).
const SubCategoryRow* SubCategoryTable();

// The flags of the first row for (category, owner), or -1 when there is
// none.
int SubCategoryFlags(int category, int owner);

class fileItem;
class DesignFileItem;

// Makes the subcategory item of a category for its parent, or null for a
// category it does not know. The subcategory classes set it; until then
// there is none and no subcategory item is made.
using SubCategoryFactory = fileItem* (*)(int category, DesignFileItem* parent);
void SetSubCategoryFactory(SubCategoryFactory factory);
fileItem* createSubCategory(int category, DesignFileItem* parent);
