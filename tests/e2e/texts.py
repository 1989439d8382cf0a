#!/usr/bin/env python3
"""The window's texts as the end-to-end studies see them, in the language they run in.

  texts.py LANGUAGE SOURCE_DIR text TEXT   the caption TEXT (Russian) as the window shows it
  texts.py LANGUAGE SOURCE_DIR key TEXT    the xdotool key of the accelerator marked in TEXT

The captions and the menus the studies look for are Qt-free texts (the string table, the dialogs'
contents, the menu): in English they read as translations/keldan_en.ts translates them; a text
without an English entry stays Russian, as it does in the window.
"""
import os
import sys
import unicodedata
import xml.etree.ElementTree as ET


def english(source_dir, text):
    path = os.path.join(source_dir, "translations", "keldan_en.ts")
    if os.path.exists(path):
        for message in ET.parse(path).iter("message"):
            translation = message.find("translation")
            if (message.findtext("source") == text and translation is not None
                    and translation.get("type") not in ("unfinished", "vanished", "obsolete")
                    and translation.text):
                return translation.text
    return text


def keysym(letter):
    if letter.isascii():
        return letter.lower()
    # "CYRILLIC SMALL LETTER SHORT I" -> "Cyrillic_shorti", as X names the key.
    name = unicodedata.name(letter.lower())
    script, _, rest = name.partition(" SMALL LETTER ")
    return script.capitalize() + "_" + rest.replace(" ", "").lower()


def main():
    language, source_dir, what, text = sys.argv[1:5]
    shown = english(source_dir, text) if language == "en" else text
    if what == "text":
        print(shown)
    elif what == "key":
        at = shown.find("&")
        if at < 0 or at + 1 >= len(shown):
            sys.exit("no accelerator in " + shown)
        print("alt+" + keysym(shown[at + 1]))
    else:
        sys.exit("text or key, not " + what)


main()
