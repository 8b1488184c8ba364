#!/usr/bin/env python3
"""The translation files are complete and up to date with the sources.

Usage: check_translations.py LUPDATE SOURCE_ROOT

For every language's file in translations/ (the English one aside):
- lupdate, run over the sources as the build runs it, finds no text that the file lacks
  and none that it holds for nothing (a text left out of the translation, or one the
  sources no longer have);
- every text has a translation that is neither empty nor marked unfinished, with every
  plural form filled in, and keeps the source's placeholders.
The English file holds finished plural forms, one for each text with a number.
Prints each fault and exits 1 when there is any.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

FOLDERS = ("core", "store", "import", "recorder", "shell", "ui")
OPTIONS = ["-locations", "none", "-no-obsolete",
           "-tr-function-alias",
           "QT_TRANSLATE_NOOP+=KORA_TRANSLATE_NOOP,QT_TRANSLATE_NOOP+=KORA_TEXT,"
           "QT_TRANSLATE_N_NOOP+=KORA_TEXT_N"]
# Every text is looked up in the context of a class of the program (tr() names it
# with its namespace): a context without it is one the program never asks for.
CONTEXT = re.compile(r"^kora::(\w+::)*\w+$")
PLACEHOLDER = re.compile(r"%(?:L?\d+|n)")


def messages(path):
    """(context, source, comment, numerus) -> translation element, for every message."""
    found = {}
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source"), message.findtext("comment") or "",
                   message.get("numerus") == "yes")
            found[key] = message.find("translation")
    return found


def sources(root):
    files = []
    for folder in FOLDERS:
        for pattern in ("*.cpp", "*.h"):
            files.extend(sorted((root / folder).rglob(pattern)))
    return [str(file) for file in files]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    lupdate, root = sys.argv[1], pathlib.Path(sys.argv[2])
    english = root / "translations" / "korascheduler_en.ts"
    languages = sorted(path for path in (root / "translations").glob("korascheduler_*.ts")
                       if path != english)
    faults = []
    current = {}
    for translated in languages:
        name = translated.name
        with tempfile.TemporaryDirectory() as work:
            fresh = pathlib.Path(work) / name
            shutil.copy(translated, fresh)
            run = subprocess.run(
                [lupdate, *OPTIONS, "-I", str(root), *sources(root), "-ts", str(fresh)],
                capture_output=True, text=True)
            if run.returncode != 0:
                print(run.stdout + run.stderr, file=sys.stderr)
                return 1
            kept, current = messages(translated), messages(fresh)
        for key in sorted(current.keys() - kept.keys()):
            faults.append(f"{name}: left out of the translation: [{key[0]}] {key[1]!r}")
        for key in sorted(kept.keys() - current.keys()):
            faults.append(f"{name}: no longer in the sources: [{key[0]}] {key[1]!r}")
        for (context, source, _, numerus), translation in sorted(kept.items()):
            where = f"{name}: [{context}] {source!r}"
            if not CONTEXT.match(context):
                faults.append(f"a context the program never asks for: {where}")
            if translation is None or translation.get("type") in ("unfinished", "vanished",
                                                                  "obsolete"):
                faults.append(f"not translated: {where}")
                continue
            forms = [form.text or "" for form in translation.iter("numerusform")] \
                if numerus else [translation.text or ""]
            wanted = set(PLACEHOLDER.findall(source))
            for form in forms:
                if not form.strip():
                    faults.append(f"empty translation: {where}")
                elif numerus and "%n" not in form:
                    faults.append(f"a plural form without %n: {where}")
                elif not numerus and set(PLACEHOLDER.findall(form)) != wanted:
                    faults.append(f"placeholders differ: {where} -> {form!r}")
        if not faults:
            print(f"{name}: {len(kept)} texts, all translated")

    plurals = messages(english)
    for key in sorted(key for key in current if key[3] and key not in plurals):
        faults.append(f"English: no plural forms for [{key[0]}] {key[1]!r}")
    for (context, source, _, numerus), translation in sorted(plurals.items()):
        where = f"[{context}] {source!r}"
        forms = [form.text or "" for form in translation.iter("numerusform")]
        if not numerus or translation.get("type") or len(forms) != 2 or not all(
                "%n" in form for form in forms):
            faults.append(f"English: not a finished plural form: {where}")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
