// Which subcategories a design file of a given kind has, and what each of
// them is to it: a System Files subcategory (bit 0 of the kind), an output
// subcategory (bit 1), or neither; and which file types each subcategory
// gathers from beside its design file.
#pragma once

#include <vector>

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

// The member table: rows of (subcategory, member file type), in ascending
// order of the member type, ended by the row (category end mark, type end
// mark, 0).
const SubCategoryRow* SubCategoryMemberTable();
// The design file types that claim a file of this type beside them under
// the same name: per member row of the type, the owner of the row's
// subcategory in the kind table (a subcategory without one claims nothing).
std::vector<int> SubCategoryOwnersOfMember(int fileType);

// Makes the subcategory item of a category for its parent, or null for a
// category without a subcategory class: createSubcategoryItem, unless a
// test put another maker in its place (null restores it).
using SubCategoryFactory = fileItem* (*)(int category, DesignFileItem* parent);
void SetSubCategoryFactory(SubCategoryFactory factory);
fileItem* createSubCategory(int category, DesignFileItem* parent);
// The subcategory item of the category's class for the parent (its find
// data, full path and workspace), or null for another category.
fileItem* createSubcategoryItem(int category, DesignFileItem* parent);
