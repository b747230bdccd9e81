/*
 * Snapshots a view's page context by value, though design and page still point to the shared
 * objects.
 */
#include "schematic/commands/page_command_context.h"

#include "schematic/view/page_edit_context.h"

CPageCommandContext PageCommandContextOf(const CPageEditContext* context) {
  CPageCommandContext out;
  out.design = context->shownSchematic;
  out.page = context->currentPage;
  out.pageNumber = context->pageNumber;
  out.hasArea = context->selection.boxShown != 0;
  // Copied even when no box is shown, so check hasArea first.
  out.area = context->selection.box;
  return out;
}
