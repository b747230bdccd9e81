#!/bin/sh
# Include lines (and the paths of corpora and of the bias-point fixture
# writer) of the design-flow pieces that moved into the model folders: the
# optimizer parameter file and the bias-point results (analysis/), the FPGA
# settings and files, the tool interface table and the message-viewer
# records (design/), the logic description file (netlist/)
# and the signal-integrity link (signal_integrity/). flow/tool_links.h is
# gone: its two declarations live beside their definitions
# (ReadXnfExternalPins in design/fpga_settings.h, ListKnownViews in
# design/tool_interfaces.h), and its include line becomes those of the two
# the file uses. Each run rewrites the files that still name an old path,
# then sorts the include block that holds a rewritten line. Idempotent: run
# it from anywhere, as often as needed.
set -e
cd "$(dirname "$0")/.."
# Every source folder of the tree; build folders are skipped.
folders=""
for d in */; do
  case "$d" in build*/) continue ;; esac
  folders="$folders ${d%/}"
done
old='"schematic/(flow/(opt_params|bias_point_results|fpga_settings|tool_interfaces|dsl_file|signal_integrity|tool_links)\.h|flow/tests/(bias_point_fuzz|xnf_pins_fuzz|tool_interface_fuzz|dsl_file_fuzz)\.h|flow/tests/(bias_point|xnf_pins|tool_interface|dsl_file)_corpus|tools/viewer_records\.h)"|"/flow/tests/bias_fixtures\.py"'
# The moves scripts themselves name the old paths: they are left alone.
files=$(grep -rlE --exclude-dir=build --exclude="moves-97-*.sh" "$old" $folders || true)
[ -n "$files" ] || exit 0
for file in $files; do
  sed -i \
    -e 's#"schematic/flow/opt_params\.h"#"schematic/analysis/opt_params.h"#g' \
    -e 's#"schematic/flow/bias_point_results\.h"#"schematic/analysis/bias_point_results.h"#g' \
    -e 's#"schematic/flow/tests/bias_point_fuzz\.h"#"schematic/analysis/tests/bias_point_fuzz.h"#g' \
    -e 's#"schematic/flow/tests/bias_point_corpus"#"schematic/analysis/tests/bias_point_corpus"#g' \
    -e 's#"/flow/tests/bias_fixtures\.py"#"/analysis/tests/bias_fixtures.py"#g' \
    -e 's#"schematic/flow/fpga_settings\.h"#"schematic/design/fpga_settings.h"#g' \
    -e 's#"schematic/flow/tests/xnf_pins_fuzz\.h"#"schematic/design/tests/xnf_pins_fuzz.h"#g' \
    -e 's#"schematic/flow/tests/xnf_pins_corpus"#"schematic/design/tests/xnf_pins_corpus"#g' \
    -e 's#"schematic/flow/tool_interfaces\.h"#"schematic/design/tool_interfaces.h"#g' \
    -e 's#"schematic/flow/tests/tool_interface_fuzz\.h"#"schematic/design/tests/tool_interface_fuzz.h"#g' \
    -e 's#"schematic/flow/tests/tool_interface_corpus"#"schematic/design/tests/tool_interface_corpus"#g' \
    -e 's#"schematic/flow/dsl_file\.h"#"schematic/netlist/dsl_file.h"#g' \
    -e 's#"schematic/flow/tests/dsl_file_fuzz\.h"#"schematic/netlist/tests/dsl_file_fuzz.h"#g' \
    -e 's#"schematic/flow/tests/dsl_file_corpus"#"schematic/netlist/tests/dsl_file_corpus"#g' \
    -e 's#"schematic/flow/signal_integrity\.h"#"schematic/signal_integrity/signal_integrity_link.h"#g' \
    -e 's#"schematic/tools/viewer_records\.h"#"schematic/design/viewer_records.h"#g' \
    "$file"
done
python3 - $files <<'PY'
import re, sys
new = re.compile(r'#include "schematic/(analysis/(opt_params|bias_point_results|tests/bias_point_fuzz)|design/(fpga_settings|tool_interfaces|viewer_records|tests/xnf_pins_fuzz|tests/tool_interface_fuzz)|netlist/(dsl_file|tests/dsl_file_fuzz)|signal_integrity/signal_integrity_link)\.h"')
inc = re.compile(r'#include "')
links = '#include "schematic/flow/tool_links.h"'
for path in sys.argv[1:]:
    text = open(path).read()
    wanted = []
    if "ReadXnfExternalPins" in text: wanted.append('#include "schematic/design/fpga_settings.h"')
    if "ListKnownViews" in text: wanted.append('#include "schematic/design/tool_interfaces.h"')
    lines = []
    for line in text.split("\n"):
        if line.strip() == links:
            lines += [w for w in wanted if w not in text]
        else:
            lines.append(line)
    out, i = [], 0
    while i < len(lines):
        if not inc.match(lines[i]):
            out.append(lines[i]); i += 1; continue
        j = i
        while j < len(lines) and inc.match(lines[j]): j += 1
        block = lines[i:j]
        if any(new.match(l) for l in block):
            block = sorted(dict.fromkeys(block))
        out.extend(block); i = j
    open(path, "w").write("\n".join(out))
PY
