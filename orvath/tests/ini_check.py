#!/usr/bin/env python3
"""Independent reader of the library settings of a suite ini file.

Prints one "dir <path>" line per LIBPATH field of [KESTRAVA] (split at ';',
double quotes removed), then one "lib <name>" line per part library that
the [Part Libs] entries LIB1, LIB2, ... name (base + ".slb" and base +
".plb" as far as the bracketed list holds them; the keys end at the first
missing one), then one "special <path>" line per [Special Libs] entry.
"""
import configparser
import sys


def keys(ini, section):
    k = 1
    while ini.has_section(section) and ini.has_option(section, "LIB%d" % k):
        yield ini.get(section, "LIB%d" % k)
        k += 1


def main(path):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.read(path)
    for field in ini.get("KESTRAVA", "LIBPATH").split(";"):
        print("dir " + field.replace('"', ""))
    for entry in ["MARKER [.SLB]"] + list(keys(ini, "Part Libs")):
        if not entry:
            continue
        base, _, rest = entry.partition(" ")
        rest = rest.replace(" ", "").lower()
        for ext in (".slb", ".plb"):
            if ext in rest:
                print("lib " + base + ext)
    for entry in keys(ini, "Special Libs"):
        if entry:
            print("special " + entry)


if __name__ == "__main__":
    main(sys.argv[1])
