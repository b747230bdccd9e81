#!/usr/bin/env python3
"""The layer check on small trees of its own: each case writes a few files,
runs scripts/check-layers --root on them and compares every output line and
the exit status. The expected lines follow from the rule (a file includes
only its own layer and those below; tests/ and a program's top level are
exempt) and the layer table at the head of the script."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layers")
RULE = ('a folder includes only its own layer and those below; reach the editor through an '
        'interface declared in the model (schematic/README.md, "Layers")')

SHARED_RULE = ("a shared folder includes, of its own program, only its own headers; its library is "
               'linked without the rest of the program (schematic/README.md, "Layers")')

CASES = [
    # (name, {path: text}, expected lines, expected status)
    ("a model file reaching the editor, beside legal includes of every kind",
     {"schematic/objects/item.cpp":
          '#include "schematic/objects/item.h"\n'        # own folder
          '#include <vector>\n'                          # a system header
          '#include "common/ptrlist.h"\n'                # outside the program
          '#include "platform/framework/cstring.h"\n'    # the one framework header allowed
          '#include "schematic/app/app.h"\n',            # climbs: line 5
      "schematic/objects/item.h": "#pragma once\n",
      "schematic/render/device.cpp": '#include "schematic/sheets/page.h"\n',  # render reads the model
      "schematic/app/app.h": '#include "schematic/render/device.h"\n',        # the editor reads all
      "schematic/app/tests/app_test.cpp": '#include "schematic/app/app.h"\n',
      "schematic/objects/tests/item_test.cpp": '#include "schematic/view/window.h"\n',  # tests exempt
      "schematic/objects/tests/support/helper.h": '#include "schematic/app/app.h"\n',    # at any depth
      "schematic/CMakeLists.txt": "",
      "schematic/top.h": '#include "schematic/app/app.h"\n'},                 # top level exempt
     ["schematic/objects/item.cpp:5: model file includes schematic/app/app.h (editor): " + RULE,
      "check-layers: 1 include climbs a layer (schematic 1, board 0)"], 1),
    ("spacing inside the directive, angle includes of the tree, render climbing to the editor, the "
     "framework from the model",
     {"schematic/sheets/page.cpp": '  #  include   "schematic/view/window.h"\n'
                                   '#include <vector>\n#include <sys/stat.h>\n'   # system headers
                                   '#include <schematic/objects/item.h>\n'        # the model's own
                                   '#include <schematic/app/app.h>\n'
                                   '#include <platform/framework/collections.h>\n',
      "schematic/sheets/table.inc": '#include "schematic/commands/table.h"\n',
      "schematic/render/device.h": '#\tinclude "schematic/dialogs/colour.h"\n'
                                   '#include "platform/framework/app.h"\n',   # render may
      "schematic/library/lib.h": '// #include "schematic/shell/x.h"\n'       # not a directive
                                 '#include "platform/framework/collections.h"\n'},
     ["schematic/library/lib.h:2: model file includes platform/framework/collections.h, which the "
      "model does not link: " + RULE,
      "schematic/render/device.h:1: render file includes schematic/dialogs/colour.h (editor): " + RULE,
      "schematic/sheets/page.cpp:1: model file includes schematic/view/window.h (editor): " + RULE,
      "schematic/sheets/page.cpp:5: model file includes schematic/app/app.h (editor): " + RULE,
      "schematic/sheets/page.cpp:6: model file includes platform/framework/collections.h, which the "
      "model does not link: " + RULE,
      "schematic/sheets/table.inc:1: model file includes schematic/commands/table.h (editor): " + RULE,
      "check-layers: 6 includes climb a layer (schematic 6, board 0)"], 1),
    ("a folder with no layer, and includes that are not rooted",
     {"schematic/gadgets/a.cpp": '#include "schematic/app/app.h"\n',
      "schematic/gadgets/b.cpp": "",
      "schematic/design/d.cpp": '#include "d.h"\n#include "../app/app.h"\n'
                                '#include "schematic/gadgets/a.h"\n'},
     ['schematic/design/d.cpp:1: include "d.h" is not rooted: use the rooted form '
      '"schematic/<folder>/<file>", which the check can place',
      'schematic/design/d.cpp:2: include "../app/app.h" is not rooted: use the rooted form '
      '"schematic/<folder>/<file>", which the check can place',
      "schematic/design/d.cpp:3: model file includes schematic/gadgets/a.h: folder schematic/gadgets/ "
      "has no layer",
      "check-layers: schematic/gadgets/a.cpp: folder schematic/gadgets/ has no layer (add it to LAYERS "
      "in scripts/check-layers)",
      "check-layers: 1 include of a folder without a layer, 1 folder without a layer, 2 includes not "
      "rooted "
      "(schematic 4, board 0)"], 1),
    ("the board's row is live from its first file, and a model may not reach another program's editor",
     {"board/model/board_file.cpp": '#include "board/tools/route.h"\n'
                                    '#include "schematic/library/symbol.h"\n'
                                    '#include "schematic/shell/file_kinds.h"\n',
      "board/output/gerber.cpp": '#include "board/model/board_file.h"\n',
      "board/footprint/editor.cpp": '#include "board/output/gerber.h"\n'},
     ["board/model/board_file.cpp:1: model file includes board/tools/route.h (editor): " + RULE,
      "board/model/board_file.cpp:3: model file includes schematic/shell/file_kinds.h (editor): " + RULE,
      "check-layers: 2 includes climb a layer (schematic 0, board 2)"], 1),
    ("a shared folder reaching the rest of its program, beside its own headers and common/",
     {"schematic/libfiles/index.cpp": '#include "schematic/libfiles/index.h"\n'
                                      '#include "common/ptrlist.h"\n'
                                      '#include "schematic/library/symbol.h"\n',     # line 3
      "schematic/changeorders/eco.cpp": '#include <schematic/objects/item.h>\n',   # angle form too
      "schematic/libfiles/tests/index_test.cpp": '#include "schematic/library/symbol.h"\n',  # tests exempt
      "schematic/library/symbol.cpp": '#include "schematic/libfiles/index.h"\n'},  # the others may use it
     ["schematic/changeorders/eco.cpp:1: schematic/changeorders/ file includes schematic/objects/item.h: "
      + SHARED_RULE,
      "schematic/libfiles/index.cpp:3: schematic/libfiles/ file includes schematic/library/symbol.h: "
      + SHARED_RULE,
      "check-layers: 2 includes leave a shared folder (schematic 2, board 0)"], 1),
    ("a clean tree",
     {"schematic/objects/a.cpp": '#include "schematic/objects/a.h"\n',
      "schematic/objects/a.h": "", "schematic/objects/notes.txt": '#include "schematic/app/x.h"\n',
      "schematic/view/v.cpp": '#include "schematic/objects/a.h"\n#include "schematic/render/d.h"\n',
      "board/app/main.cpp": '#include "board/model/m.h"\n'},
     ["check-layers: schematic 3 files, board 1 files: no include climbs a layer"], 0),
]


def run(root, *extra):
    result = subprocess.run([sys.executable, SCRIPT, "--root", root, *extra], capture_output=True,
                            text=True)
    return result.stdout.splitlines(), result.returncode


def main():
    failures = 0
    for name, files, lines, status in CASES:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            got, code = run(root)
        if got != lines or code != status:
            failures += 1
            print(f"FAIL {name}: status {code} (expected {status})")
            print("  got:\n    " + "\n    ".join(got) + "\n  expected:\n    " + "\n    ".join(lines))
        else:
            print(f"ok   {name}")
    # Usage errors: a root that is not there, an option the script does not know.
    for args in (["--root", "/nonexistent/check-layers-root"], ["--frobnicate"]):
        code = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True).returncode
        if code != 2:
            failures += 1
            print(f"FAIL {' '.join(args)}: status {code} (expected 2)")
        else:
            print(f"ok   usage error {' '.join(args)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
