#!/usr/bin/env bash
# End-to-end: the demo program on the bundled example gives the reasoned
# output in expected.txt (library search order, natural designator order,
# engineering values, the series sum and the next free designators).
set -euo pipefail
demo=$1
example=$2
windir=$(mktemp -d)
trap 'rm -rf "$windir"' EXIT
KSTV_WINDIR=$windir "$demo" "$example" > "$windir/out.txt"
diff -u "$example/expected.txt" "$windir/out.txt"
