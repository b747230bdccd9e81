# Stands in for the signal-integrity program: logs the arguments it was
# started with (one JSON list a line) and leaves a fixture line-model file
# where the program's output is looked for.
# Usage: sendrik_stand_in.py LOG FIXTURE OUTPUT [the program's arguments...]
import json
import shutil
import sys

log, fixture, output = sys.argv[1:4]
with open(log, 'a') as f:
    f.write(json.dumps(sys.argv[4:]) + '\n')
shutil.copyfile(fixture, output)
