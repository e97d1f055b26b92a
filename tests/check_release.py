#!/usr/bin/env python3
"""Reads the release zip back as a player's unzip tool would and checks it.

Usage: check_release.py ZIP DIST_DIR README.md VERSION MEMBER...

- the zip is named with the version, is intact, and holds exactly the members, at its
  top level, each byte for byte the file of that name in the release folder;
- readme.txt has CRLF line ends only, is UTF-8 with its byte-order mark, carries the version in its title,
  holds every section of the README's players' part and nothing of the developers' part;
- hud.ini's header and the changelog name the version.
Prints every fault and exits with 1 when there is one.
"""
import os
import re
import sys
import zipfile

faults = []


def fault(text):
    faults.append(text)
    print("FAULT: " + text)


def words(text):
    """Markdown or plain text reduced to its words, for comparing the two."""
    text = re.sub(r"[`*\"]", "", text)
    return " ".join(text.split())


def main():
    zip_path, dist, readme_md, version = sys.argv[1:5]
    members = sys.argv[5:]
    if os.path.basename(zip_path) != f"hud-{version}.zip":
        fault(f"{zip_path} is not named hud-{version}.zip")
    with zipfile.ZipFile(zip_path) as z:
        broken = z.testzip()
        if broken is not None:
            fault(f"{broken}: its checksum does not match")
        names = z.namelist()
        if sorted(names) != sorted(members):
            fault(f"the zip holds {names}, expected {members}")
        for name in names:
            on_disk = os.path.join(dist, name)
            if not os.path.isfile(on_disk):
                fault(f"{name} is in the zip but not in {dist}")
            elif z.read(name) != open(on_disk, "rb").read():
                fault(f"{name} in the zip differs from {on_disk}")
        contents = {name: z.read(name) for name in names}

    readme = contents.get("readme.txt", b"")
    if not readme:
        fault("readme.txt is missing or empty")
    if re.search(rb"(?<!\r)\n|\r(?!\n)", readme):
        fault("readme.txt has a line end that is not CRLF")
    if not readme.endswith(b"\r\n"):
        fault("readme.txt does not end with a line end")
    bom = "\ufeff".encode("utf-8")
    if not readme.startswith(bom):
        fault("readme.txt does not start with the UTF-8 byte-order mark")
    try:
        text = readme[len(bom):].decode("utf-8")
    except UnicodeDecodeError as e:
        fault(f"readme.txt is not UTF-8: {e}")
        text = readme.decode("utf-8", "replace")
    if version not in text.split("\r\n")[0]:
        fault(f"readme.txt's first line does not name version {version}")

    source = open(readme_md, encoding="utf-8").read()
    begin, end = source.find("<!-- players begin -->"), source.find("<!-- players end -->")
    if not 0 <= begin < end:
        fault(f"{readme_md} has no players' part")
        return
    players, developers = source[begin:end], source[end:]
    flat = words(text)
    # The readme's headings: lines underlined with "=" or "-" of their own length.
    lines = text.split("\r\n")
    readme_headings = {words(lines[i]).lower() for i in range(len(lines) - 1)
                       if lines[i].strip() and re.fullmatch(r"=+|-+", lines[i + 1])
                       and len(lines[i + 1]) == len(lines[i])}
    headings = lambda part: [words(h).lower() for h in re.findall(r"^#+\s+(.*)$", part, re.M)]
    # Every section of the players' part, its first heading aside (the readme's own title
    # stands in its place).
    for heading in headings(players)[1:]:
        if heading not in readme_headings:
            fault(f"readme.txt lacks the players' section '{heading}'")
    for heading in headings(developers):
        if heading in readme_headings:
            fault(f"readme.txt holds the developers' section '{heading}'")
    # Nor any sentence of the developers' part, however the text is wrapped.
    for sentence in re.split(r"(?<=[.:;])\s", words(re.sub(r"^#.*$", "", developers, flags=re.M))):
        if len(sentence) >= 40 and sentence in flat:
            fault(f"readme.txt holds developers' text: '{sentence}'")
    for needed in ("WINEDLLOVERRIDES=dinput8=n,b", "hud_check.exe --exe"):
        if needed not in flat:
            fault(f"readme.txt does not mention {needed}")

    ini = contents.get("hud.ini", b"").decode("latin-1").split("\r\n")
    if version not in ini[0]:
        fault(f"hud.ini's first line does not name version {version}: {ini[0]!r}")
    changelog = contents.get("CHANGELOG.md", b"").decode("utf-8")
    if not re.search(rf"^## {re.escape(version)}\s*$", changelog, re.M):
        fault(f"CHANGELOG.md has no entry '## {version}'")


main()
if faults:
    sys.exit(1)
print("release ok")
