#!/usr/bin/env python3
"""Checks the include arrows of the plug-in and of its tools.

Usage: check_layers.py ROOT              checks the tree at ROOT; exit 1 on any finding
       check_layers.py --fixture DIR     checks the fixture tree DIR and fails unless it
                                         finds exactly the faults the fixture holds

Every folder of the plug-in may include only the folders its row below names. The tools
live in three rooms beside it, each with a row of its own; no file of the tools lies
outside them. Inside a folder or room the files of one piece (NAME.h and NAME.cpp) may
include other pieces, but never in a circle: two pieces that include each other are one
piece badly cut.
"""
import os
import re
import sys

# The allowed arrows, the one place they are written: folder -> folders it may include.
# shell/ is the top (the entry point and its patch list), core/ the bottom.
ALLOWED = {
    "shell": {"shell", "status", "weapon", "settings", "core"},
    "status": {"status", "settings", "core"},
    "weapon": {"weapon", "settings", "core"},
    "settings": {"settings", "core"},
    "core": {"core"},
}
# Single headers a folder may include although their folder is not in its row: the status
# HUD reaches the weapon box through its hand-over alone.
ALLOWED_HEADERS = {
    "status": {"weapon/box_handover.h"},
}

# The tools' rooms, beside the plug-in: room -> the rooms and other folders it may include,
# besides every folder of the plug-in (its settings table, loader and host facts). The
# checker and the preview are two programs that share only common/, which is below both;
# the preview's stage is the simulated host. The editor stands above both: its page shows
# the preview's picture and the checker's findings.
TOOL_ROOMS = {
    "tools/check": {"tools/check", "tools/common"},
    "tools/preview": {"tools/preview", "tools/common", "hostsim"},
    "tools/edit": {"tools/edit", "tools/check", "tools/preview", "tools/common", "hostsim"},
    "tools/common": {"tools/common"},
}
# The tools' folder itself, which holds the rooms (and the tools' tests) but no source.
TOOLS = "tools"

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_SUFFIXES = (".h", ".cpp")


def includes_of(path):
    """Our own includes of a file: quoted ones, and angle ones that name a plug-in folder."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, angled = m.group(1), m.group(2)
            if quoted is not None:
                found.append((number, quoted))
            elif angled.split("/")[0] in ALLOWED:
                found.append((number, angled))
    return found


def piece(relative_path):
    folder, name = relative_path.rsplit("/", 1)
    return folder, os.path.splitext(name)[0]


def sources(root, folder):
    """The source files directly in root/folder, sorted; none when it is not there."""
    directory = os.path.join(root, folder)
    if not os.path.isdir(directory):
        return []
    return [name for name in sorted(os.listdir(directory)) if name.endswith(SOURCE_SUFFIXES)]


def arrow_finding(folder, target):
    """Why `folder` may not include `target`, or None when it may."""
    if folder in TOOL_ROOMS:
        target_folder = target.rsplit("/", 1)[0]
        if target_folder in TOOL_ROOMS[folder] or target.split("/")[0] in ALLOWED:
            return None
        return "%s/ may not include %s/" % (folder, target_folder)
    target_folder = target.split("/")[0]
    if target_folder not in ALLOWED:
        return "%s/ is not part of the plug-in" % target_folder
    if target_folder not in ALLOWED[folder] and target not in ALLOWED_HEADERS.get(folder, ()):
        return "%s/ may not include %s/" % (folder, target_folder)
    return None


def find_cycles(edges):
    """Strongly connected groups of more than one piece (Tarjan), each as a sorted list."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(groups)


def check(root):
    """Returns the findings for the tree at root, one line each."""
    findings = []
    for name in sources(root, TOOLS):
        findings.append("%s/%s: the tools' sources lie in their rooms (%s)" % (
            TOOLS, name, ", ".join(room + "/" for room in sorted(TOOL_ROOMS))))
    edges = {}  # (folder, piece) -> pieces of the same folder it includes
    for folder in sorted(ALLOWED) + sorted(TOOL_ROOMS):
        for name in sources(root, folder):
            relative = folder + "/" + name
            source = piece(relative)
            edges.setdefault(source, set())
            for line, target in includes_of(os.path.join(root, folder, name)):
                where = "%s:%d includes %s" % (relative, line, target)
                if "/" not in target:
                    findings.append(where + ": our includes name their folder")
                elif target.rsplit("/", 1)[0] == folder:
                    included = piece(target)
                    if included != source:
                        edges[source].add(included)
                else:
                    why = arrow_finding(folder, target)
                    if why is not None:
                        findings.append(where + ": " + why)
    for group in find_cycles(edges):
        folder = group[0][0]
        findings.append("%s/: %s include each other" % (folder, ", ".join(name for _, name in group)))
    return findings


# What the fixture tree holds: one upward include and one circle inside a folder of the
# plug-in; a source lying in tools/ itself, the checker including the preview, and common/
# including the checker. Its other includes are allowed ones and must not be reported.
FIXTURE_FINDINGS = [
    "tools/stray.cpp: the tools' sources lie in their rooms (tools/check/, tools/common/, tools/edit/, "
    "tools/preview/)",
    "core/hud_core.h:3 includes status/meter_bars.h: core/ may not include status/",
    "tools/check/settings_check.cpp:5 includes tools/preview/preview_stage.h: tools/check/ may not include "
    "tools/preview/",
    "tools/common/number_text.h:3 includes tools/check/settings_check.h: tools/common/ may not include "
    "tools/check/",
    "weapon/: weapon_box, weapon_names include each other",
]


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--fixture":
        findings = check(arguments[1])
        for line in findings:
            print("found: " + line)
        if findings != FIXTURE_FINDINGS:
            print("the fixture's findings differ from what it holds:")
            for line in FIXTURE_FINDINGS:
                print("expected: " + line)
            return 1
        print("the fixture's faults are all reported, nothing else")
        return 0
    if len(arguments) != 1:
        print(__doc__)
        return 2
    findings = check(arguments[0])
    for line in findings:
        print(line)
    if findings:
        return 1
    print("every include follows the allowed arrows; no pieces of a folder include each other")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
