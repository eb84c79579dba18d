#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not use.

Each folder is one library that exposes only its own headers, so the compiler already refuses
most upward includes; this check also covers what an include path cannot: a header reached
through a relative path, and the test folders, which mirror the layers they test.
"""
import pathlib
import re
import sys

# Each layer and the layers it may include directly; the uses are transitive.
USES = {
    "vocabulary": [],
    "names": [],
    "system": [],
    "engine/number": [],
    "engine": ["engine/number"],
    "settings": ["vocabulary", "system", "names"],
    "ui": ["engine", "settings"],
    "platform/win32": ["ui"],
    "platform/linux/x11": ["vocabulary", "system"],
    "platform/linux/wayland": ["vocabulary", "system", "platform/linux/x11"],
    "platform/linux": ["ui", "platform/linux/x11", "platform/linux/wayland"],
    "platform/linux/ime": ["ui", "platform/linux"],
    "platform/linux/fcitx5": ["ui", "platform/linux/x11", "platform/linux/ime"],
    "platform/linux/ibus": ["ui", "platform/linux/x11", "platform/linux/ime"],
    "tools/keyscript": ["vocabulary"],
    "tools/cli": ["ui", "tools/keyscript"],
    "tools/e2e": ["names", "system", "tools/keyscript"],
    "tools/bench": ["platform/linux/x11"],
    "tools/icons": [],
}
# What the tests of a layer may use beyond it: the key map's tests type through the drivers'
# US layout.
TEST_USES = {"ui": ["tools/keyscript"], "platform/linux/fcitx5": ["tools/keyscript"],
             "platform/linux/ime": ["tools/keyscript"]}
# Headers the build generates, by the layer that owns them.
GENERATED = {"Version.h": "names"}
SOURCE_SUFFIXES = {".h", ".cpp"}


def closure(layer, seen=None):
    seen = set() if seen is None else seen
    for used in USES[layer]:
        if used not in seen:
            seen.add(used)
            closure(used, seen)
    return seen


def layer_of(relative):
    """The longest layer folder that holds the path, for sources and for tests alike."""
    parts = relative.parts[1:] if relative.parts[0] == "tests" else relative.parts
    text = "/".join(parts)
    best = None
    for layer in USES:
        if text.startswith(layer + "/") and (best is None or len(layer) > len(best)):
            best = layer
    return best


def main(root):
    root = pathlib.Path(root).resolve()
    sources = [p for p in root.rglob("*") if p.suffix in SOURCE_SUFFIXES
               and "build" not in p.relative_to(root).parts and ".git" not in p.parts]
    owners = {}
    for path in sources:
        owners.setdefault(path.name, []).append(path)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    faults = []
    for path in sources:
        relative = path.relative_to(root)
        is_test = relative.parts[0] == "tests"
        layer = layer_of(relative)
        allowed = None if layer is None else closure(layer) | {layer}
        if is_test and layer in TEST_USES:
            for extra in TEST_USES[layer]:
                allowed |= closure(extra) | {extra}
        for name in include.findall(path.read_text(encoding="utf-8", errors="replace")):
            if "/" in name or "\\" in name:
                faults.append(f"{relative}: includes \"{name}\" by a path; name the header alone")
                continue
            if (path.parent / name).exists():
                continue  # its own folder
            targets = owners.get(name, [])
            target_layers = {layer_of(t.relative_to(root)) for t in targets
                             if t.relative_to(root).parts[0] != "tests"}
            if name in GENERATED:
                target_layers = {GENERATED[name]}
            test_only = all(t.relative_to(root).parts[0] == "tests" for t in targets) and targets
            if test_only:
                if not is_test:
                    faults.append(f"{relative}: includes the test header \"{name}\"")
                continue
            if not target_layers or allowed is None:
                continue  # a system header, or a file outside the layers (tests/support, ...)
            if not target_layers & allowed:
                faults.append(f"{relative} ({layer}): includes \"{name}\" of "
                              f"{', '.join(sorted(str(l) for l in target_layers))}")
    for fault in faults:
        print(fault)
    print(f"{len(sources)} files checked, {len(faults)} upward or path includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]))
