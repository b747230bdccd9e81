#!/bin/sh
# The editor code that sat in model folders moves up beside its users;
# include lines follow. Idempotent: a move already done is skipped, and the
# include rewrite finds nothing left to change.
set -e
cd "$(dirname "$0")/.."

move() {  # move OLD NEW (paths under schematic/)
  if [ -e "schematic/$1" ] && [ ! -e "schematic/$2" ]; then
    mkdir -p "$(dirname "schematic/$2")"
    git mv "schematic/$1" "schematic/$2"
  fi
}
include() {  # include OLD NEW: rewrite "schematic/OLD" to "schematic/NEW"
  grep -rlF --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inc' --include='*.cc' \
    "\"schematic/$1\"" schematic bench noxlume inkvaret common zovad 2>/dev/null |
    while read -r f; do
      sed -i "s#\"schematic/$1\"#\"schematic/$2\"#g" "$f"
    done
}
both() {  # both OLD NEW: a header moved with its source
  move "$1.h" "$2.h"
  move "$1.cpp" "$2.cpp"
  include "$1.h" "$2.h"
}

both objects/command_bracket commands/command_bracket
move objects/tests/command_bracket_test.cpp commands/tests/command_bracket_test.cpp
both objects/text_box_editor view/text_box_editor
move objects/tests/text_box_editor_test.cpp view/tests/text_box_editor_test.cpp
both objects/auto_pan view/auto_pan
move objects/tests/auto_pan_test.cpp view/tests/auto_pan_test.cpp
both design/hier_node view/hier_node
move design/tests/hier_node_test.cpp view/tests/hier_node_test.cpp
move design/edit_window_open.cpp view/edit_window_open.cpp
move design/edit_window_open.kres view/edit_window_open.kres
move design/tests/edit_window_open_test.cpp view/tests/edit_window_open_test.cpp
both library/model_symbol_job wizards/model_symbol_job
move library/tests/model_symbol_job_test.cpp wizards/tests/model_symbol_job_test.cpp
both netlist/marker_traces links/marker_traces
move netlist/tests/marker_test.cpp links/tests/marker_test.cpp
both objects/bom_entries shell/bom_entries
move objects/tests/bom_entries_test.cpp shell/tests/bom_entries_test.cpp
# The object record fuzz entry's BOM row is the BOM fuzz entry's now.
move objects/tests/object_record_corpus/bom_entries shell/tests/bom_entries_corpus/bom_entries
move sheets/page_drag_set.cpp view/page_drag_set.cpp
# The string table's line in the build follows its file.
sed -i 's#kstv_schematic_objects design/edit_window_open.kres#kstv_schematic_objects view/edit_window_open.kres#' \
  schematic/CMakeLists.txt
# The design folder's copy of the program's command line goes; its test is
# the program's (app/command_line.h) now.
move design/tests/command_line_test.cpp app/tests/drevna_command_line_test.cpp
for f in schematic/design/command_line.h schematic/design/command_line.cpp; do
  if [ -e "$f" ]; then git rm -q "$f"; fi
done
include design/command_line.h app/command_line.h
