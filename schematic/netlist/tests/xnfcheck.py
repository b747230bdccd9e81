#!/usr/bin/env python3
"""Independent check of an XNF netlist file as the schematic editor writes it.

Reads the file and checks, from the record layout of the format:
  - the head: LCANET,6 then a PROG record then a USER,TORNVIK,FAMILY record;
  - the section order: PWR records, SYM blocks (each closed by END), the
    EXT records of ports, an empty line, the EXT records of pads, SIG
    records, an empty line and EOF last;
  - that no record is longer than 2047 characters;
  - that every PIN net, every EXT name, every SIG name and every PWR net is
    a legal name: 1 to 1024 of letters, digits and "$_-<>", not all digits.
Prints "ok" and the counts on success; otherwise the faults, exit status 1.
"""
import re
import sys

LEGAL = re.compile(r'^[A-Za-z0-9$_\-<>]{1,1024}$')


def legal(name):
    return bool(LEGAL.match(name)) and not name.isdigit()


def fields(line):
    return [f.strip() for f in line.split(',')]


def main(path):
    with open(path, 'rb') as f:
        data = f.read().decode('latin-1')
    lines = data.replace('\r\n', '\n').split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    faults = []
    for n, line in enumerate(lines, 1):
        if len(line) > 2047:
            faults.append('line %d longer than 2047 characters' % n)
    if len(lines) < 4 or lines[0] != 'LCANET,6' or not lines[1].startswith('PROG,') \
            or not lines[2].startswith('USER,TORNVIK,FAMILY,'):
        faults.append('bad head')
    if not lines or lines[-1] != 'EOF' or len(lines) < 2 or lines[-2] != '':
        faults.append('file does not end with an empty line and EOF')
    # The sections in their order; an empty line separates the port EXT
    # records from the pad EXT records.
    order = {'PWR': 0, 'SYM': 1, 'PORTEXT': 2, 'PADEXT': 3, 'SIG': 4}
    stage = 0
    in_sym = False
    seen_gap_after_ports = False
    previous = 'HEAD'  # the kind of the last line: a record kind or 'BLANK'
    counts = {'SYM': 0, 'PIN': 0, 'EXT': 0, 'SIG': 0, 'PWR': 0}
    body = lines[3:-2] if len(lines) >= 5 else []
    for n, line in enumerate(body, 4):
        if line == '':
            # A blank line ends the power records and each SYM block; any
            # other blank line is the one between port and pad EXT records.
            if previous not in ('END', 'PWR') and not in_sym:
                if seen_gap_after_ports or stage > order['PORTEXT']:
                    faults.append('line %d: unexpected empty line' % n)
                seen_gap_after_ports = True
            previous = 'BLANK'
            continue
        f = fields(line)
        kind = f[0]
        previous = kind
        if in_sym:
            if kind == 'PIN':
                counts['PIN'] += 1
                if len(f) < 4 or f[2] not in ('I', 'O', 'B', 'U') or not legal(f[3]):
                    faults.append('line %d: bad PIN record' % n)
            elif kind == 'CFG':
                pass
            elif kind == 'END':
                in_sym = False
            else:
                faults.append('line %d: %s inside a SYM block' % (n, kind))
            continue
        if kind == 'PWR':
            counts['PWR'] += 1
            if stage > order['PWR'] or f[1] not in ('0', '1') or not all(legal(x) for x in f[2:]):
                faults.append('line %d: bad PWR record' % n)
        elif kind == 'SYM':
            counts['SYM'] += 1
            if stage > order['SYM']:
                faults.append('line %d: SYM after EXT or SIG records' % n)
            stage = order['SYM']
            in_sym = True
        elif kind == 'EXT':
            counts['EXT'] += 1
            want = order['PADEXT'] if seen_gap_after_ports else order['PORTEXT']
            if stage > want:
                faults.append('line %d: EXT out of order' % n)
            stage = want
            if len(f) < 3 or f[2] not in ('I', 'O', 'B', 'U') or not legal(f[1]):
                faults.append('line %d: bad EXT record' % n)
        elif kind == 'SIG':
            counts['SIG'] += 1
            stage = order['SIG']
            if not legal(f[1]):
                faults.append('line %d: bad SIG name' % n)
        else:
            faults.append('line %d: unknown record %s' % (n, kind))
    if in_sym:
        faults.append('SYM block without END')
    if faults:
        print('\n'.join(faults))
        return 1
    print('ok sym=%d pin=%d ext=%d sig=%d pwr=%d' % (counts['SYM'], counts['PIN'], counts['EXT'],
                                                     counts['SIG'], counts['PWR']))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
