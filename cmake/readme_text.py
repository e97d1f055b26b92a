#!/usr/bin/env python3
"""Writes one of the release's texts.

Usage: readme_text.py SOURCE VERSION OUTPUT [PART]

PART is "players" (readme.txt, the default) or "modders" (tools\modding.txt): the text
between SOURCE's (the README's) "PART begin" and "PART end" markers; "changelog"
(CHANGELOG.txt): the whole of SOURCE; "licence" (LICENSE.txt): SOURCE as it is, with
CRLF line ends alone. The others are read in Notepad, so the Markdown becomes plain
text: headings are underlined, paragraphs and list items are wrapped to 78 columns, code
blocks are indented, tables become aligned columns with their last column wrapped (at 100
columns), link syntax goes, and code spans lose their backticks (quoted unless they are
a bare name). The file is UTF-8 with a byte-order mark, by which every Notepad knows it
(without one, older ones read it in the ANSI code page), and CRLF line ends.
"""
import re
import sys
import textwrap

WIDTH = 78
# Tables may run wider, so that most rows of the key table keep to one line.
TABLE_WIDTH = 100
# Each text's title, with the version; the source's own first heading is left out.
TITLES = {"players": "HUD plug-in, version {}", "modders": "HUD plug-in, version {}: settings, checks and preview",
          "changelog": "HUD plug-in, version {}: the changes of each version"}
# Stands for a space inside a code span while wrapping, so that a command stays on one line.
KEEP_SPACE = "\x00"


def code(span):
    # A name (file, key, option) reads well bare; anything else, such as a command or
    # "Enabled=yes", is quoted so that it stands apart from the sentence around it.
    text = span.group(1)
    if not re.fullmatch(r"(--)?[A-Za-z_][\w.\\/-]*", text) and '"' not in text:
        text = '"' + text + '"'
    # A short one stays on one line; a long one may wrap like the text around it.
    return text.replace(" ", KEEP_SPACE) if len(text) <= 32 else text


def inline(text):
    text = re.sub(r"\[([^\]]*)\]\(([^)]*)\)", r"\1 (\2)", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    return re.sub(r"`([^`]*)`", code, text)


def wrap(text, first, rest):
    lines = textwrap.wrap(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                          break_long_words=False, break_on_hyphens=False)
    return [line.replace(KEEP_SPACE, " ") for line in lines]


def table(rows):
    cells = [[inline(c.strip()).replace(KEEP_SPACE, " ") for c in row.strip().strip("|").split("|")]
             for row in rows]
    cells = [r for r in cells if not all(re.fullmatch(r":?-+:?", c) for c in r)]
    columns = len(cells[0])
    widths = [max(len(r[i]) for r in cells) for i in range(columns - 1)]
    indent = sum(widths) + 2 * (columns - 1)
    out = []
    rule_at = None
    for n, row in enumerate(cells):
        lead = "".join(c.ljust(w + 2) for c, w in zip(row, widths))
        last = textwrap.wrap(row[-1], max(TABLE_WIDTH - indent, 30), break_long_words=False,
                             break_on_hyphens=False) or [""]
        out.append((lead + last[0]).rstrip())
        out.extend(" " * indent + line for line in last[1:])
        if n == 0:
            rule_at = len(out)
    out.insert(rule_at, "-" * max(len(line) for line in out))
    return out


def convert(lines):
    out = []
    i = 0
    first_heading = True

    def separate():
        if out and out[-1] != "":
            out.append("")

    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if not stripped or (stripped.startswith("<!--") and stripped.endswith("-->")):
            i += 1
        elif stripped.startswith("```"):
            i += 1
            separate()
            while i < len(lines) and not lines[i].strip().startswith("```"):
                out.append(("    " + lines[i]).rstrip())
                i += 1
            i += 1
        elif stripped.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].strip().startswith("|"):
                rows.append(lines[i])
                i += 1
            separate()
            out.extend(table(rows))
        elif stripped.startswith("#"):
            level = len(stripped) - len(stripped.lstrip("#"))
            title = inline(stripped.lstrip("#").strip())
            i += 1
            # The part's own heading ("For players") only matters inside the README: the
            # readme's title stands in its place.
            if first_heading:
                first_heading = False
                continue
            separate()
            title = title.replace(KEEP_SPACE, " ")
            out.append(title.upper() if level <= 2 else title)
            out.append(("=" if level <= 2 else "-") * len(title))
        else:
            # A paragraph, or list items with their indented continuation lines.
            block = []
            while i < len(lines):
                s = lines[i].strip()
                if not s or s.startswith(("```", "|", "#", "<!--")):
                    break
                block.append(lines[i])
                i += 1
            separate()
            items = []
            for b in block:
                item = re.match(r"(\s*)([-*]|\d+\.)\s+(.*)", b)
                if item:
                    items.append([item.group(1) + item.group(2) + " ", item.group(3)])
                elif items:
                    items[-1][1] += " " + b.strip()
                else:
                    items.append(["", b.strip()])
            for marker, text in items:
                out.extend(wrap(inline(text), marker, " " * len(marker)))
    return out


def main():
    source, version, output = sys.argv[1:4]
    name = sys.argv[4] if len(sys.argv) > 4 else "players"
    if name not in TITLES and name != "licence":
        sys.exit(f"no part named {name}: {', '.join(TITLES)}, licence")
    text = open(source, encoding="utf-8").read().replace("\r\n", "\n")
    if name == "licence":
        with open(output, "wb") as f:
            f.write(text.replace("\n", "\r\n").encode("utf-8"))
        return
    if name == "changelog":
        part = text
    else:
        begin, end = f"<!-- {name} begin -->", f"<!-- {name} end -->"
        if begin not in text or end not in text or text.index(begin) > text.index(end):
            sys.exit(f"{source}: no {name}' part between {begin} and {end}")
        part = text[text.index(begin) + len(begin):text.index(end)]
    title = TITLES[name].format(version)
    lines = [title, "=" * len(title), ""] + convert(part.split("\n"))
    body = "\n".join(lines).rstrip("\n") + "\n"
    with open(output, "wb") as f:
        f.write("\ufeff".encode("utf-8") + body.replace("\n", "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
