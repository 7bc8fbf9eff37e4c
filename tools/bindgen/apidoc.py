#!/usr/bin/env python3
"""Writes the scripts' API reference, Markdown under docs/api/, from the
same tables the bindings are generated from.

    apidoc.py <output folder>
    apidoc.py --missing [class pattern...]

The second form writes nothing: it lists the classes without their sentence
(tables/class_sentences.py) and, of the classes matching a pattern
("cc.MenuItem*"), the functions without theirs (the third element of a
table's method, the sixth of a hand-written entry), and fails when any is
missing.

The generated classes come from the tables bindgen.py reads (its own
parsing), the checked classes and functions from tables/checked_*.py, and
every hand-written function from tables/manual_api.py, the one place that
states its forms. The constants are the engine's enums that scripts pass
as numbers, read from the headers tables/manual_api.py names, so a renumbered
enum shows here too. names.txt lists every documented name as the walk of a
running game prints it ("cc.Sprite.create function"), for the test that
finds a bound function without an entry or an entry without a binding.
"""

import fnmatch
import os
import re
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import bindgen  # noqa: E402
import checked  # noqa: E402

# What each argument form of the generated bindings takes from a script.
ARG_WORDS = {
    "float": "number", "double": "number", "int": "integer", "uint": "integer (not negative)",
    "byte": "integer 0-255", "ssize": "integer", "bool": "boolean", "str": "string", "cstr": "string",
    "vec2": "point {x=, y=}", "vec3": "{x=, y=, z=}", "vec4": "{x=, y=, z=, w=}",
    "size": "size {width=, height=}", "rect": "rect {x=, y=, width=, height=}",
    "c3b": "colour {r=, g=, b=} 0-255", "c4b": "colour {r=, g=, b=, a=} 0-255",
    "c4f": "colour {r=, g=, b=, a=} 0-1", "mat4": "matrix (16 numbers)",
    "affine": "transform {a=, b=, c=, d=, tx=, ty=}", "blend": "blend {src=, dst=}",
    "strvec": "array of strings", "intvec": "array of integers", "floatvec": "array of numbers",
    "vmap": "table of plain values", "vvec": "array of plain values", "imap": "integer-keyed table",
    "ttf": "TTF config {fontFilePath=, fontSize=, ...}", "fontdef": "font definition table",
    "material": "material {density=, restitution=, friction=}", "value": "plain value",
    "cb": "function (not taken: the call does nothing)", "texname": "cc.Texture2D or nil",
    # The checked forms.
    "bytes": "string of bytes", "tbl": "table",
}

RESULT_WORDS = {
    "void": "nothing", "num": "number", "objs": "array of objects", "objmap": "table of objects by name",
    "gone": "nothing (the singleton is destroyed)", "=false": "false (refused)", "=true": "true",
    "int": "integer", "uint": "integer (4294967295 for none)", "float": "number", "double": "number",
    "meshattrib": "mesh attribute table", "contactdata": "contact data table",
}

GENERATED_REFUSAL = "no value"
CHECKED_REFUSAL = "raises an error naming the function"


def arg_word(token):
    if token.startswith("_="):
        return "any value (not read)"
    if token in ARG_WORDS:
        return ARG_WORDS[token]
    kind, _, target = token.partition(":")
    words = {"obj": "%s or nil", "obj!": "%s", "cobj!": "%s", "objs": "array of %s",
             "objs!": "array of %s only", "enum": "integer (%s)", "nil": "nil (%s is not built)"}
    if kind in words:
        return words[kind] % target.replace("brim::", "")
    raise bindgen.TableError("no words for the argument form %r" % token)


def result_word(result):
    if result in RESULT_WORDS:
        return RESULT_WORDS[result]
    if result.startswith("obj:"):
        return "%s or nil" % result[4:]
    return ARG_WORDS.get(result, result)


def cell(text):
    return text.replace("|", "\\|")


class Page:
    """One module's page: classes with their functions, plain functions, constants."""

    def __init__(self, module, title):
        self.module = module
        self.title = title
        self.classes = {}  # lua name -> (base, [(name, kind, forms, result, refusal, sentence)])
        self.order = []
        self.constants = []  # (table name, [(name, value)])
        self.fields = {}  # class -> [(name, access, value)]

    def add_class(self, lua, base):
        if lua not in self.classes:
            self.classes[lua] = (base, [])
            self.order.append(lua)

    def add(self, owner, name, kind, forms, result, refusal, sentence=""):
        self.add_class(owner, self.classes.get(owner, ("", None))[0])
        functions = self.classes[owner][1]
        replaced = [existing for existing in functions if existing[0] == name]
        if replaced:
            # A hand-written function replaces the generated one of its name,
            # keeping its sentence unless it states its own.
            sentence = sentence or replaced[0][5]
            functions[:] = [existing for existing in functions if existing[0] != name]
        functions.append((name, kind, forms, result, refusal, sentence))

    def names(self):
        out = []
        for lua in self.order:
            for function in self.classes[lua][1]:
                kind = "number" if function[1] == "number" else "function"
                out.append("%s %s" % (function[0] if lua == "_G" else "%s.%s" % (lua, function[0]), kind))
        for table, values in self.constants:
            if table.startswith("(") or not values:
                continue
            out += ["%s.%s number" % (table, name) for name, _ in values]
        return out

    def shown_classes(self):
        """The classes with a section, in alphabetical order, so that a reader finds one as in a dictionary."""
        return sorted((lua for lua in self.order if lua in SECTIONS), key=lambda lua: (lua.lower(), lua))

    def index(self, shown):
        """Links to every class and table of numbers of the page, for its top."""
        if not shown and not self.constants:
            return []
        out = ["## Index", ""]
        if shown:
            out += ["Classes: " + ", ".join("[%s](#%s)" % (lua, anchor_of(lua)) for lua in shown) + ".", ""]
        tables = [table.strip("()") for table, _ in self.constants]
        if tables:
            out += ["Tables of numbers: " + ", ".join("[%s](#%s)" % (title, anchor_of(title)) for title in tables)
                    + ".", ""]
        return out

    def markdown(self):
        out = ["<!-- Written by tools/bindgen/apidoc.py from the binding tables; do not edit. -->", "",
               "# %s" % self.title, "",
               "A function's forms are the argument lists it accepts (one line each, self not counted); "
               "methods are called `object:name(...)`, static functions `Class:name(...)`. "
               "A class also has every function of its bases. \"Refused\" is what a call that matches "
               "no form gives. An argument that takes a number from a named table links the table.", ""]
        shown = self.shown_classes()
        out += self.index(shown)
        for lua in shown:
            base, functions = self.classes[lua]
            out.append("## %s" % lua)
            out.append("")
            if CLASS_SENTENCES.get(lua):
                out += [with_links(CLASS_SENTENCES[lua]), ""]
            if base:
                out += ["Base: %s" % link(base), ""]
            if lua in self.fields:
                out += ["| field | access | value |", "|---|---|---|"]
                out += ["| `%s` | %s | %s |" % (name, access, cell(value)) for name, access, value in self.fields[lua]]
                out.append("")
            if functions:
                out += ["| function | what it does | kind | forms | returns | refused |", "|---|---|---|---|---|---|"]
                for name, kind, forms, result, refusal, sentence in functions:
                    shown = "<br>".join(cell("(%s)" % ", ".join(linked(word) for word in form))
                                        for form in forms) or "()"
                    out.append("| `%s` | %s | %s | %s | %s | %s |"
                               % (name, cell(with_links(sentence)), kind, shown, cell(result), cell(refusal)))
                out.append("")
        for table, values in self.constants:
            out += ["## %s" % table.strip("()"), "", "| name | value |", "|---|---|"]
            out += ["| `%s` | %s |" % (name, value) for name, value in values]
            out.append("")
        return "\n".join(out)


# The classes that have a section of their own; set once every page is filled.
SECTIONS = set()

# Each class's sentence (tables/class_sentences.py), set before the pages are written.
CLASS_SENTENCES = {}

# The named tables of numbers an argument's words point to: a word that
# names one ("integer (key code)") links it. Filled from the tables'
# ENUMS and CONSTANTS: table title -> the phrases that name it.
NUMBER_TABLES = {}

# Every named table of numbers the reference has, for the sentences' links.
TABLE_TITLES = set()


def anchor_of(title):
    # As the Markdown viewers make them: underscores and hyphens stay.
    return re.sub(r"[^a-z0-9 _-]", "", title.lower()).replace(" ", "-")


def with_links(sentence):
    """A sentence with each table title in braces ("{key codes}") linked."""
    def table_link(match):
        title = "(%s)" % match.group(1)
        if title not in TABLE_TITLES:
            raise bindgen.TableError("a sentence names no table %r" % match.group(1))
        return "[%s](%s.md#%s)" % (match.group(1), page_name(title), anchor_of(match.group(1)))
    return re.sub(r"\{([a-z][a-z ]*)\}", table_link, sentence)


def linked(word):
    """An argument's words, with the named table of numbers it takes linked."""
    for title, phrases in NUMBER_TABLES.items():
        for phrase in phrases:
            if phrase in word:
                page = page_name(title)
                return "%s, see [%s](%s.md#%s)" % (word, title.strip("()"), page, anchor_of(title.strip("()")))
    return word


def link(lua):
    if lua not in SECTIONS:
        return lua
    module = lua.split(".")[0] if "." in lua else "globals"
    page = PAGE_OF.get(module, "globals")
    return "[%s](%s.md#%s)" % (lua, page, anchor_of(lua))


PAGE_OF = {"cc": "cc", "ccui": "ccui", "ccs": "ccs", "sp": "sp", "ccexp": "ccexp", "gl": "gl",
           "zemra": "zemra", "ai": "ai", "helper": "helper", "lpack": "lpack", "string": "lpack"}


def page_name(lua):
    if lua.startswith("cc.DrawPrimitives"):
        return "cc.DrawPrimitives"
    if lua.startswith("("):
        # An enum's table: the page of the module its title names, else cc.
        return PAGE_OF.get(lua[1:].split()[0], "cc")
    return PAGE_OF.get(lua.split(".")[0], "globals")


def generated(pages, generator):
    bases = dict(generator.order + generator.late + generator.module_order)
    for lua, _ in generator.order + generator.late + generator.module_order:
        entry = generator.bound.get(lua)
        page = pages[page_name(lua)]
        page.add_class(lua, bases[lua])
        for method in generator.methods_of(entry) if entry else []:
            if method.pending:
                continue
            forms = [[arg_word(token) for token in overload.args if not token.startswith("=")]
                     for overload in method.overloads]
            results = sorted({result_word(overload.result) for overload in method.overloads})
            if method.kind == "new":
                # A constructor gives the object it made (nil when its init failed).
                results = ["%s or nil" % lua]
            page.add(lua, method.lua_name, "constructor" if method.kind == "new" else method.kind,
                     forms, " or ".join(results), GENERATED_REFUSAL, method.doc)


def checked_words(argument):
    """The words of the Lua values one checked argument takes."""
    kind = argument.form.split(":", 1)[0]
    if kind in ("floats", "ints"):
        return ["integer (length)", "array of %s" % ("numbers" if kind == "floats" else "integers")]
    if argument.form in checked.NUMBER_FORMS or not argument.type:
        word = ARG_WORDS[argument.form]
    else:
        word = argument.type + ("" if argument.form.startswith("obj!") else " or nil")
    return ["[%s]" % word if argument.optional else word]


def checked_functions(pages):
    for name in bindgen.group_tables("checked_"):
        module = bindgen.load(os.path.join(bindgen.TABLES, name))
        table = checked.CheckedTable(module, name[8:-3])
        owner_of_functions = table.listed_as or "_G"
        # A checked table's sentences, by Lua name, for its functions and the
        # functions written by hand into its module alike.
        sentences = dict(getattr(module, "SENTENCES", {}))
        known = {function.lua_name for function in table.functions} | {entry[0] for entry in table.hand_written}
        stale = sorted(set(sentences) - known)
        if stale:
            raise bindgen.TableError("%s: sentences for functions it has not: %s" % (name, ", ".join(stale)))
        for entry in table.classes:
            page = pages[page_name(entry["lua"])]
            page.add_class(entry["lua"], entry.get("base") or "")
            for function in table.methods[entry["lua"]]:
                add_checked(page, entry["lua"], function)
        page = pages[page_name(owner_of_functions)]
        for function in table.functions:
            add_checked(page, owner_of_functions, function, sentences.get(function.lua_name, ""))
        # Functions written by hand into a checked module: their argument
        # counts, the words being those of the OpenGL call of the same name.
        for name, counts, *_ in table.hand_written:
            forms = [["value"] * int(count) for count in counts.split(",")]
            page.add(owner_of_functions, name, "function", forms, "as the OpenGL call", CHECKED_REFUSAL,
                     sentences.get(name, ""))


def add_checked(page, owner, function, sentence=""):
    form = [word for argument in function.args if argument.takes_lua_value()
            for word in checked_words(argument)]
    page.add(owner, function.lua_name, function.kind, [form], result_word(function.result), CHECKED_REFUSAL,
             sentence or function.options.get("sentence", ""))


def parse_enum(header, enum):
    """(name, value) of the enum in the header, values counted as C++ counts them."""
    with open(os.path.join(ROOT, header)) as source:
        text = source.read()
    match = re.search(r"enum\s+(?:class\s+)?%s\b[^{]*\{(.*?)\};" % re.escape(enum), text, re.S)
    if not match:
        raise bindgen.TableError("%s: no enum %s" % (header, enum))
    body = re.sub(r"//[^\n]*|/\*.*?\*/", "", match.group(1), flags=re.S)
    values, known, next_value = [], {}, 0
    for item in (part.strip() for part in body.split(",")):
        if not item:
            continue
        name, _, expression = (part.strip() for part in item.partition("="))
        if expression:
            expression = re.sub(r"\b[A-Z_][A-Z0-9_]*\b", lambda m: str(known.get(m.group(0), m.group(0))),
                                expression)
            # C++'s integer suffixes ("0x80000000u") are no part of the value.
            expression = re.sub(r"\b(0x[0-9a-fA-F]+|[0-9]+)[uUlL]+\b", r"\1", expression)
            next_value = int(eval(expression, {"__builtins__": {}}))  # only numbers and operators remain
        known[name] = next_value
        values.append((name, next_value))
        next_value += 1
    return values


def check_hand_written(table, modules):
    """A module's hand-written addition without an entry would show the
    generated forms it replaced, or none: every one must state its own."""
    stated = {(owner, entry[0]) for owner, functions in table.FUNCTIONS for entry in functions}
    added = {(lua, name) for module in modules
             for lua, functions in (module.additions or {}).get("classes", []) for name, _, _ in functions}
    missing = sorted(added - stated)
    if missing:
        raise bindgen.TableError("manual_api.py states no forms for %s"
                                 % ", ".join("%s.%s" % name for name in missing))


def manual(pages, table):
    for owner, functions in table.FUNCTIONS:
        page = pages[page_name(owner)]
        for name, kind, forms, result, refusal, *sentence in functions:
            page.add(owner, name, kind, [[word.strip() for word in form.split(",") if word.strip()]
                                         for form in forms], result, refusal, *sentence)
    for owner, base in getattr(table, "CLASSES", []):
        pages[page_name(owner)].add_class(owner, base)
    for title, header, enum in table.ENUMS:
        pages[page_name(title)].constants.append((title, parse_enum(header, enum)))
    for owner, fields in getattr(table, "FIELDS", []):
        pages[page_name(owner)].fields[owner] = fields
    for title, values in table.CONSTANTS:
        pages[page_name(title)].constants.append((title, values))
    NUMBER_TABLES.clear()
    NUMBER_TABLES.update(table.NUMBER_WORDS)
    known = {title for title, _, _ in table.ENUMS} | {title for title, _ in table.CONSTANTS}
    TABLE_TITLES.clear()
    TABLE_TITLES.update(known)
    unknown = sorted(set(NUMBER_TABLES) - known)
    if unknown:
        raise bindgen.TableError("NUMBER_WORDS names tables the reference has not: %s" % ", ".join(unknown))


TITLES = [
    ("cc", "Module cc: the engine"), ("ccui", "Module ccui: widgets and layouts"),
    ("ccs", "Module ccs: editor data"), ("sp", "Module sp: Spine skeletons"),
    ("ccexp", "Module ccexp: the fast tile map"), ("gl", "Module gl: OpenGL ES 2.0"),
    ("cc.DrawPrimitives", "Module cc.DrawPrimitives: immediate drawing"),
    ("zemra", "Module zemra: the music player"), ("ai", "Library ai: the card-game players"),
    ("helper", "Library helper: the game's helpers"), ("lpack", "Library lpack: binary packing"),
    ("globals", "Globals: ScriptHandlerMgr and the older interface"),
]


def pages_text():
    classes_table = bindgen.load(os.path.join(bindgen.TABLES, "classes.py"))
    groups = [bindgen.load(os.path.join(bindgen.TABLES, name)) for name in bindgen.group_tables()]
    modules = bindgen.module_tables()
    generator = bindgen.Generator(classes_table, groups, modules)
    pages = {name: Page(name, title) for name, title in TITLES}
    generated(pages, generator)
    checked_functions(pages)
    table = bindgen.load(os.path.join(bindgen.TABLES, "manual_api.py"))
    check_hand_written(table, modules)
    sentences = bindgen.load(os.path.join(bindgen.TABLES, "class_sentences.py")).SENTENCES
    CLASS_SENTENCES.clear()
    for module_sentences in sentences.values():
        CLASS_SENTENCES.update(module_sentences)
    manual(pages, table)
    SECTIONS.clear()
    SECTIONS.update(lua for page in pages.values() for lua in page.order
                    if page.classes[lua][1] or lua in page.fields)
    files = {"%s.md" % name: page.markdown() + "\n" for name, page in pages.items()}
    index = ["<!-- Written by tools/bindgen/apidoc.py from the binding tables; do not edit. -->", "",
             "# API reference", "",
             "Every module scripts reach, written by the build from the binding tables. Each page gives per "
             "class what it is for and its base, and per function what it does, the argument forms it accepts, "
             "what it returns and what a refused call gives; the numbers scripts pass (handler kinds, key codes, event codes, "
             "alignments, pixel formats) are the named tables at the end of [cc.md](cc.md#handler-kinds), "
             "[ccui.md](ccui.md) and [ccs.md](ccs.md). The guides are listed in [the README](../../README.md#guides).", ""]
    index += ["- [%s](%s.md)" % (title, name) for name, title in TITLES]
    files["README.md"] = "\n".join(index) + "\n"
    names = sorted(set(name for page in pages.values() for name in page.names()))
    files["names.txt"] = "\n".join(names) + "\n"
    return files, pages


def missing_sentences(pages, described_in_full):
    """The classes of the reference without their sentence, and the
    functions without theirs of the classes whose name matches one of the
    patterns ("cc.Node", "cc.MenuItem*"): one line each."""
    out = []
    for page in pages.values():
        for lua in page.order:
            if lua not in SECTIONS:
                continue
            if not CLASS_SENTENCES.get(lua):
                out.append("class %s has no sentence" % lua)
            if any(fnmatch.fnmatchcase(lua, pattern) for pattern in described_in_full):
                out += ["function %s.%s has no sentence" % (lua, function[0])
                        for function in page.classes[lua][1] if not function[5]]
    out += ["pattern %s names no class of the reference" % pattern for pattern in described_in_full
            if not any(fnmatch.fnmatchcase(lua, pattern) for lua in SECTIONS)]
    stale = sorted(set(CLASS_SENTENCES) - SECTIONS)
    out += ["sentence for %s, which the reference has not" % lua for lua in stale]
    return out


def main(argv):
    checking = len(argv) >= 2 and argv[1] == "--missing"
    if len(argv) != 2 and not checking:
        sys.stderr.write(__doc__)
        return 2
    try:
        files, pages = pages_text()
    except (bindgen.TableError, checked.CheckedError) as error:
        sys.stderr.write("apidoc: %s\n" % error)
        return 1
    if checking:
        missing = missing_sentences(pages, argv[2:])
        sys.stdout.write("".join(line + "\n" for line in missing))
        return 1 if missing else 0
    os.makedirs(argv[1], exist_ok=True)
    for name, text in files.items():
        bindgen.write_if_changed(os.path.join(argv[1], name), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
