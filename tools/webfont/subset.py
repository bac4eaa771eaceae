#!/usr/bin/python3
"""Cuts the interface font down to the characters the game can show, for the browser build.

The full CJK font is 5 MB; the page downloads only the glyphs of the texts in the content and
the code, plus printable ASCII (typed text, numbers, names). Usage:
    subset.py FONT OUT SOURCE_DIR...
"""
import pathlib
import subprocess
import sys
import tempfile

TEXT_SUFFIXES = {".json", ".cpp", ".h"}


def shown_characters(folders):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in folders:
        for path in pathlib.Path(folder).rglob("*"):
            if path.suffix not in TEXT_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="ignore")
            chars.update(c for c in text if ord(c) > 0x7F)
    return "".join(sorted(chars))


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: subset.py FONT OUT SOURCE_DIR...")
    font, out, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write(shown_characters(folders))
        chars = f.name
    try:
        subprocess.run([sys.executable, "-m", "fontTools.subset", font, "--font-number=0", f"--text-file={chars}",
                        f"--output-file={out}", "--layout-features=*", "--no-hinting"], check=True)
    finally:
        pathlib.Path(chars).unlink()


if __name__ == "__main__":
    main()
