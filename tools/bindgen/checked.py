"""The checked form: bindings that test every argument as tolua++ does and
raise a Lua error instead of answering nothing.

A checked table (tables/checked_*.py) describes one register function:

    REGISTER  the C++ function (namespace brim) that registers the table's
              classes and functions into the module the caller has entered
    HEADER    optional: the header that declares it
    MODULE    optional: a module the function opens and fills, inside the
              current one ("gl"); without it the current module is filled
    SCOPE     optional: the prefix of free-function calls ("brim::"; "")
    INCLUDES  optional: further headers
    CLASSES   [{"lua": user type, "base": its base ("" for none),
                "native": engine type, "header": ..., "methods": [...]}]
    FUNCTIONS [(Lua name, overload[, options])]: plain functions, no self
    SENTENCES optional: {Lua name: what it does, in one sentence}, for the
              API reference (apidoc.py), the module's hand-written
              functions (HAND_WRITTEN) included

A method is (Lua name, "[static] overload"[, options]); an overload is
"[@call] argument forms [-> result form]", one per function (no "|"). The
argument forms are float, double, int, uint (numbers truncated toward
zero, wrapped to 32 bits), byte, bool, str (nil reads as ""), bytes (a
string passed as its address and its length, two values), tbl (the
stack index of a table, for a helper that reads it), obj:T (a userdata of
the user type T or nil, as a null pointer), obj!:T (the same, but a null
object makes the call do nothing) and "=expr" (a fixed value, no argument).
"[form=default]" is an optional trailing argument. Results: void, int,
uint (pushed as unsigned), float, double, num, bool, str and obj:T (the
object pushed as T or its most derived registered class, nil for null).

The options: "error" names the function in the error texts (the Lua name
by default); "when" is a C++ condition over self and a0, a1, ... that must
hold for the engine to be called, for operations whose engine side trusts
its caller with indexes; otherwise a function with a result answers nil
and one without answers nothing. "sentence" is what the API reference
says the function does.

Errors: a failed check raises "#ferror in function 'NAME'." through
tolua_error, which adds the argument number and the types found and
expected; a method whose self holds no object (one the engine destroyed)
raises "invalid 'self' in function 'NAME'". All checks and errors come
before any C++ object with a destructor is made: the reference Lua raises
errors with longjmp. tools/bindgen/README.md sets this kind beside the
others and says when to use it.
"""

import re

NUMBER_FORMS = {"float": "float", "double": "double", "int": "int", "uint": "unsigned int",
                "byte": "uint8_t"}
NUMBER_READS = {"float": "float(tolua_tonumber(L, %d, 0))", "double": "tolua_tonumber(L, %d, 0)",
                "int": "brim::bind::checkedInt(tolua_tonumber(L, %d, 0))",
                "uint": "brim::bind::checkedUnsigned(tolua_tonumber(L, %d, 0))",
                "byte": "uint8_t(brim::bind::checkedUnsigned(tolua_tonumber(L, %d, 0)))"}
RESULT_PUSHES = {
    "num": "lua_pushnumber(L, lua_Number(%s));",
    "float": "lua_pushnumber(L, lua_Number(float(%s)));",
    "double": "lua_pushnumber(L, lua_Number(%s));",
    "int": "lua_pushnumber(L, lua_Number(int(%s)));",
    # An index of -1 for "absent" is pushed as 4294967295, as scripts of the
    # older interface expect.
    "uint": "lua_pushnumber(L, lua_Number(static_cast<unsigned int>(%s)));",
    "bool": "lua_pushboolean(L, (%s) ? 1 : 0);",
    "str": "brim::bind::pushCheckedString(L, %s);",
}
OPTIONS = {"error", "when", "sentence"}


class CheckedError(Exception):
    pass


class Argument:
    """One argument form: its tolua check, its declaration and read, and the
    value passed to the engine."""

    def __init__(self, token, where):
        self.optional = token.startswith("[")
        self.default = None
        if self.optional:
            if not token.endswith("]") or "=" not in token:
                raise CheckedError("%s: an optional argument is [form=default], not %r" % (where, token))
            token, self.default = token[1:-1].split("=", 1)
        self.fixed = token[1:] if token.startswith("=") else None
        self.form = token
        self.type = None
        if self.fixed is not None:
            return
        kind = token.split(":", 1)[0]
        if token in NUMBER_FORMS or token in ("bool", "str", "bytes", "tbl"):
            pass
        elif kind in ("obj", "obj!") and ":" in token:
            self.type = token.split(":", 1)[1]
        else:
            raise CheckedError("%s: unknown checked argument form %r" % (where, token))
        if self.optional and (token == "tbl" or self.type):
            raise CheckedError("%s: only a plain value can be optional (%r)" % (where, token))

    def takes_lua_value(self):
        return self.fixed is None

    def width(self):
        """The Lua values the argument takes."""
        return 1

    def walk_forms(self):
        """The forms of its Lua values, in the words of the edge-number walk."""
        if self.form in NUMBER_FORMS:
            return ["num"]
        if self.type:
            return ["obj:" + self.type]
        return [{"bytes": "str"}.get(self.form, self.form)]

    def check(self, index):
        optional = 1 if self.optional else 0
        form = self.form
        if form in NUMBER_FORMS:
            return "tolua_isnumber(L, %d, %d, &error)" % (index, optional)
        if form == "bool":
            return "tolua_isboolean(L, %d, %d, &error)" % (index, optional)
        if form == "str":
            return "tolua_isstring(L, %d, %d, &error)" % (index, optional)
        if form == "bytes":
            # Unlike str, nil is no byte string.
            return "brim::bind::isByteString(L, %d, &error)" % index
        if form == "tbl":
            return "tolua_istable(L, %d, 0, &error)" % index
        return 'tolua_isusertype(L, %d, "%s", 0, &error)' % (index, self.type)

    def read(self, name, index, natives):
        """(declaration with its read, value passed); the declaration is None
        for a fixed value."""
        if self.fixed is not None:
            return None, self.fixed
        form = self.form
        if form in NUMBER_FORMS:
            value = NUMBER_READS[form] % index
            ctype = NUMBER_FORMS[form]
        elif form == "bool":
            value, ctype = "tolua_toboolean(L, %d, 0) != 0" % index, "bool"
        elif form == "str":
            value, ctype = "brim::bind::checkedString(L, %d)" % index, "const char*"
        elif form == "tbl":
            return "const int %s = %d;" % (name, index), name
        elif form == "bytes":
            return ("size_t %s_size = 0;\n    const char* %s = lua_tolstring(L, %d, &%s_size);"
                    % (name, name, index, name), "%s, %s_size" % (name, name))
        else:
            native = natives(self.type)
            return ("auto* %s = brim::bind::checkedObject<%s>(L, %d);" % (name, native, index), name)
        if self.optional:
            value = "lua_gettop(L) < %d ? %s(%s) : %s" % (index, ctype, self.default, value)
        constant = "%s const" % ctype if ctype.endswith("*") else "const %s" % ctype
        return "%s %s = %s;" % (constant, name, value), name


class Function:
    """One checked method or plain function."""

    def __init__(self, entry, owner, where):
        if len(entry) not in (2, 3):
            raise CheckedError("%s: an entry is (name, overload[, options])" % where)
        self.lua_name, spec = entry[0], entry[1].strip()
        self.options = dict(entry[2]) if len(entry) == 3 else {}
        self.where = "%s.%s" % (where, self.lua_name)
        unknown = set(self.options) - OPTIONS
        if unknown:
            raise CheckedError("%s: unknown options %s" % (self.where, sorted(unknown)))
        self.owner = owner  # the class entry; None for a plain function
        self.kind = "function" if owner is None else "instance"
        if owner is not None and (spec == "static" or spec.startswith("static ")):
            self.kind = "static"
            spec = spec[len("static"):].strip()
        if "|" in spec:
            raise CheckedError("%s: a checked function has one overload" % self.where)
        self.result = "void"
        if "->" in spec:
            spec, self.result = (part.strip() for part in spec.split("->", 1))
        tokens = spec.split()
        self.call = tokens.pop(0)[1:] if tokens and tokens[0].startswith("@") else None
        self.args = [make_argument(token, self.where) for token in tokens]
        seen_optional = False
        for argument in self.args:
            if argument.takes_lua_value():
                if seen_optional and not argument.optional:
                    raise CheckedError("%s: an optional argument comes last" % self.where)
                seen_optional = seen_optional or argument.optional
        if self.result not in RESULT_PUSHES and self.result != "void" and not self.result.startswith("obj:"):
            raise CheckedError("%s: unknown checked result form %r" % (self.where, self.result))
        if "when" in self.options and self.kind == "function" and "self" in self.options["when"]:
            raise CheckedError("%s: a plain function has no self" % self.where)

    def error_name(self):
        return self.options.get("error", self.lua_name)

    def c_name(self):
        if self.owner is None:
            return "lua_checked_%s" % self.lua_name
        return "lua_checked_%s_%s" % (_identifier(self.owner["lua"]), self.lua_name)

    def lua_counts(self):
        """The accepted argument counts after self or the class table."""
        lua_args = [argument for argument in self.args if argument.takes_lua_value()]
        required = sum(argument.width() for argument in lua_args if not argument.optional)
        return list(range(required, sum(argument.width() for argument in lua_args) + 1))

    def walk_forms(self):
        forms = []
        for argument in self.args:
            if argument.takes_lua_value():
                forms += [("?" if argument.optional else "") + form for form in argument.walk_forms()]
        return forms

    def code(self, natives, scope):
        name = self.error_name()
        first = 1 if self.kind == "function" else 2
        checks = []
        if self.kind == "instance":
            checks.append('tolua_isusertype(L, 1, "%s", 0, &error)' % self.owner["lua"])
        elif self.kind == "static":
            checks.append('tolua_isusertable(L, 1, "%s", 0, &error)' % self.owner["lua"])
        index = first
        indexes = []
        for argument in self.args:
            indexes.append(index)
            if argument.takes_lua_value():
                checks.append(argument.check(index))
                index += argument.width()
        checks.append("tolua_isnoobj(L, %d, &error)" % index)
        out = ["int %s(lua_State* L) {" % self.c_name(),
               "    tolua_Error error;",
               "    if (%s) {" % " ||\n        ".join("!" + check for check in checks),
               "        tolua_error(L, \"#ferror in function '%s'.\", &error);" % name,
               "        return 0;",
               "    }"]
        if self.kind == "instance":
            out += ["    auto* self = brim::bind::checkedObject<%s>(L, 1);" % natives(self.owner["lua"]),
                    "    if (!self) {",
                    "        tolua_error(L, \"invalid 'self' in function '%s'\", nullptr);" % name,
                    "        return 0;",
                    "    }"]
        values = []
        null_checks = []
        for number, (argument, lua_index) in enumerate(zip(self.args, indexes)):
            argument.error_name = name
            declaration, value = argument.read("a%d" % number, lua_index, natives)
            if declaration:
                out.append("    " + declaration)
            if argument.form.startswith("obj!:"):
                null_checks.append("!%s" % value)
            values.append(value)
        if null_checks:
            out.append("    if (%s) return 0;" % " || ".join(null_checks))
        if "when" in self.options:
            refusal = "return 0;" if self.result == "void" else "{\n        lua_pushnil(L);\n        return 1;\n    }"
            out.append("    if (!(%s)) %s" % (self.options["when"], refusal))
        out += ["    " + line for line in self._call_lines(values, natives, scope)]
        out += ["}", ""]
        return out

    def _call_lines(self, values, natives, scope):
        operation = self.call or self.lua_name
        arguments = ", ".join(values)
        if self.kind == "instance":
            call = "self->%s(%s)" % (operation, arguments)
        elif self.kind == "static":
            # "@name" with a scope of its own calls a helper instead of the class.
            target = operation if "::" in operation else "%s::%s" % (natives(self.owner["lua"]), operation)
            call = "%s(%s)" % (target, arguments)
        else:
            call = "%s(%s)" % (operation if "::" in operation else scope + operation, arguments)
        if self.result == "void":
            return ["%s;" % call, "return 0;"]
        if self.result.startswith("obj:"):
            return ['brim::pushObjectToLua(L, "%s", %s);' % (self.result[4:], call), "return 1;"]
        return [RESULT_PUSHES[self.result] % call, "return 1;"]


def _identifier(lua_name):
    return re.sub(r"[^A-Za-z0-9_]", "_", lua_name)


class CheckedTable:
    def __init__(self, table, stem):
        self.stem = stem
        self.register = getattr(table, "REGISTER", None)
        if not self.register:
            raise CheckedError("%s: no REGISTER function named" % stem)
        self.header = getattr(table, "HEADER", None)
        self.module = getattr(table, "MODULE", None)
        # How scripts reach the module ("cc.DrawPrimitives"), and the functions
        # a hand-written file adds to it, with their argument counts: both for
        # the hostile walk's listing.
        self.listed_as = getattr(table, "LISTED_AS", self.module)
        self.hand_written = list(getattr(table, "HAND_WRITTEN", []))
        self.scope = getattr(table, "SCOPE", "")
        self.includes = list(getattr(table, "INCLUDES", []))
        self.classes = list(getattr(table, "CLASSES", []))
        self.natives = {entry["lua"]: entry["native"] for entry in self.classes}
        self.natives.update(getattr(table, "EXTRA_TYPES", {}))
        self.methods = {}
        for entry in self.classes:
            functions = [Function(method, entry, stem) for method in entry["methods"]]
            self._unique(entry["lua"], functions)
            self.methods[entry["lua"]] = functions
        self.functions = [Function(function, None, stem) for function in getattr(table, "FUNCTIONS", [])]
        if getattr(table, "ERRORS_NAME_THE_CALL", False):
            # The module "gl" names the entry point, not the Lua name, in its errors.
            for function in self.functions:
                function.options.setdefault("error", function.call or function.lua_name)
        self._unique(self.module or "(module)", self.functions)

    def _unique(self, owner, functions):
        names = [function.lua_name for function in functions]
        if len(names) != len(set(names)):
            raise CheckedError("%s: %s lists a name twice" % (self.stem, owner))

    def native_of(self, lua_name):
        if lua_name == "cc.Ref":
            return "brim::Ref"
        if lua_name not in self.natives:
            raise CheckedError("%s: no engine type for %s (give it in EXTRA_TYPES)" % (self.stem, lua_name))
        return self.natives[lua_name]

    def source(self):
        headers = {"scripting/lua/generated/CheckedSupport.h"} | set(self.includes)
        if self.header:
            headers.add(self.header)
        for entry in self.classes:
            headers.add(entry["header"])
        out = ["// Generated by tools/bindgen from the tables; do not edit.", ""]
        out += ['#include "%s"' % header for header in sorted(headers)]
        out += ["", "#include <lua.hpp>", "#include <tolua++.h>", "", "namespace {", ""]
        for entry in self.classes:
            for function in self.methods[entry["lua"]]:
                out += function.code(self.native_of, self.scope)
        for function in self.functions:
            out += function.code(self.native_of, self.scope)
        out += ["}  // namespace", "", "namespace brim {", "", "void %s(lua_State* L) {" % self.register]
        body = []
        types = []
        for entry in self.classes:
            for name in (entry["lua"], entry.get("base", "")):
                if name and name not in types:
                    types.append(name)
        body += ['tolua_usertype(L, "%s");' % name for name in types]
        for entry in self.classes:
            short = entry["lua"].split(".")[-1]
            body.append('tolua_cclass(L, "%s", "%s", "%s", nullptr);' % (short, entry["lua"], entry.get("base", "")))
            body.append('tolua_beginmodule(L, "%s");' % short)
            body += ['    tolua_function(L, "%s", %s);' % (function.lua_name, function.c_name())
                     for function in self.methods[entry["lua"]]]
            body.append("tolua_endmodule(L);")
        body += ['tolua_function(L, "%s", %s);' % (function.lua_name, function.c_name())
                 for function in self.functions]
        if self.module:
            body = ['tolua_module(L, "%s", 0);' % self.module, 'tolua_beginmodule(L, "%s");' % self.module] + \
                ["    " + line for line in body] + ["tolua_endmodule(L);"]
        out += ["    " + line for line in body]
        out += ["}", "", "}  // namespace brim"]
        return "\n".join(out) + "\n"

    def listing(self):
        """The hostile walk's lines: class (or module, "_G" for the global
        one) base name kind argument-counts."""
        out = []
        for entry in self.classes:
            for function in self.methods[entry["lua"]]:
                out.append("%s %s %s %s %s" % (entry["lua"], entry.get("base") or "-", function.lua_name,
                                               function.kind, ",".join(map(str, function.lua_counts()))))
        for function in self.functions:
            out.append("%s - %s function %s" % (self.listed_as or "_G", function.lua_name,
                                                ",".join(map(str, function.lua_counts()))))
        for name, counts, *_ in self.hand_written:
            out.append("%s - %s function %s" % (self.listed_as or "_G", name, counts))
        return out

    def signatures(self):
        """The edge-number walk's lines: owner name kind argument forms."""
        out = []
        for entry in self.classes:
            for function in self.methods[entry["lua"]]:
                out.append(" ".join([entry["lua"], function.lua_name, function.kind] + function.walk_forms()))
        owner = self.listed_as or "_G"
        for function in self.functions:
            out.append(" ".join([owner, function.lua_name, "function"] + function.walk_forms()))
        for name, counts, *forms in self.hand_written:
            numbers = " ".join(["num"] * int(counts.split(",")[-1]))
            out.append(" ".join([owner, name, "function", forms[0] if forms else numbers]).rstrip())
        return out


# --- array arguments -------------------------------------------------------------
#
# "floats:MIN" and "ints:MIN": two Lua values, a length and an array table,
# passed as a buffer of 32-bit floats or integers (entries 1 to length;
# missing ones 0). MIN is the least length the engine call reads, a C++
# expression over the earlier arguments a0, a1, ...: a shorter or negative
# length raises the function's argument error, so the call never reads past
# the buffer. The buffer holds the MIN values the call reads (a longer
# length reads no more of the table), and a MIN past
# brim::checked::kMostArrayValues raises the same error.

ARRAY_READS = {"floats": "readFloats", "ints": "readInts"}


class ArrayArgument(Argument):
    def __init__(self, token, where):
        kind, least = token.split(":", 1)
        self.optional = False
        self.default = None
        self.fixed = None
        self.form = token
        self.type = None
        self.reader = ARRAY_READS[kind]
        self.least = re.sub(r"\ba(\d+)\b", r"int64_t(a\1)", least)
        if not least:
            raise CheckedError("%s: an array argument names its least length (%r)" % (where, token))

    def width(self):
        return 2

    def walk_forms(self):
        return ["len", self.form.split(":", 1)[0]]

    def check(self, index):
        return "(tolua_isnumber(L, %d, 0, &error) && tolua_istable(L, %d, 0, &error))" % (index, index + 1)

    def read(self, name, index, natives):
        refuse = 'return brim::checked::raiseLengthError(L, "#ferror in function \'%s\'.", %d);' \
            % (self.error_name, index)
        # Only the values the call reads are copied: a script's length past
        # them sizes no buffer, and a count past any shader's is refused.
        lines = ["const int32_t %s_length = brim::bind::checkedInt(tolua_tonumber(L, %d, 0));" % (name, index),
                 "if (!brim::checked::coversAtLeast(%s_length, %s) || int64_t(%s) > brim::checked::kMostArrayValues) %s"
                 % (name, self.least, self.least, refuse),
                 "const auto %s = brim::checked::%s(L, %d, int32_t(std::min<int64_t>(%s_length, %s)));"
                 % (name, self.reader, index + 1, name, self.least),
                 "if (!%s) %s" % (name, refuse)]
        return "\n    ".join(lines), "%s.get()" % name


# --- table values ------------------------------------------------------------------
#
# "vec2" (a point table {x, y}) and "c4f" (a colour table {r, g, b, a}):
# a table, whose missing fields read as 0.

TABLE_VALUE_READS = {"vec2": ("brim::Vec2", "pointAt"), "c4f": ("brim::Color4F", "colourAt")}


class TableValueArgument(Argument):
    def __init__(self, token, where):
        self.optional = False
        self.default = None
        self.fixed = None
        self.form = token
        self.type = None

    def check(self, index):
        return "tolua_istable(L, %d, 0, &error)" % index

    def read(self, name, index, natives):
        ctype, reader = TABLE_VALUE_READS[self.form]
        return "const %s %s = brim::checked::%s(L, %d);" % (ctype, name, reader, index), name


def make_argument(token, where):
    if token.split(":", 1)[0] in ARRAY_READS:
        return ArrayArgument(token, where)
    if token in TABLE_VALUE_READS:
        return TableValueArgument(token, where)
    return Argument(token, where)
