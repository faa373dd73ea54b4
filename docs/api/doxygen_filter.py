#!/usr/bin/env python3
"""Doxygen input filter for the public headers.

The headers are written with plain C comments: a comment above a declaration describes it,
a comment after a field or constant on its line describes that, banner comments open a
subsystem section and dashed lines a group within it. This filter turns them into Doxygen's
forms on the fly (/** ... */, /**< ... */, @defgroup and @name groups), keeping the line
count, so the headers stay as they are and the reference still points at the right lines.

    doxygen_filter.py HEADER   writes the filtered header to stdout
"""
import re
import sys

BANNER = re.compile(r"^/\* ={20,}\s*$")
BANNER_END = re.compile(r"^ \* ={20,} \*/\s*$")
SUBBANNER = re.compile(r"^\s*/\* -{2,} (.+?) -+ \*/\s*$")
LEADING = re.compile(r"^(\s*)/\*(?!\*)(.*)$")
TRAILING = re.compile(r"^(\s*[^\s/*].*?\S)\s+/\*(?![*<])(.*)$")


def slug(title):
    """A group name made of the title's words."""
    return "_".join(re.findall(r"[a-z0-9]+", title.lower())) or "section"


def filter_lines(lines):
    out = []
    in_comment = False
    group_open = False
    member_open = False
    first_comment = True
    i = 0
    while i < len(lines):
        line = lines[i]
        # A subsystem banner: three lines, the title in the middle.
        if not in_comment and BANNER.match(line) and i + 2 < len(lines) and BANNER_END.match(lines[i + 2]):
            title = lines[i + 1].strip().lstrip("*").strip()
            closers = ("/** @} */ " if member_open else "") + ("/** @} */ " if group_open else "")
            out.append(closers + "/**\n")
            out.append(" * @defgroup %s %s\n" % (slug(title), title))
            out.append(" * @{ */\n")
            group_open, member_open = True, False
            i += 3
            continue
        match = SUBBANNER.match(line) if not in_comment else None
        if match:
            closer = "/** @} */ " if member_open else ""
            out.append("%s/** @name %s */ /** @{ */\n" % (closer, match.group(1)))
            member_open = True
            i += 1
            continue
        if not in_comment:
            lead = LEADING.match(line)
            trail = TRAILING.match(line) if not lead else None
            if lead:
                if first_comment:
                    line = "%s/** @file%s\n" % (lead.group(1), lead.group(2))
                    first_comment = False
                else:
                    line = "%s/**%s\n" % (lead.group(1), lead.group(2))
            elif trail and not re.match(r"\s*#\s*(?!define)", trail.group(1)):
                line = "%s /**<%s\n" % (trail.group(1), trail.group(2))
        # Follow whether the line ends inside a comment.
        pos = 0
        while True:
            if in_comment:
                end = line.find("*/", pos)
                if end < 0:
                    break
                in_comment, pos = False, end + 2
            else:
                start = line.find("/*", pos)
                if start < 0:
                    break
                in_comment, pos = True, start + 2
        out.append(line)
        i += 1
    # The groups close on the last line, which keeps the count.
    closers = ("/** @} */ " if member_open else "") + ("/** @} */ " if group_open else "")
    if closers and out:
        out[-1] = out[-1].rstrip("\n") + " " + closers.rstrip() + "\n"
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.readlines()
    sys.stdout.write("".join(filter_lines(lines)))


if __name__ == "__main__":
    main()
