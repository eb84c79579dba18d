#!/usr/bin/env python3
"""The Debian changelog and the AppStream release list, both from CHANGES.

  package-texts.py changelog CHANGES VERSION MAINTAINER OUT
  package-texts.py metainfo CHANGES VERSION TEMPLATE OUT

A release in CHANGES is a heading "1.02 (YYYY-MM-DD, file version 1.2.24.0, ...)" underlined
with dashes, then paragraphs and "- " items whose lines go on indented. The newest release
must be the version being built, so that neither text lies about what it ships.
"""
import datetime
import re
import sys
import textwrap
from xml.sax.saxutils import escape

HEADING = re.compile(r"^(\S+) \((\d{4}-\d{2}-\d{2}), file version (\d+\.\d+\.\d+)\.(\d+)\b.*\)$")


def package_version(major_minor_stage, build):
    # The build number is left out when 0, as project(VERSION) leaves it out.
    return major_minor_stage if build == "0" else f"{major_minor_stage}.{build}"


def read_releases(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    releases = []
    for number, line in enumerate(lines):
        match = HEADING.match(line)
        if not match or number + 1 >= len(lines) or not re.fullmatch(r"-{3,}", lines[number + 1]):
            continue
        releases.append({"shown": match[1], "date": datetime.date.fromisoformat(match[2]),
                         "version": package_version(match[3], match[4]), "start": number + 2})
    if not releases:
        sys.exit(f"{path}: no release heading like '1.02 (2027-01-03, file version 1.2.24.0)'")
    for index, release in enumerate(releases):
        end = releases[index + 1]["start"] - 2 if index + 1 < len(releases) else len(lines)
        release["blocks"] = blocks(lines[release["start"]:end])
    return releases


def blocks(lines):
    """("p" | "li", text) for each paragraph and item, their lines joined."""
    found = []
    for line in lines:
        if not line.strip():
            found.append(None)
        elif line.startswith("- "):
            found.append(["li", line[2:].strip()])
        elif found and found[-1] is not None:
            found[-1][1] += " " + line.strip()
        else:
            found.append(["p", line.strip()])
    return [tuple(b) for b in found if b is not None]


def newest_checked(releases, version):
    if releases[0]["version"] != version:
        sys.exit(f"CHANGES: the newest release is {releases[0]['version']}, the build is {version}; "
                 "add the release's entry to CHANGES")
    return releases


def changelog(releases, maintainer):
    out = []
    for release in releases:
        out.append(f"tarbelo ({release['version']}) unstable; urgency=medium\n")
        for _, text in release["blocks"]:
            out.append(textwrap.fill(text, width=78, initial_indent="  * ", subsequent_indent="    ",
                                     break_on_hyphens=False))
        stamp = datetime.datetime.combine(release["date"], datetime.time(12), datetime.timezone.utc)
        out.append(f"\n -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n")
    return "\n".join(out)


def release_list(releases):
    out = ["<releases>"]
    for release in releases:
        out.append(f'    <release version="{release["version"]}" date="{release["date"].isoformat()}">')
        out.append("      <description>")
        items_open = False
        for kind, text in release["blocks"]:
            if kind == "li" and not items_open:
                out.append("        <ul>")
                items_open = True
            elif kind == "p" and items_open:
                out.append("        </ul>")
                items_open = False
            indent = "          " if kind == "li" else "        "
            out.append(f"{indent}<{kind}>{escape(text)}</{kind}>")
        if items_open:
            out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    out.append("  </releases>")
    return "\n".join(out)


def main(argv):
    if len(argv) != 6 or argv[1] not in ("changelog", "metainfo"):
        sys.exit(__doc__)
    mode, changes, version, extra, out = argv[1:]
    releases = newest_checked(read_releases(changes), version)
    if mode == "changelog":
        text = changelog(releases, extra)
    else:
        template = open(extra, encoding="utf-8").read()
        if "<releases/>" not in template:
            sys.exit(f"{extra}: no <releases/> to fill")
        text = template.replace("<releases/>", release_list(releases))
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
