#!/usr/bin/env python3
"""Reads the release zip back as a player's unzip tool would and checks it.

Usage: check_release.py ZIP DIST_DIR README.md LICENSE VERSION WINE_RUN
       check_release.py --self-test ZIP DIST_DIR README.md LICENSE VERSION WINE_RUN

- the zip is named with the version, is intact, and holds exactly the release's layout:
  what goes beside the game at its top, the tools and the modders' guide in tools/, each
  member byte for byte the file of its name in the release folder;
- readme.txt, modding.txt and CHANGELOG.txt have CRLF line ends only, are UTF-8 with
  their byte-order mark and carry the version in their title; LICENSE.txt is the
  repository's LICENSE with CRLF line ends, the MIT licence;
- readme.txt holds every section of the README's players' part, modding.txt every
  section of its modders' part, and neither anything of the developers' part;
- readme.txt is short enough to be read: at most 150 lines; installing first, then Wine
  and Proton, then "when nothing shows", installing and Wine within its first 40 lines,
  "when nothing shows" within 50; the removal naming the plug-in's three files and every
  file and folder the tools leave (tools/common/left_files.h, beside README.md); a
  bug-report template; the licence;
- hud_preview.exe --help (run through WINE_RUN) names every built-in scenario that its
  --list prints;
- hud.ini's header and the changelog name the version.
Prints every fault and exits with 1 when there is one.

--self-test plays the checks on copies of the release that each break one promise (a flat
zip, a long readme, ...) and fails unless each copy's fault, and no fault of the release
itself, is reported.
"""
import io
import os
import re
import subprocess
import sys
import tempfile
import zipfile

# The release's layout: beside the game, and in its tools folder.
TOP = ["hud.asi", "hud.ini", "readme.txt", "LICENSE.txt", "CHANGELOG.txt"]
TOOLS = ["hud_check.exe", "hud_preview.exe", "hud_edit.exe", "modding.txt"]
LAYOUT = TOP + ["tools/" + name for name in TOOLS]
READABLE_LINES = 150
FIRST_SCREEN = 40
# "When nothing shows" comes after the Wine and Proton section, which every Linux player
# needs first: it ends within a taller window's first screen.
NOTHING_SHOWS_BY = 50
# The names of what the tools leave in a player's folders, relative to README.md.
LEFT_FILES = os.path.join("tools", "common", "left_files.h")
BOM = "\ufeff".encode("utf-8")


def words(text):
    """Markdown or plain text reduced to its words, for comparing the two."""
    text = re.sub(r"[`*\"]", "", text)
    return " ".join(text.split())


def headings_of(part):
    return [words(h).lower() for h in re.findall(r"^#+\s+(.*)$", part, re.M)]


def sections_of(lines):
    """The plain text's sections: (heading, first line, last line), 1-based, a heading
    being a line underlined with '=' or '-' of its own length."""
    starts = [i for i in range(len(lines) - 1)
              if lines[i].strip() and re.fullmatch(r"=+|-+", lines[i + 1]) and len(lines[i + 1]) == len(lines[i])]
    sections = []
    for n, i in enumerate(starts):
        end = starts[n + 1] if n + 1 < len(starts) else len(lines)
        while end > i + 1 and not lines[end - 1].strip():
            end -= 1
        sections.append((words(lines[i]).lower(), i + 1, end))
    return sections


def readme_part(source, name):
    begin, end = source.find(f"<!-- {name} begin -->"), source.find(f"<!-- {name} end -->")
    return source[begin:end] if 0 <= begin < end else None


def left_names(header):
    """The names of left_files.h: each constant's text."""
    return re.findall(r'^constexpr char k\w+\[\] = "([^"]+)";', header, re.M)


def removal_mentions(body, name):
    """Whether the removal's text names `name` of left_files.h: an ending (".fixed.ini")
    after a file name or '*', a folder ("preview", no '.') followed by '\\', a file
    as it is."""
    if name.startswith("."):
        return re.search(r"[\w*]" + re.escape(name.lower()) + r"\b", body) is not None
    if "." not in name:
        return name.lower() + "\\" in body
    return name.lower() in body


def scenarios_of(listing):
    """The built-in scenarios' names in hud_preview --list: "; ---- NAME" each."""
    return re.findall(r"^; ---- (\S+)", listing, re.M)


def check(contents, names, dist, source, licence, version, tools, fault):
    """`contents`: the zip's members by name; `dist`: the release folder they come from;
    `tools`: what the tools say of themselves ("left": left_files.h, "help" and "list": the
    preview's --help and --list)."""
    if sorted(names) != sorted(LAYOUT):
        fault(f"the zip holds {sorted(names)}, expected {sorted(LAYOUT)}")
    for name in names:
        on_disk = os.path.join(dist, os.path.basename(name))
        if not os.path.isfile(on_disk):
            fault(f"{name} is in the zip but not in {dist}")
        elif contents[name] != open(on_disk, "rb").read():
            fault(f"{name} in the zip differs from {on_disk}")

    def text_of(name):
        data = contents.get(name, b"")
        if not data:
            fault(f"{name} is missing or empty")
            return []
        if re.search(rb"(?<!\r)\n|\r(?!\n)", data):
            fault(f"{name} has a line end that is not CRLF")
        if not data.endswith(b"\r\n"):
            fault(f"{name} does not end with a line end")
        if not data.startswith(BOM):
            fault(f"{name} does not start with the UTF-8 byte-order mark")
        try:
            text = data[len(BOM):].decode("utf-8")
        except UnicodeDecodeError as e:
            fault(f"{name} is not UTF-8: {e}")
            text = data.decode("utf-8", "replace")
        lines = text.split("\r\n")
        if version not in lines[0]:
            fault(f"{name}'s first line does not name version {version}")
        return lines[:-1] if lines and lines[-1] == "" else lines

    readme, modding = text_of("readme.txt"), text_of("tools/modding.txt")
    players, modders = readme_part(source, "players"), readme_part(source, "modders")
    if players is None or modders is None:
        fault("the README has no players' or no modders' part")
        return
    developers = source[source.find("<!-- modders end -->"):]
    for name, lines, part in (("readme.txt", readme, players), ("tools/modding.txt", modding, modders)):
        have = {heading for heading, _, _ in sections_of(lines)}
        # Every section of its part, its first heading aside (the text's own title stands
        # in its place), and nothing of the developers'.
        for heading in headings_of(part)[1:]:
            if heading not in have:
                fault(f"{name} lacks the section '{heading}'")
        for heading in headings_of(developers):
            if heading in have:
                fault(f"{name} holds the developers' section '{heading}'")
        flat = words(" ".join(lines))
        for sentence in re.split(r"(?<=[.:;])\s", words(re.sub(r"^#.*$", "", developers, flags=re.M))):
            if len(sentence) >= 40 and sentence in flat:
                fault(f"{name} holds developers' text: '{sentence}'")

    # The players' readme, section by section: (what it is about, a word of its heading,
    # what it must say, where it must end at the latest).
    if len(readme) > READABLE_LINES:
        fault(f"readme.txt has {len(readme)} lines, more than {READABLE_LINES}")
    sections = sections_of(readme)
    promises = [
        ("installing", "install", ["hud.asi", "hud.ini", "extracts to"], FIRST_SCREEN),
        ("Wine and Proton", "wine", ["WINEDLLOVERRIDES=dinput8=n,b", "%command%"], FIRST_SCREEN),
        ("when nothing shows", "nothing shows", ["double-click tools\\hud_check.exe", "first line"], NOTHING_SHOWS_BY),
        ("removing", "remov", ["hud.asi", "hud.ini", "hud.log", "in memory", "no file of the game"], None),
        ("changing the settings", "changing", ["double-click tools\\hud_edit.exe to change the settings in your browser"],
         None),
        ("reporting a bug", "bug", ["hud_check.exe --report", "hud-report.txt", "hud.log", "What I saw:"], None),
        ("the licence", "licen", ["MIT", "LICENSE.txt"], None),
    ]
    for about, word, needed, by in promises:
        found = [s for s in sections if word in s[0]]
        if not found:
            fault(f"readme.txt has no section on {about} (a heading with '{word}')")
            continue
        heading, first, last = found[0]
        body = words(" ".join(readme[first - 1:last])).lower()
        for phrase in needed:
            if words(phrase).lower() not in body:
                fault(f"readme.txt's section '{heading}' does not say '{phrase}'")
        if by is not None and last > by:
            fault(f"readme.txt's section '{heading}' ends at line {last}, after line {by}")
        if word == "remov":
            raw = " ".join(readme[first - 1:last]).lower()
            for name in tools["left"]:
                if not removal_mentions(raw, name):
                    fault(f"readme.txt's section '{heading}' does not name {name}, which the tools write")
    # Installing, then Wine and Proton, then "when nothing shows": the first three sections
    # after the title, in this order.
    order = [next((n for n, s in enumerate(sections) if word in s[0]), None) for _, word, _, _ in promises[:3]]
    if order != [1, 2, 3]:
        fault(f"readme.txt's first sections are {[s[0] for s in sections[1:4]]}: expected installing, Wine and "
              f"Proton, when nothing shows")
    help_text = words(tools["help"])
    for scenario in scenarios_of(tools["list"]):
        if not re.search(r"\b" + re.escape(scenario) + r"\b", help_text):
            fault(f"hud_preview --help does not name the built-in scenario {scenario}")
    if not scenarios_of(tools["list"]):
        fault("hud_preview --list names no built-in scenario")
    # The template is a block of its own, indented, so that it can be copied.
    if not any(line.startswith("    What I saw:") for line in readme):
        fault("readme.txt's bug report has no template block")
    if "hud_check.exe --exe" not in words(" ".join(modding)):
        fault("modding.txt does not mention hud_check.exe --exe")

    expected_licence = licence.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")
    if contents.get("LICENSE.txt") != expected_licence:
        fault("LICENSE.txt is not the repository's LICENSE with CRLF line ends")
    if not licence.startswith("MIT License") or "Copyright (C) " not in licence:
        fault("LICENSE is not the MIT licence with a copyright line")
    ini = contents.get("hud.ini", b"").decode("latin-1").split("\r\n")
    if version not in ini[0]:
        fault(f"hud.ini's first line does not name version {version}: {ini[0]!r}")
    changelog = text_of("CHANGELOG.txt")
    if not any(changelog[i] == version and changelog[i + 1] == "=" * len(version)
               for i in range(len(changelog) - 1)):
        fault(f"CHANGELOG.txt has no heading '{version}'")


def check_zip(zip_path, dist, source, licence, version, tools, fault):
    if os.path.basename(zip_path) != f"hud-{version}.zip":
        fault(f"{zip_path} is not named hud-{version}.zip")
    with zipfile.ZipFile(zip_path) as z:
        broken = z.testzip()
        if broken is not None:
            fault(f"{broken}: its checksum does not match")
        names = [n for n in z.namelist() if not n.endswith("/")]
        contents = {name: z.read(name) for name in names}
    check(contents, names, dist, source, licence, version, tools, fault)


def crlf(text):
    return BOM + text.replace("\n", "\r\n").encode("utf-8")


def readme_lines(contents):
    return contents["readme.txt"][len(BOM):].decode("utf-8").replace("\r\n", "\n").rstrip("\n").split("\n")


def with_readme(contents, lines):
    contents["readme.txt"] = crlf("\n".join(lines) + "\n")


def push_down(contents):
    """The readme with a long paragraph right under its title."""
    lines = readme_lines(contents)
    with_readme(contents, lines[:3] + ["A line of preamble."] * FIRST_SCREEN + lines[3:])


def forget_the_log(contents):
    lines = readme_lines(contents)
    with_readme(contents, [line.replace("hud.log", "the log") for line in lines])


def replace_in_readme(old, new):
    return lambda c: with_readme(c, [line.replace(old, new) for line in readme_lines(c)])


def wine_after_nothing_shows(contents):
    """The readme with its Wine and Proton section moved below "when nothing shows"."""
    lines = readme_lines(contents)
    sections = sections_of(lines)
    wine = next(n for n, s in enumerate(sections) if "wine" in s[0])
    start, end = sections[wine][1] - 1, sections[wine + 1][1] - 1
    after = sections[wine + 2][1] - 1
    with_readme(contents, lines[:start] + lines[end:after] + lines[start:end] + lines[after:])


# Each case: what it breaks, how, and the words of the fault it must give.
BROKEN_RELEASES = [
    ("a flat zip", lambda c: c.update({n.split("/")[-1]: c.pop(n) for n in list(c) if n.startswith("tools/")}),
     "the zip holds"),
    ("no licence", lambda c: c.pop("LICENSE.txt"), "the zip holds"),
    ("the old changelog", lambda c: c.update({"CHANGELOG.md": c.pop("CHANGELOG.txt")}), "the zip holds"),
    ("a readme of 200 lines", lambda c: with_readme(c, readme_lines(c) + ["more"] * 200), "more than 150"),
    ("install below the first screen", push_down, "after line 40"),
    ("the removal without hud.log", forget_the_log, "does not say 'hud.log'"),
    ("a bug report without the report file",
     lambda c: with_readme(c, [line.replace("hud-report.txt", "a file") for line in readme_lines(c)]),
     "does not say 'hud-report.txt'"),
    ("LF line ends in modding.txt", lambda c: c.update({"tools/modding.txt": c["tools/modding.txt"].replace(b"\r\n", b"\n")}),
     "modding.txt has a line end that is not CRLF"),
    ("a licence with LF line ends", lambda c: c.update({"LICENSE.txt": c["LICENSE.txt"].replace(b"\r\n", b"\n")}),
     "LICENSE.txt is not the repository's LICENSE"),
    ("Wine and Proton after \"when nothing shows\"", wine_after_nothing_shows, "readme.txt's first sections are"),
    ("the removal without the backup", replace_in_readme("hud.ini.bak", "the backup"), "does not name .bak"),
    ("the removal without the preview's folder", replace_in_readme("preview\\", "preview"), "does not name preview"),
]

# The same for what the tools say of themselves.
BROKEN_TOOLS = [
    ("a new file the tools write", lambda t: t.update({"left": t["left"] + ["hud-notes.txt"]}),
     "does not name hud-notes.txt"),
    ("--help without the notice scenario", lambda t: t.update({"help": t["help"].replace("notice", "")}),
     "does not name the built-in scenario notice"),
]


def self_test(zip_path, source, licence, version, original_tools):
    with zipfile.ZipFile(zip_path) as z:
        original = {n: z.read(n) for n in z.namelist() if not n.endswith("/")}
    failures = []
    cases = [(what, breaks, lambda t: None, expected) for what, breaks, expected in BROKEN_RELEASES]
    cases += [(what, lambda c: None, breaks, expected) for what, breaks, expected in BROKEN_TOOLS]
    for what, breaks, breaks_tools, expected in [("the release itself", lambda c: None, lambda t: None, None)] + cases:
        contents, tools = dict(original), dict(original_tools)
        breaks(contents)
        breaks_tools(tools)
        with tempfile.TemporaryDirectory() as dist:
            # The release folder of this copy: each member under its own name.
            for name, data in contents.items():
                open(os.path.join(dist, os.path.basename(name)), "wb").write(data)
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, "w") as z:
                for name, data in contents.items():
                    z.writestr(name, data)
            path = os.path.join(dist, f"hud-{version}.zip")
            open(path, "wb").write(buffer.getvalue())
            faults = []
            check_zip(path, dist, source, licence, version, tools, faults.append)
        if expected is None and faults:
            failures.append(f"{what}: faults reported: {faults}")
        elif expected is not None and not any(expected in f for f in faults):
            failures.append(f"{what}: no fault with '{expected}' among {faults}")
        else:
            print(f"{what}: {faults[0] if faults else 'no fault'}")
    for failure in failures:
        print("SELF-TEST FAILED: " + failure)
    return not failures


def main():
    args = sys.argv[1:]
    testing = args[:1] == ["--self-test"]
    if testing:
        args = args[1:]
    zip_path, dist, readme_md, licence_path, version, wine_run = args
    source = open(readme_md, encoding="utf-8").read()
    licence = open(licence_path, encoding="utf-8").read()
    tools = {"left": left_names(open(os.path.join(os.path.dirname(readme_md), LEFT_FILES), encoding="utf-8").read())}
    for option in ("help", "list"):
        run = subprocess.run([wine_run, os.path.join(dist, "hud_preview.exe"), "--no-pause", "--" + option],
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        tools[option] = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    if testing:
        sys.exit(0 if self_test(zip_path, source, licence, version, tools) else 1)
    faults = []

    def fault(text):
        faults.append(text)
        print("FAULT: " + text)

    check_zip(zip_path, dist, source, licence, version, tools, fault)
    if faults:
        sys.exit(1)
    print("release ok")


main()
