#!/usr/bin/env python3
"""Generates localisation/SprIds.h: a named constant for every text id that has a text, so that code
names a text by what it says instead of by its number.

The names come from the English wording: kSpr + the first words of the text in CamelCase
(1 "Information" becomes kSprInformation). Where two texts would get the same name, every one after
the first carries its id as a suffix (27 and 28 "Update" become kSprUpdate and kSprUpdate28), so a
name never changes when a text with a higher id is added. The texts come from the English table
(localisation/SprResGlobalEN.cpp), the texts that are the same in every language and those built
from other texts (localisation/SprResGlobal.cpp), and the program's own texts
(localisation/SprProgramTexts.cpp). Ids that no table sets get no name.

Usage, from the repository root:
    python3 tools/gen_spr_ids.py           writes localisation/SprIds.h
    python3 tools/gen_spr_ids.py --check   exits with 1 when the committed header is out of date
"""
import re
import sys
import unicodedata

HEADER = "localisation/SprIds.h"
ENGLISH = "localisation/SprResGlobalEN.cpp"
GLOBAL = "localisation/SprResGlobal.cpp"
PROGRAM = "localisation/SprProgramTexts.cpp"
PROGRAM_BASE_ID = 799
MAX_WORDS = 6
MAX_COMMENT = 70

LITERAL = r'"(?:[^"\\]|\\.)*"'


def read(path):
    with open(path, encoding="utf-8") as source:
        return source.read()


def block(text, start):
    """The text from the line holding start up to the end of the array that follows it."""
    begin = text.index(start)
    return text[begin:text.index("};", begin)]


def unquote(literals):
    """The value of adjacent C++ string literals; only the escapes the tables use are known."""
    escapes = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "'": "'"}
    parts = re.findall(LITERAL, literals)
    value = "".join(part[1:-1] for part in parts)
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), value)


def pairs(text):
    """The { id, "text" } entries of a table, the text possibly split over several literals."""
    pattern = r"\{\s*(\d+),\s*((?:" + LITERAL + r"\s*)+)\}"
    return [(int(m.group(1)), unquote(m.group(2))) for m in re.finditer(pattern, text)]


def collect_texts():
    texts = {}
    for ident, value in pairs(block(read(ENGLISH), "kEnglishTexts[]")):
        texts[ident] = value

    source = read(GLOBAL)
    for ident, value in pairs(block(source, "kCommonTexts[]")):
        if ident != 0:
            texts[ident] = value
    derived = block(source, "kDerivedTexts[] =")
    for m in re.finditer(r"\{\s*(\d+),\s*(\d+),\s*(" + LITERAL + r")\s*\}", derived):
        texts[int(m.group(1))] = texts[int(m.group(2))] + unquote(m.group(3))
    labels = block(source, "kLanguageLabels[] =")
    # A language's own name may be written in a script without Latin letters; its name is taken
    # from the English word for the language instead.
    spelled = {}
    for m in re.finditer(r"\{\s*(\d+),\s*(\d+),\s*(\d+)\s*\}", labels):
        label, native, word = (int(g) for g in m.groups())
        texts[label] = "%s (%s)" % (texts[native], texts[word])
        spelled[native] = "Native name " + texts[word]
        spelled[label] = "Language label " + texts[word]

    program = read(PROGRAM)
    english = block(program, "kProgramTextsEN =")
    literals = [unquote(m) for m in re.findall(LITERAL, english)]
    # The first four program texts are built as the program is loaded: "File Name" (239) with "Old"
    # (193) or "New" (192), and "More information on" (708) with the address of a help page.
    base = PROGRAM_BASE_ID
    texts[base + 0] = "%s %s" % (texts[239], texts[193])
    texts[base + 1] = "%s %s" % (texts[239], texts[192])
    texts[base + 2] = texts[708] + " <address of the page on line breaks>"
    texts[base + 3] = texts[708] + " <address of the page on Unicode file formats>"
    # The English program texts: six as they are, the words around the link to the program's page,
    # the note on a list saved without some files, the refusal of a profile name with a "/", and the
    # note on list lines not added.
    for offset, value in enumerate(literals[:6]):
        texts[base + 4 + offset] = value
    texts[base + 10] = literals[6] + "<link to the program's page>" + literals[7]
    texts[base + 11] = literals[8]
    texts[base + 12] = literals[9]
    # The note on lines of an imported list file that were not added: a heading, four reasons and
    # the count of the lines not shown.
    for offset, value in enumerate(literals[10:16]):
        texts[base + 13 + offset] = value
    # The selected-files count in the "few" form and in the "one" form of a number other than 1,
    # and the run's note on files it could not convert: a heading and the count of those not shown.
    for offset, value in enumerate(literals[16:20]):
        texts[base + 19 + offset] = value
    # The note on an imported list file that names no file, on a line whose path could not be looked
    # at, and on a list file that could not be read.
    texts[base + 23] = literals[20]
    texts[base + 24] = literals[21]
    texts[base + 25] = literals[22]
    # The notes on a file no application opened, on a dropped address that names no file, on the
    # three reasons a name the user gave was not added, on a result not opened for its extension,
    # on a folder search that found nothing, on a link out of a searched folder, and on a settings
    # file named that was not loaded.
    for offset, value in enumerate(literals[23:32]):
        texts[base + 26 + offset] = value
    # The overwrite question's explanation, which names its button by the caption it shows.
    texts[base + 35] = literals[32]
    # The refusal of a name filter whose regular expression does not compile.
    texts[base + 36] = literals[33]
    spelled[base + 19] = "Currently X files are selected few"
    spelled[base + 20] = "Currently X files are selected one"
    spelled[base + 2] = "Help line breaks"
    spelled[base + 3] = "Help Unicode file formats"
    spelled[base + 10] = "Help detailed explanation link"
    return texts, spelled


def camel_case(text):
    # Mark-up (links, paragraph marks) says nothing about the text; placeholders such as <X> do.
    text = re.sub(r"<(?:a=[^>]*|/a|p\d*|/?b|/?i|link[^>]*|address[^>]*)>", " ", text)
    # Letters with diacritics keep their base letter, so that a word stays one word in the name.
    text = "".join(c for c in unicodedata.normalize("NFKD", text) if not unicodedata.combining(c))
    words = re.findall(r"[A-Za-z0-9]+", text)[:MAX_WORDS]
    return "".join(word[0].upper() + word[1:] for word in words)


def comment(text):
    shown = " ".join(text.split())
    if len(shown) > MAX_COMMENT:
        shown = shown[: MAX_COMMENT - 3].rstrip() + "..."
    return shown.replace("\\", "/")


def render():
    texts, spelled = collect_texts()
    used = set()
    lines = [
        "// The named text ids: one constant for every text of the text table, named after its English",
        "// wording, with that wording (shortened) above it. Generated by tools/gen_spr_ids.py from the",
        "// English table, the texts that are the same in every language or built from other texts, and",
        "// the program's own texts; do not edit. After a text is added or reworded, run",
        "// python3 tools/gen_spr_ids.py from the repository root.",
        "#pragma once",
        "",
        '#include "localisation/SprResGlobal.h"',
        "",
        "namespace rs {",
        "",
        "// clang-format off",
    ]
    for ident in sorted(texts):
        stem = camel_case(spelled.get(ident, texts[ident])) or "Text"
        name = "kSpr" + stem
        if name in used:
            name += str(ident)
        if name in used:
            raise SystemExit("gen_spr_ids.py: two texts would be named %s" % name)
        used.add(name)
        lines.append("// %s" % comment(texts[ident]))
        lines.append("inline constexpr SprId %s = %d;" % (name, ident))
    lines += ["// clang-format on", "", "} // namespace rs", ""]
    return "\n".join(lines)


def main():
    output = render()
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        if read(HEADER) != output:
            sys.stderr.write("%s is out of date: run python3 tools/gen_spr_ids.py\n" % HEADER)
            sys.exit(1)
        return
    with open(HEADER, "w", encoding="utf-8", newline="\n") as out:
        out.write(output)


if __name__ == "__main__":
    main()
