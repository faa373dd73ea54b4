#!/usr/bin/env python3
"""Checks that the generated API reference documents every function the library exports.

    check_reference.py LIBRARY XML_DIR

LIBRARY is the built libOrvex.so; XML_DIR is Doxygen's XML output. The exported symbols are
read with nm (demangled): C functions must appear as documented members, the rendering
context class's methods as members of that class. Prints the missing ones and exits 1.
"""
import glob
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


# Symbols the linker defines in every shared library.
LINKER_SYMBOLS = {"__bss_start", "_edata", "_end", "_init", "_fini"}


def exported(library):
    """Names of the functions and data the library exports: 'ztNew', 'CZentraOgl::Init'."""
    listing = subprocess.run(["nm", "-D", "-C", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
    names = set()
    for line in listing.splitlines():
        parts = line.split(None, 2)
        if len(parts) < 3 or parts[1] not in "TtWDBRV":
            continue
        name = re.sub(r"\(.*$", "", parts[2]).strip()
        # Constructors and destructors are named after their class.
        name = re.sub(r"^(\w+)::~?\1$", r"\1::\1", name)
        if name in LINKER_SYMBOLS:
            continue
        names.add(name)
    return names


def documented(xml_dir):
    """Names the reference documents: members by themselves and qualified by their class."""
    names = set()
    for path in glob.glob(xml_dir + "/*.xml"):
        root = ET.parse(path).getroot()
        for compound in root.iter("compounddef"):
            owner = compound.findtext("compoundname") or ""
            kind = compound.get("kind")
            if kind in ("class", "struct"):
                names.add(owner)
            for member in compound.iter("memberdef"):
                name = member.findtext("name") or ""
                has_text = any((member.find(t) is not None and "".join(member.find(t).itertext()).strip())
                               for t in ("briefdescription", "detaileddescription"))
                if not has_text:
                    continue
                names.add(name)
                if kind == "class":
                    names.add(owner + "::" + name)
    return names


def main():
    library, xml_dir = sys.argv[1], sys.argv[2]
    exports = exported(library)
    docs = documented(xml_dir)
    missing = sorted(n for n in exports if n not in docs)
    if missing:
        print("check_reference: %d of %d exported functions have no documented entry in the reference:"
              % (len(missing), len(exports)), file=sys.stderr)
        for name in missing:
            print("  " + name, file=sys.stderr)
        return 1
    print("check_reference: all %d exported functions are documented" % len(exports))
    return 0


if __name__ == "__main__":
    sys.exit(main())
