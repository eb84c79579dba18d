#!/usr/bin/env python3
"""Checks the package managers' manifests made beside the release zip: each one valid under
its published schema (kept in the tree, so no network), all naming this version, the zip's
address and SHA-256, and a program that is in the zip.

  check-manifests.py MANIFESTS_DIR ZIP SCHEMAS_DIR VERSION
"""
import hashlib
import json
import pathlib
import sys
import zipfile

import jsonschema
import yaml

WINGET = {"version": "Tarbelo.Tarbelo.yaml", "installer": "Tarbelo.Tarbelo.installer.yaml",
          "defaultLocale": "Tarbelo.Tarbelo.locale.en-US.yaml"}


def schema_faults(document, schema_path):
    schema = json.loads(schema_path.read_text(encoding="utf-8"))
    validator = jsonschema.validators.validator_for(schema)(schema, format_checker=jsonschema.FormatChecker())
    return [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}" for e in validator.iter_errors(document)]


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    manifests, zip_path, schemas, version = pathlib.Path(argv[1]), pathlib.Path(argv[2]), pathlib.Path(argv[3]), argv[4]
    if not zip_path.is_file():
        sys.exit(f"manifests: {zip_path} is missing; cmake --build --preset windows --target package")
    sha256 = hashlib.sha256(zip_path.read_bytes()).hexdigest()
    with zipfile.ZipFile(zip_path) as z:
        in_zip = set(z.namelist())
    faults = []

    def check(name, condition, what):
        if not condition:
            faults.append(f"{name}: {what}")

    winget_schemas = schemas / "microsoft-winget-cli" / "v1.10.0"
    for kind, file_name in WINGET.items():
        path = manifests / "winget" / file_name
        if not path.is_file():
            faults.append(f"{path} is missing")
            continue
        document = yaml.safe_load(path.read_text(encoding="utf-8"))
        for fault in schema_faults(document, winget_schemas / f"manifest.{kind}.1.10.0.json"):
            faults.append(f"{file_name}: {fault}")
        check(file_name, document.get("ManifestType") == kind, f"ManifestType is not {kind}")
        check(file_name, document.get("PackageIdentifier") == "Tarbelo.Tarbelo", "another PackageIdentifier")
        check(file_name, document.get("PackageVersion") == version, f"PackageVersion is not {version}")
        if kind == "installer":
            installers = document.get("Installers") or [{}]
            check(file_name, all(i.get("InstallerSha256", "").lower() == sha256 for i in installers),
                  "InstallerSha256 is not the zip's")
            check(file_name, all(i.get("InstallerUrl", "").endswith("/" + zip_path.name) for i in installers),
                  f"InstallerUrl does not name {zip_path.name}")
            for nested in document.get("NestedInstallerFiles", []):
                inside = nested["RelativeFilePath"].replace("\\", "/")
                check(file_name, inside in in_zip, f"{inside} is not in the zip")

    scoop_path = manifests / "scoop" / "tarbelo.json"
    if not scoop_path.is_file():
        faults.append(f"{scoop_path} is missing")
    else:
        scoop = json.loads(scoop_path.read_text(encoding="utf-8"))
        for fault in schema_faults(scoop, schemas / "ScoopInstaller-Scoop" / "schema.json"):
            faults.append(f"tarbelo.json: {fault}")
        check("tarbelo.json", scoop.get("version") == version, f"version is not {version}")
        x64 = scoop.get("architecture", {}).get("64bit", {})
        check("tarbelo.json", x64.get("hash", "").lower() == sha256, "hash is not the zip's")
        check("tarbelo.json", x64.get("url", "").endswith("/" + zip_path.name), f"url does not name {zip_path.name}")
        check("tarbelo.json", f"{scoop.get('extract_dir')}/{scoop.get('bin')}" in in_zip,
              "extract_dir/bin is not in the zip")

    if faults:
        sys.exit("manifests: " + "\n  ".join(faults))
    print(f"manifests: winget and Scoop valid for {zip_path.name} ({sha256[:12]}...)")


if __name__ == "__main__":
    main(sys.argv)
