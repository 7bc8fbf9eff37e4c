#!/usr/bin/env python3
"""Writes the C++ bindings of the Lua module "cc" from the tables.

    bindgen.py <output folder>

tables/classes.py gives every class in register order with its Lua base;
each tables/core_*.py gives the bound classes of one group with their
methods (the notation is described at the top of core_director.py). The
output is one .cpp per group, lua_cc_types.cpp for classes known only by
their engine type, lua_cc_module.cpp with the module register,
cc_manifest.txt naming what the tables list but do not bind yet, and
cc_api.txt, the plain list of the classes and methods scripts can call, and
cc_methods.txt listing every registered method with its argument counts,
manual_methods.txt listing the hand-written methods of classes the same way
(from tables/manual_api.py, their one statement beside their code), and
cc_signatures.txt giving each overload's argument forms (generated,
checked and, from tables/manual_api.py, hand-written) for the walk that
passes edge numbers one argument at a time. tools/bindgen/README.md
describes the table kinds and the argument forms of each.
A group table with REGISTER (and HEADER, declaring it) names a function of
its own that registers its classes into "cc" later, after the module; each
of its entries names its base (none for a class without one), and its
classes take the ids after the register order. Each tables/checked_*.py gives one register function of the checked form
(see checked.py): lua_checked_<name>.cpp, and checked_methods.txt lists
their methods and functions as cc_methods.txt does.
Each tables/module_<name>.py describes a module of its own (see
module_ccui.py): its Lua name, its register function and header, its classes
in register order with their Lua bases, and the hand-written additions its
second register function puts into them. Its classes are bound by the group
tables tables/<module>_*.py, in the notation of the core groups; the output
is lua_<module>_<group>.cpp per group and lua_<module>_module.cpp with both
register functions and the module's class keys. Module classes take the ids
after the core and late classes, and cc_methods.txt lists them too.
"""

import importlib.util
import os
import re
import sys

# The tables are read at build time; keep the source tree free of bytecode.
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "tables")
sys.path.insert(0, HERE)

import checked  # noqa: E402  (found next to this script)

# Argument form -> C++ type read by brim::bind::readArg.
SCALAR_FORMS = {
    "float": "float",
    "double": "double",
    "int": "int",
    "uint": "unsigned int",
    "byte": "uint8_t",
    "ssize": "ssize_t",
    "bool": "bool",
    "str": "std::string",
    "vec2": "brim::Vec2",
    "vec3": "brim::Vec3",
    "size": "brim::Size",
    "rect": "brim::Rect",
    "c3b": "brim::Color3B",
    "c4b": "brim::Color4B",
    "c4f": "brim::Color4F",
    "mat4": "brim::Mat4",
    "affine": "brim::AffineTransform",
    "blend": "brim::BlendFunc",
    "strvec": "std::vector<std::string>",
    # Numbers of an array table, truncated to integers; other elements are skipped.
    "intvec": "std::vector<int>",
    # An array of numbers; elements that are no number are skipped.
    "floatvec": "std::vector<float>",
    "vmap": "brim::ValueMap",
    "vvec": "brim::ValueVector",
    "vec4": "brim::Vec4",
    "imap": "brim::ValueMapIntKey",
    "ttf": "brim::TTFConfig",
    "fontdef": "brim::FontDefinition",
    "material": "brim::PhysicsMaterial",
    "value": "brim::Value",
}

# What a refusal line says an argument form takes.
FORM_TEXTS = {
    "float": "a number", "double": "a number", "int": "a number", "uint": "a number", "byte": "a number",
    "ssize": "a number", "bool": "a boolean", "str": "a string", "cstr": "a string",
    "vec2": "a table {x, y}", "vec3": "a table {x, y, z}", "vec4": "a table {x, y, z, w}",
    "size": "a table {width, height}", "rect": "a table {x, y, width, height}",
    "c3b": "a table {r, g, b}", "c4b": "a table {r, g, b, a}", "c4f": "a table {r, g, b, a}",
    "mat4": "a table of 16 numbers", "affine": "a table {a, b, c, d, tx, ty}", "blend": "a table {src, dst}",
    "strvec": "an array of strings", "intvec": "an array of numbers", "floatvec": "an array of numbers",
    "vmap": "a table", "vvec": "an array", "imap": "a table", "ttf": "a TTF configuration table",
    "fontdef": "a font definition table", "material": "a physics material table",
    "value": "a number, boolean, string or table", "texname": "a cc.Texture2D or nil",
}


def form_text(token):
    """The form an argument token takes, in the words of a refusal line."""
    if token in FORM_TEXTS:
        return FORM_TEXTS[token]
    kind, _, target = token.partition(":")
    return {"enum": "a number", "nil": "nil", "obj": "a %s or nil" % target, "obj!": "a %s" % target,
            "cobj!": "a %s" % target, "objs": "an array of %s" % target,
            "objs!": "an array of %s" % target}[kind]


def counts_text(counts):
    """The argument counts a method takes, for a refusal line."""
    words = [str(count) for count in counts]
    text = words[0] if len(words) == 1 else ", ".join(words[:-1]) + " or " + words[-1]
    return text + (" argument" if words == ["1"] else " arguments")


# Argument form of a hot overload -> (C type of the FFI entry's parameter,
# the Lua type the method tests, the conversion to the engine's type: the
# one readArg makes of a plain number or boolean).
HOT_ARGS = {
    "float": ("double", "number", "float(%s)"),
    "double": ("double", "number", "%s"),
    "int": ("double", "number", "brim::lua::truncateToInt32(%s)"),
    "byte": ("double", "number", "uint8_t(brim::lua::truncateToInt32(%s))"),
    "bool": ("bool", "boolean", "%s"),
}
# A colour table {r=, g=, b=} of plain numbers, with no metatable (whose
# fields a script could compute), passes as three numbers; each channel as
# the colour reader takes it.
HOT_ARGS["c3b"] = ("double", "table", "brim::Color3B(%s)")
HOT_CHANNELS = ("r", "g", "b")


def hot_argument(token, name):
    """What a hot overload makes of one argument: the entry's parameters
    (type, name), the Lua tests that let the call through, the Lua values
    passed and the C++ value handed to the engine."""
    c_type, lua_type, conversion = HOT_ARGS[token]
    if token != "c3b":
        return [(c_type, name)], ['type(%s) == "%s"' % (name, lua_type)], [name], conversion % name
    fields = ["%s.%s" % (name, channel) for channel in HOT_CHANNELS]
    parameters = [(c_type, "%s_%s" % (name, channel)) for channel in HOT_CHANNELS]
    tests = ['type(%s) == "table"' % name, "getmetatable(%s) == nil" % name] + \
        ['type(%s) == "number"' % field for field in fields]
    channels = ", ".join("uint8_t(brim::lua::truncateToInt32(%s))" % parameter for _, parameter in parameters)
    return parameters, tests, fields, conversion % channels


# Result form of a hot overload -> the C type its FFI entry answers. A void
# entry answers 1 when it made the call and 0 when it refused it; a number
# entry answers NaN for a refusal (a NaN the engine answers goes the slow way
# and comes back the same).
HOT_RESULTS = {"void": "int", "num": "double"}

# Result forms pushed by brim::bind::push.
TABLE_RESULTS = {"bool", "str", "vec2", "vec3", "size", "rect", "c3b", "c4b", "c4f", "mat4",
                 "affine", "blend", "strvec", "vmap", "vvec", "meshattrib", "vec4", "imap", "ttf",
                 "fontdef", "value", "material", "contactdata"}


class TableError(Exception):
    pass


def load(path):
    spec = importlib.util.spec_from_file_location(os.path.splitext(os.path.basename(path))[0], path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def short_name(lua_name):
    return lua_name.split(".", 1)[1]


class Overload:
    def __init__(self, text, where):
        self.call = None
        self.result = "void"
        if "->" in text:
            text, self.result = (part.strip() for part in text.split("->", 1))
        tokens = text.split()
        if tokens and tokens[0].startswith("@"):
            self.call = tokens.pop(0)[1:]
        self.args = tokens
        self.where = where
        self.lua_count = sum(1 for token in tokens if not token.startswith("="))
        self._check()

    def _check(self):
        for token in self.args:
            if token.startswith(("=", "_=")) or token in ("cb", "cstr", "texname") or token in SCALAR_FORMS:
                continue
            if token.split(":", 1)[0] in ("obj", "obj!", "cobj!", "objs", "objs!", "enum", "nil") and ":" in token:
                continue
            raise TableError("%s: unknown argument form %r" % (self.where, token))
        kind = self.result.split(":", 1)[0]
        if self.result not in ("void", "num", "objs", "objmap", "gone") and self.result not in TABLE_RESULTS \
                and kind != "obj" and self.result not in ("=false", "=true"):
            raise TableError("%s: unknown result form %r" % (self.where, self.result))

    def has_callback(self):
        return "cb" in self.args


class Method:
    def __init__(self, lua_name, spec, where, doc=""):
        self.lua_name = lua_name
        # What the method does, one sentence for the reference.
        self.doc = doc
        self.where = "%s.%s" % (where, lua_name)
        self.kind = "instance"
        spec = spec.strip()
        self.pending = spec == "pending"
        if self.pending:
            self.overloads = []
            return
        # "hot": a method games call for many objects every frame; on LuaJIT
        # its plain-number overloads also go through an FFI entry (see hot_code).
        self.hot = spec.startswith("hot ")
        if self.hot:
            spec = spec[len("hot "):]
        for kind in ("static", "new"):
            if spec == kind or spec.startswith(kind + " "):
                self.kind = kind
                spec = spec[len(kind):]
        # "new gc": the constructor of a class that is not reference counted;
        # the plain userdata owns the object, which Lua's collection deletes.
        self.owned_by_userdata = self.kind == "new" and spec.split()[:1] == ["gc"]
        if self.owned_by_userdata:
            spec = spec.strip()[len("gc"):]
        # An action's operation that writes to its target: refused without one.
        self.targeted = spec.startswith("targeted ")
        if self.targeted:
            spec = spec[len("targeted "):]
        # An engine operation that stops by throwing this type: the stop
        # answers no results instead of unwinding through Lua.
        self.catches = None
        if spec.startswith("catches:"):
            self.catches, _, spec = spec[len("catches:"):].partition(" ")
        self.overloads = [Overload(part.strip(), self.where) for part in spec.split("|")]
        if self.kind != "static" and any(overload.result == "gone" for overload in self.overloads):
            raise TableError("%s: only a static function can destroy the singleton" % self.where)
        if self.hot and (self.kind != "instance" or self.targeted or self.catches or not self.hot_overloads()):
            raise TableError("%s: a hot method is an instance method with an overload of plain numbers "
                             "or booleans" % self.where)

    def hot_overloads(self):
        """The overloads an FFI entry can take: numbers and booleans in, nothing
        or a number out, one of each argument count."""
        eligible, counts = [], set()
        for overload in self.overloads:
            if overload.call is None and overload.result in HOT_RESULTS and overload.lua_count not in counts \
                    and all(token in HOT_ARGS for token in overload.args):
                eligible.append(overload)
            counts.add(overload.lua_count)
        return eligible

    def has_callback(self):
        return any(overload.has_callback() for overload in self.overloads)


def lua_prefix(lua_name):
    return lua_name.split(".", 1)[0]


def symbol(lua_name):
    """The C++ name part of a class: its short name in "cc", the module and
    the short name elsewhere (a short name can be in two modules)."""
    prefix = lua_prefix(lua_name)
    return short_name(lua_name) if prefix == "cc" else "%s_%s" % (prefix, short_name(lua_name))


class Module:
    """A module of its own: its table (module_<name>.py) and the group
    tables that bind its classes."""

    def __init__(self, table, groups, where):
        self.table = table
        self.groups = groups
        self.name = table.MODULE
        self.where = where
        self.order = list(table.ORDER)
        for attribute in ("REGISTER", "HEADER", "CLASS_KEY"):
            if not getattr(table, attribute, None):
                raise TableError("%s: no %s" % (where, attribute))
        for lua, _ in self.order:
            if lua_prefix(lua) != self.name:
                raise TableError("%s: %s is not in the module %s" % (where, lua, self.name))
        self.additions = getattr(table, "ADDITIONS", None)
        # Bases a class names although no module registers them: the class
        # is declared with that name and so gets no parent in Lua.
        self.unregistered_bases = set(getattr(table, "UNREGISTERED_BASES", ()))


class Generator:
    def __init__(self, classes_table, groups, modules=()):
        self.modules = list(modules)
        self.order = classes_table.ORDER + classes_table.OPAQUE
        self.native_only = dict(classes_table.NATIVE_ONLY)
        self.groups = groups
        self.natives = {lua: native for lua, (native, _) in self.native_only.items()}
        self.bound = {}
        for group in groups:
            for entry in group.CLASSES:
                self.natives[entry["lua"]] = entry["native"]
                self.bound[entry["lua"]] = entry
            self.natives.update(getattr(group, "EXTRA_TYPES", {}))
        for module in self.modules:
            for group in module.groups:
                for entry in group.CLASSES:
                    self.natives[entry["lua"]] = entry["native"]
                    self.bound[entry["lua"]] = entry
                # Engine types of classes another group of the module binds.
                self.natives.update(getattr(group, "EXTRA_TYPES", {}))
        # A class's id is its position in the register order: the object
        # checks compare ids, not names.
        self.ids = {}
        for lua, base in self.order:
            if base and base not in self.ids:
                raise TableError("%s comes before its base %s" % (lua, base))
            self.ids[lua] = len(self.ids)
        # A group with a REGISTER function of its own registers its classes
        # when that function runs, after the module: they take the ids after
        # the register order, and each entry names its base.
        self.late = []
        for group in groups:
            if not getattr(group, "REGISTER", None):
                continue
            for entry in group.CLASSES:
                lua, base = entry["lua"], entry.get("base")
                if lua in self.ids or (base and base not in self.ids):
                    raise TableError("%s: a late class is in no other list and its base is" % lua)
                self.ids[lua] = len(self.ids)
                self.late.append((lua, base))
        # Module classes take the ids after those, module by module in
        # register order; a base is any class registered before.
        self.module_order = []
        for module in self.modules:
            for lua, base in module.order:
                known = not base or base in self.ids or base in module.unregistered_bases
                if lua in self.ids or not known:
                    raise TableError("%s: %s is listed twice or comes before its base" % (module.where, lua))
                self.ids[lua] = len(self.ids)
                self.module_order.append((lua, base))
            for group in module.groups:
                for entry in group.CLASSES:
                    if lua_prefix(entry["lua"]) != module.name or entry["lua"] not in dict(module.order):
                        raise TableError("%s is bound but not in the order of %s" % (entry["lua"], module.where))
        for lua in list(self.bound) + list(self.native_only):
            if lua not in self.ids:
                raise TableError("%s is bound but not in the register order" % lua)

    def class_key(self, lua):
        """The brim::bind::ClassKey of a class, as a braced initialiser; -1 for
        a class the module does not register (only its name can tell it)."""
        return '{%d, "%s"}' % (self.ids.get(lua, -1), lua)

    def native_of(self, lua, where):
        if lua not in self.natives:
            raise TableError("%s: no engine type for %s" % (where, lua))
        return self.natives[lua]

    # --- one binding function ------------------------------------------------

    def arg_code(self, token, index, lua_index, where):
        """(declaration, read expression or None, value passed to the call)."""
        name = "a%d" % index
        if token.startswith("="):
            return None, None, token[1:]
        if token.startswith("_="):
            # Counted but not read: any value takes the place, the fixed value is passed.
            return None, "", token[2:]
        if token in SCALAR_FORMS:
            return ("%s %s{};" % (SCALAR_FORMS[token], name),
                    "brim::bind::readArg(L, %d, &%s)" % (lua_index, name), name)
        if token == "cstr":
            # A string for an engine parameter that takes a C string.
            return ("std::string %s;" % name,
                    "brim::bind::readArg(L, %d, &%s)" % (lua_index, name), "%s.c_str()" % name)
        if token == "texname":
            # A texture object for an engine parameter that takes its GL name; nil gives 0.
            return ("brim::Texture2D* %s = nullptr;" % name,
                    "brim::bind::readObject(L, %d, %s, &%s)"
                    % (lua_index, self.class_key("cc.Texture2D"), name),
                    "(%s ? %s->getName() : 0u)" % (name, name))
        kind, target = token.split(":", 1)
        if kind == "enum":
            return ("int %s = 0;" % name, "brim::bind::readArg(L, %d, &%s)" % (lua_index, name),
                    "static_cast<%s>(%s)" % (target, name))
        if kind == "nil":
            # An object of a class whose engine side is not built yet: only nil
            # passes, as a null pointer. A class no module registers but whose
            # engine type is known passes a null of that type, which picks
            # among the engine's overloads.
            null = "nullptr"
            if target not in self.ids and target in self.natives:
                null = "static_cast<%s*>(nullptr)" % self.natives[target]
            return None, "lua_isnil(L, %d)" % lua_index, null
        native = self.native_of(target, where)
        if kind == "obj":
            return ("%s* %s = nullptr;" % (native, name),
                    "brim::bind::readObject(L, %d, %s, &%s)" % (lua_index, self.class_key(target), name),
                    name)
        if kind == "obj!":
            # An operation that cannot take a null object: nil fails the check.
            return ("%s* %s = nullptr;" % (native, name),
                    "brim::bind::readObject(L, %d, %s, &%s) && %s"
                    % (lua_index, self.class_key(target), name, name), name)
        if kind == "cobj!":
            # The same for an operation that only reads the object: it is read as const.
            return ("const %s* %s = nullptr;" % (native, name),
                    "brim::bind::readObject(L, %d, %s, &%s) && %s"
                    % (lua_index, self.class_key(target), name, name), name)
        if kind == "objs!":
            # A list the engine keeps whole: one element of another class
            # fails the call instead of being dropped.
            return ("brim::Vector<%s*> %s;" % (native, name),
                    "brim::bind::readObjectsStrict(L, %d, %s, &%s)" % (lua_index, self.class_key(target), name),
                    name)
        return ("brim::Vector<%s*> %s;" % (native, name),
                "brim::bind::readObjects(L, %d, %s, &%s)" % (lua_index, self.class_key(target), name),
                name)

    def result_code(self, result, call):
        if result == "void":
            return ["%s;" % call, "return 0;"]
        if result == "objmap":
            # A string-keyed map of objects: a table under the same keys,
            # without the entries whose class has no Lua class.
            return ["brim::pushStringKeyMapToLua(L, %s);" % call, "return 1;"]
        if result == "num":
            push = "brim::bind::pushNumber(L, %s);" % call
        elif result == "objs":
            push = "brim::pushVectorToLua(L, %s);" % call
        elif result.startswith("obj:"):
            push = 'brim::pushObjectToLua(L, "%s", %s);' % (result[4:], call)
        else:
            push = "brim::bind::push(L, %s);" % call
        return [push, "return 1;"]

    def overload_code(self, entry, method, overload):
        native = entry["native"]
        lines, reads, values = [], [], []
        lua_index = 2
        for index, token in enumerate(overload.args):
            declaration, read, value = self.arg_code(token, index, lua_index, overload.where)
            if read is not None:
                if declaration:
                    lines.append(declaration)
                if read:
                    # The first argument that fails is the one the refusal names.
                    reads.append('refusal.check(%s, %d, "%s")' % (read, lua_index, form_text(token)))
                lua_index += 1
            values.append(value)
        operation = overload.call or method.lua_name
        arguments = ", ".join(values)
        if method.kind == "new":
            body = ["auto* object = new %s(%s);" % (native, arguments)]
            if overload.call:
                # "new @init": an object the class's methods cannot use
                # before its init, so "new" runs it.
                body += ["if (!object->%s()) {" % overload.call, "    delete object;", "    return 0;", "}"]
            if method.owned_by_userdata:
                body += ['brim::pushObjectToLua(L, "%s", object);' % entry["lua"],
                         "brim::bind::ownByUserdata(L, -1, object);", "return 1;"]
            else:
                body += ["object->autorelease();",
                         'brim::pushObjectToLua(L, "%s", object);' % entry["lua"], "return 1;"]
        elif overload.result.startswith("="):
            # A refusal that answers a fixed value without calling the engine.
            body = ["lua_pushboolean(L, %d);" % (overload.result == "=true"), "return 1;"]
        elif overload.result == "gone":
            # The singleton is destroyed: the userdata scripts kept of it must
            # not reach the freed object.
            body = ["%s::%s(%s);" % (native, operation, arguments),
                    'brim::bind::emptyPlainObjects(L, "%s");' % entry["lua"], "return 0;"]
        else:
            target = "%s::" % native if method.kind == "static" else "self->"
            body = self.result_code(overload.result, "%s%s(%s)" % (target, operation, arguments))
        if reads:
            lines.append("if (%s) {" % " && ".join(reads))
            lines += ["    " + line for line in body]
            lines.append("}")
        else:
            lines += body
        return lines

    def function_name(self, entry, method):
        return "lua_%s_%s_%s" % (lua_prefix(entry["lua"]), short_name(entry["lua"]), method.lua_name)

    def function_code(self, entry, method):
        name = self.function_name(entry, method)
        names = '"%s", "%s"' % (entry["lua"], method.lua_name)
        if method.has_callback():
            return ["// A callback argument cannot be bound here: the call changes nothing.",
                    "int %s(lua_State* L) {" % name,
                    '    return brim::bind::refuseCall(L, %s, "takes a callback, which scripts cannot pass yet");'
                    % names, "}", ""]
        out = ["int %s(lua_State* L) {" % name]
        if method.kind == "instance":
            out += ["    auto* self = brim::bind::readSelf<%s>(L, %s);"
                    % (entry["native"], self.class_key(entry["lua"])),
                    "    if (!self) return brim::bind::refuseSelf(L, %s);" % names]
            if method.targeted:
                out.append('    if (!self->getTarget()) return brim::bind::refuseCall(L, %s, "the action has no target");'
                           % names)
        out.append("    const int argc = lua_gettop(L) - 1;")
        if any(self.reads_arguments(overload) for overload in method.overloads):
            out.append("    brim::bind::Refusal refusal;")
        by_count = {}
        for overload in method.overloads:
            by_count.setdefault(overload.lua_count, []).append(overload)
        counts = []
        for count in self.count_order(method, by_count):
            counts.append("    if (argc == %d) {" % count)
            for overload in by_count[count]:
                block = self.overload_code(entry, method, overload)
                counts.append("        {")
                counts += ["            " + line for line in block]
                counts.append("        }")
            if any(self.reads_arguments(overload) for overload in by_count[count]):
                counts.append("        return brim::bind::refuseArgument(L, %s, refusal);" % names)
            counts.append("    }")
        if method.catches:
            # The engine said why it stopped; the binding only answers nothing.
            counts = ["    try {"] + ["    " + line for line in counts] + \
                     ["    } catch (const %s&) {" % method.catches, "        return 0;", "    }"]
        out += counts
        out += ['    return brim::bind::refuseCount(L, %s, argc, "%s");'
                % (names, counts_text(sorted(by_count))), "}", ""]
        return out

    def hot_entry_name(self, entry, method, overload):
        return "brim_hot_%s_%s_%s_%d" % (lua_prefix(entry["lua"]), short_name(entry["lua"]), method.lua_name,
                                         overload.lua_count)

    def hot_entry_type(self, overload):
        """The entry's C function pointer type, as the FFI declares it."""
        parameters = ["void*"] + [c_type for index, token in enumerate(overload.args)
                                  for c_type, _ in hot_argument(token, "a%d" % index)[0]]
        return "%s (*)(%s)" % (HOT_RESULTS[overload.result], ", ".join(parameters))

    def hot_entries(self, entry, method):
        """The exported C entries of a hot method, one per plain overload: the
        userdata's block and plain values in, the call's status or number
        out. The Lua method has checked the block's class (its metatable)
        and the arguments' types; the entry checks that the object is still
        alive, as selfPointer does, and refuses otherwise."""
        out = []
        for overload in method.hot_overloads():
            arguments = [hot_argument(token, "a%d" % index) for index, token in enumerate(overload.args)]
            parameters = ["void* userdata"] + ["%s %s" % parameter for argument in arguments
                                              for parameter in argument[0]]
            values = ", ".join(argument[3] for argument in arguments)
            call = "self->%s(%s)" % (method.lua_name, values)
            result = HOT_RESULTS[overload.result]
            refused = "0" if overload.result == "void" else "brim::bind::kHotRefused"
            out += ['extern "C" %s %s(%s) {' % (result, self.hot_entry_name(entry, method, overload),
                                             ", ".join(parameters)),
                    "    auto* self = brim::bind::hotSelf<%s>(userdata);" % entry["native"],
                    "    if (!self) return %s;" % refused]
            if overload.result == "void":
                out += ["    %s;" % call, "    return 1;"]
            else:
                out.append("    return double(%s);" % call)
            out += ["}", ""]
        return out

    def hot_chunk(self, entry, method):
        """The Lua source that makes a hot method's Lua function: run with its
        entries' addresses, it answers a maker that takes the binding to fall
        back to and the set of class tables that answer to the class. The
        function takes the FFI entry only for an object whose metatable is one
        of them, with the overload's exact count and plain types; anything
        else, and a refusal of the entry, calls the binding itself, which
        answers and logs as it always does."""
        overloads = method.hot_overloads()
        names = ["e%d" % overload.lua_count for overload in overloads]
        lines = ['local ffi = require("ffi")',
                 "local type, getmetatable, select = type, getmetatable, select",
                 "local %s = ..." % ", ".join(names)]
        lines += ['%s = ffi.cast("%s", %s)' % (name, self.hot_entry_type(overload), name)
                  for name, overload in zip(names, overloads)]
        lines += ["return function(fallback, classes)", "  return function(self, ...)",
                  '    if type(self) == "userdata" and classes[getmetatable(self)] then',
                  '      local n = select("#", ...)']
        for name, overload in zip(names, overloads):
            args = ["a%d" % index for index in range(overload.lua_count)]
            arguments = [hot_argument(token, arg) for arg, token in zip(args, overload.args)]
            tests = [test for argument in arguments for test in argument[1]]
            call = "%s(%s)" % (name, ", ".join(["self"] + [value for argument in arguments for value in argument[2]]))
            lines.append("      if n == %d then" % overload.lua_count)
            if args:
                lines.append("        local %s = ..." % ", ".join(args))
            if overload.result == "void":
                lines.append("        if %s then return end" % " and ".join(tests + ["%s ~= 0" % call]))
            else:
                guard = "if %s then " % " and ".join(tests) if tests else ""
                end = " end" if tests else ""
                lines.append("        %slocal v = %s; if v == v then return v end%s" % (guard, call, end))
            lines.append("      end")
        lines += ["    end", "    return fallback(self, ...)", "  end", "end"]
        return "\n".join(lines) + "\n"

    def hot_table(self, entry, methods):
        hot = [method for method in methods if method.hot and not method.pending]
        if not hot:
            return []
        out = ["const brim::bind::HotMethod kHot_%s[] = {" % symbol(entry["lua"])]
        for method in hot:
            chunk = self.hot_chunk(entry, method).replace("\\", "\\\\").replace('"', '\\"')
            entries = ", ".join("reinterpret_cast<brim::bind::HotEntry>(&%s)"
                                % self.hot_entry_name(entry, method, overload)
                                for overload in method.hot_overloads())
            out += ['    {"%s", %s,' % (method.lua_name, self.function_name(entry, method))]
            out += ['     "%s"' % line for line in chunk.replace("\n", "\\n\n").splitlines()]
            out += ["     , {%s}}," % entries]
        out += ["    {nullptr, nullptr, nullptr, {}},", "};", ""]
        return out

    NUMBER_FORMS = ("float", "double", "int", "uint")

    def count_order(self, method, by_count):
        """The argument counts in the order the binding tests them: a count
        whose first overload takes plain numbers alone (the two numbers of a
        point setter) first, the others as the table gives them. The counts
        exclude each other, so the order changes no call's outcome."""
        def first_use(count):
            return min(method.overloads.index(o) for o in by_count[count])

        def numbers_only(count):
            args = by_count[count][0].args
            return bool(args) and all(token in self.NUMBER_FORMS for token in args)
        return sorted(by_count, key=lambda c: (not numbers_only(c), first_use(c)))

    def reads_arguments(self, overload):
        """Whether an overload reads a Lua argument that can fail."""
        return any(not token.startswith(("=", "_=")) for token in overload.args)

    # --- files -----------------------------------------------------------------

    def group_file(self, group):
        headers = {"scripting/lua/generated/BindingSupport.h"}
        for entry in group.CLASSES:
            headers.add(entry["header"])
            headers.update(entry.get("includes", []))
            if any(method.hot for method in self.methods_of(entry)):
                # The number conversions the hot entries share with readArg.
                headers.add("scripting/lua/LuaConversionSupport.h")
        out = ["// Generated by tools/bindgen from the tables; do not edit.", ""]
        out += ['#include "%s"' % header for header in sorted(headers)]
        if getattr(group, "REGISTER", None):
            out.append('#include "%s"' % group.HEADER)
        out += ["", "#include <lua.hpp>"]
        if getattr(group, "REGISTER", None):
            out.append("#include <tolua++.h>")
        out.append("")
        hot_classes = set()
        for entry in group.CLASSES:
            for method in self.methods_of(entry):
                if method.hot and not method.pending:
                    out += self.hot_entries(entry, method)
                    hot_classes.add(entry["lua"])
        out += ["namespace {", ""]
        for entry in group.CLASSES:
            methods = self.methods_of(entry)
            for method in methods:
                if not method.pending:
                    out += self.function_code(entry, method)
            out.append("const luaL_Reg kMethods_%s[] = {" % symbol(entry["lua"]))
            for method in methods:
                if not method.pending:
                    out.append('    {"%s", %s},' % (method.lua_name, self.function_name(entry, method)))
            out += ["    {nullptr, nullptr},", "};", ""]
            out += self.hot_table(entry, methods)
        out += ["}  // namespace", ""]
        if getattr(group, "REGISTER", None):
            if hot_classes:
                raise TableError("%s: a late class cannot have hot methods" % sorted(hot_classes)[0])
            return "\n".join(out + self.late_register(group)) + "\n"
        for entry in group.CLASSES:
            name = symbol(entry["lua"])
            hot = ", kHot_%s" % name if entry["lua"] in hot_classes else ""
            out.append("extern const brim::bind::BoundClass kBound_%s;" % name)
            out.append("const brim::bind::BoundClass kBound_%s = {&typeid(%s), kMethods_%s%s};"
                       % (name, entry["native"], name, hot))
        return "\n".join(out) + "\n"

    def late_register(self, group):
        """The register function of a group whose classes join the module
        "cc" after it was registered, declared in the group's HEADER as
        int f(lua_State*): it enters the global module itself, so any caller
        may run it, and returns 1 as the other register functions do."""
        out = ["namespace brim {", "", "int %s(lua_State* L) {" % group.REGISTER]
        for entry in group.CLASSES:
            short = short_name(entry["lua"])
            out.append("    static const bind::BoundClass kBound_%s = {&typeid(%s), kMethods_%s};"
                       % (short, entry["native"], short))
        out += ["    tolua_open(L);", "    tolua_module(L, nullptr, 0);", "    tolua_beginmodule(L, nullptr);",
                '    tolua_module(L, "cc", 0);', '    tolua_beginmodule(L, "cc");']
        for entry in group.CLASSES:
            short = short_name(entry["lua"])
            out.append('    bind::registerClass(L, {"%s", "%s", "%s", &kBound_%s}, %d);'
                       % (short, entry["lua"], entry.get("base") or "", short, self.ids[entry["lua"]]))
        out += ["    tolua_endmodule(L);", "    tolua_endmodule(L);", "    return 1;", "}", "",
                "}  // namespace brim"]
        return out

    def methods_of(self, entry):
        # A method is (Lua name, overloads[, sentence for the reference]).
        methods = [Method(name, spec, entry["lua"], *doc) for name, spec, *doc in entry["methods"]]
        names = [method.lua_name for method in methods]
        if len(names) != len(set(names)):
            raise TableError("%s lists a method twice" % entry["lua"])
        return methods

    def types_file(self):
        headers = sorted({header for _, header in self.native_only.values()})
        out = ["// Generated by tools/bindgen from the tables; do not edit.", ""]
        out += ['#include "%s"' % header for header in headers]
        out += ['#include "scripting/lua/generated/BindingSupport.h"', "", "namespace {",
                "const luaL_Reg kNoMethods[] = {{nullptr, nullptr}};", "}  // namespace", ""]
        for lua, (native, _) in self.native_only.items():
            short = short_name(lua)
            out.append("extern const brim::bind::BoundClass kBound_%s;" % short)
            out.append("const brim::bind::BoundClass kBound_%s = {&typeid(%s), kNoMethods};"
                       % (short, native))
        return "\n".join(out) + "\n"

    def module_file(self):
        with_native = set(self.bound) | set(self.native_only)
        out = ["// Generated by tools/bindgen from the tables; do not edit.", "",
               '#include "scripting/lua/generated/LuaCoreBindings.h"', "",
               "#include <cstring>", "#include <iterator>", "",
               "#include <tolua++.h>", "",
               '#include "scripting/lua/generated/BindingSupport.h"', ""]
        for lua, _ in self.order:
            if lua in with_native:
                out.append("extern const brim::bind::BoundClass kBound_%s;" % short_name(lua))
        out += ["", "namespace {", "",
                "const brim::bind::ClassRecord kClasses[] = {"]
        for lua, base in self.order:
            bound = "&kBound_%s" % short_name(lua) if lua in with_native else "nullptr"
            out.append('    {"%s", "%s", "%s", %s},' % (short_name(lua), lua, base, bound))
        out += ["};", ""]
        # The classes that groups with a register function of their own add
        # later: hand-written additions to them check objects by these ids.
        out += ["const brim::bind::ClassKey kLateClasses[] = {"]
        out += ['    {%d, "%s"},' % (self.ids[lua], lua) for lua, _ in self.late]
        out += ["    {-1, nullptr},", "};", ""]
        out += ["}  // namespace", "", "namespace brim {", "",
                "bind::ClassKey bind::coreClassKey(const char* luaName) {",
                "    for (int id = 0; id < int(std::size(kClasses)); ++id) {",
                "        if (std::strcmp(kClasses[id].luaName, luaName) == 0) return {id, kClasses[id].luaName};",
                "    }",
                "    for (const ClassKey* late = kLateClasses; late->luaName; ++late) {",
                "        if (std::strcmp(late->luaName, luaName) == 0) return *late;",
                "    }",
                "    return {-1, luaName};",
                "}", "",
                "int register_core_bindings(lua_State* L) {",
                "    tolua_open(L);",
                "    tolua_module(L, nullptr, 0);",
                "    tolua_beginmodule(L, nullptr);",
                '    tolua_module(L, "cc", 0);',
                '    tolua_beginmodule(L, "cc");',
                "    int id = 0;",
                "    for (const auto& record : kClasses) bind::registerClass(L, record, id++);",
                "    tolua_endmodule(L);",
                "    tolua_endmodule(L);",
                "    return 1;",
                "}", "", "}  // namespace brim"]
        return "\n".join(out) + "\n"

    def module_register_file(self, module):
        """lua_<module>_module.cpp: the module's register function, the keys
        of its classes for hand-written code, and the register function of
        its hand-written additions."""
        table = module.table
        bound = {entry["lua"] for group in module.groups for entry in group.CLASSES}
        additions = module.additions
        out = ["// Generated by tools/bindgen from the tables; do not edit.", "",
               '#include "%s"' % table.HEADER, "", "#include <cstring>", "#include <iterator>", "",
               "#include <tolua++.h>", "", '#include "scripting/lua/generated/BindingSupport.h"']
        if additions:
            out += ['#include "%s"' % additions["header"], '#include "scripting/lua/manual/ManualSupport.h"']
            if additions.get("types"):
                out.append('#include "scripting/lua/LuaTypeNames.h"')
                out += ['#include "%s"' % header for _, header, _ in additions["types"]]
        out.append("")
        for lua, _ in module.order:
            if lua in bound:
                out.append("extern const brim::bind::BoundClass kBound_%s;" % symbol(lua))
        # Named after the module: a library's generated files may be
        # compiled as one translation unit.
        classes = "k%sClasses" % module.name.capitalize()
        out += ["", "namespace {", "",
                "const brim::bind::ModuleClass %s[] = {" % classes]
        for lua, base in module.order:
            record = '{"%s", "%s", "%s", %s}' % (short_name(lua), lua, base,
                                                  "&kBound_%s" % symbol(lua) if lua in bound else "nullptr")
            out.append("    {%s, %d}," % (record, self.ids[lua]))
        out += ["};", "", "}  // namespace", "", "namespace brim {", "",
                "bind::ClassKey bind::%s(const char* luaName) {" % table.CLASS_KEY,
                "    for (const auto& entry : %s) {" % classes,
                "        if (std::strcmp(entry.record.luaName, luaName) == 0) return {entry.id, entry.record.luaName};",
                "    }",
                "    return {-1, luaName};",
                "}", "",
                "int %s(lua_State* L) {" % table.REGISTER,
                "    tolua_open(L);",
                "    tolua_module(L, nullptr, 0);",
                "    tolua_beginmodule(L, nullptr);",
                '    tolua_module(L, "%s", 0);' % module.name,
                '    tolua_beginmodule(L, "%s");' % module.name,
                "    for (const auto& entry : %s) bind::registerClass(L, entry.record, entry.id);" % classes,
                "    tolua_endmodule(L);",
                "    tolua_endmodule(L);",
                "    return 1;",
                "}", ""]
        if additions:
            out += ["int %s(lua_State* L) {" % additions["register"], "    if (!L) return 0;"]
            # Hand-written classes that scripts see as one of the module's.
            for native, _, lua in additions.get("types", []):
                out.append('    registerLuaTypeName<%s>("%s", "%s");' % (native, short_name(lua), lua))
            for index, (lua, functions) in enumerate(additions["classes"]):
                out.append("    static const luaL_Reg kAdditions%d[] = {" % index)
                out += ['        {"%s", %s},' % (name, function) for name, function, _ in functions]
                out += ["        {nullptr, nullptr},", "    };",
                        '    manual::extendClass(L, "%s", kAdditions%d);' % (lua, index)]
            out += ["    return 0;", "}", ""]
        out.append("}  // namespace brim")
        return "\n".join(out) + "\n"

    def manifest(self):
        out = ["# What the tables list but the bindings do not register yet."]
        # The late classes and the modules' classes too: all are the tables'.
        for lua, _ in self.order + self.late + self.module_order:
            entry = self.bound.get(lua)
            if entry is None:
                out.append("%s unbound" % lua)
                continue
            pending = [method.lua_name for method in self.methods_of(entry) if method.pending]
            if pending:
                out.append("%s pending %s" % (lua, " ".join(pending)))
        return "\n".join(out) + "\n"


    def api_list(self):
        out = ["# The classes and methods of the module \"cc\" that scripts can call.",
               "# \"cc.Class : cc.Base\" starts a class, which also offers the methods of",
               "# its bases; \"cc.Class:method\" follows for each of its own methods."]
        for lua, base in self.order + self.late:
            if lua not in self.bound and lua not in self.native_only:
                continue
            out.append("%s : %s" % (lua, base) if base else lua)
            for method in self.methods_of(self.bound[lua]) if lua in self.bound else []:
                if method.pending:
                    continue
                note = "  (takes a callback: does nothing yet)" if method.has_callback() else ""
                out.append("%s:%s%s" % (lua, method.lua_name, note))
        return "\n".join(out) + "\n"

    def method_listing(self):
        """Every registered method with its base class, kind and argument counts,
        for tests that call the bindings from Lua."""
        out = ["# class base method kind argument-counts (comma-separated)"]
        bases = dict(self.order + self.late + self.module_order)
        # A hand-written addition replaces the generated function of its name.
        added = {}
        for module in self.modules:
            for lua, functions in (module.additions or {}).get("classes", []):
                for name, _, form in functions:
                    added[(lua, name)] = form
        for lua, _ in self.order + self.late + self.module_order:
            entry = self.bound.get(lua)
            listed = set()
            for method in self.methods_of(entry) if entry else []:
                if method.pending:
                    continue
                listed.add(method.lua_name)
                counts = sorted({overload.lua_count for overload in method.overloads})
                form = added.get((lua, method.lua_name),
                                 "%s %s" % (method.kind, ",".join(str(count) for count in counts)))
                out.append("%s %s %s %s" % (lua, bases[lua] or "-", method.lua_name, form))
            for (owner, name), form in added.items():
                if owner == lua and name not in listed:
                    out.append("%s %s %s %s" % (lua, bases[lua] or "-", name, form))
        return "\n".join(out) + "\n"


    def signature_listing(self):
        """Every generated overload with the forms of its Lua arguments, for
        the walk that passes edge numbers to one argument at a time."""
        out = []
        replaced = set()
        for module in self.modules:
            for lua, functions in (module.additions or {}).get("classes", []):
                replaced.update((lua, name) for name, _, _ in functions)
        for lua, _ in self.order + self.late + self.module_order:
            entry = self.bound.get(lua)
            for method in self.methods_of(entry) if entry else []:
                if method.pending or (lua, method.lua_name) in replaced:
                    continue
                for overload in method.overloads:
                    forms = [walk_form(token) for token in overload.args if not token.startswith("=")]
                    out.append(" ".join([lua, method.lua_name, method.kind] + forms))
        return out


# Argument token -> the form the edge-number walk builds a value for.
WALK_NUMBERS = {"float", "double", "int", "uint", "byte", "ssize"}
WALK_RENAMED = {"cb": "fn", "cstr": "str", "texname": "obj:cc.Texture2D"}


def walk_form(token):
    if token.startswith("_="):
        return "any"
    if token in WALK_NUMBERS:
        return "num"
    if token in WALK_RENAMED:
        return WALK_RENAMED[token]
    kind, _, target = token.partition(":")
    if kind == "enum":
        return "num"
    if kind in ("obj", "obj!", "cobj!"):
        return "obj:" + target
    if kind in ("objs", "objs!"):
        return "objs:" + target
    if kind == "nil":
        return "nil"
    return token


# The lead words of a hand-written form (manual_api.py) -> the walk's form;
# a word none of them starts is passed as nil.
MANUAL_WORDS = [
    (r"(number|integer|float|seconds)\b", "num"), (r"boolean\b", "bool"), (r"string\b", "str"),
    (r"function\b", "fn"), (r"array of points\b", "points"), (r"point\b", "vec2"), (r"size\b", "size"),
    (r"rect\b", "rect"), (r"matrix table\b", "mat4"), (r"(colou?r)\b", "c4b"), (r"node\b", "obj:cc.Node"),
    (r"action\b", "obj:cc.FiniteTimeAction"), (r"((cc|ccui|ccs|sp|ccexp)\.[A-Za-z0-9]+)", None),
    (r"(table|array)\b", "tbl"),
]


def split_form(text):
    """The comma-separated words of a form, commas inside brackets kept."""
    words, depth, current = [], 0, ""
    for char in text:
        depth += char in "([{"
        depth -= char in ")]}"
        if char == "," and depth == 0:
            words.append(current.strip())
            current = ""
        else:
            current += char
    if current.strip():
        words.append(current.strip())
    return words


def manual_walk_form(word):
    optional = word.startswith("[")
    word = word.strip("[] ")
    form = "any"
    for pattern, name in MANUAL_WORDS:
        match = re.match(pattern, word)
        if match:
            form = name or "obj:" + match.group(1)
            break
    return ("?" if optional else "") + form


def manual_signatures(table):
    out = []
    for owner, functions in table.FUNCTIONS:
        for name, kind, forms, *_ in functions:
            for form in forms:
                if "..." in form:
                    continue
                words = [manual_walk_form(word) for word in split_form(form)]
                out.append(" ".join([owner, name, kind] + words))
    # Fields a script writes are walked as one-argument setters of kind "field".
    for owner, fields in getattr(table, "FIELDS", []):
        for name, access, value in fields:
            if "write" in access:
                out.append(" ".join([owner, name, "field", manual_walk_form(value)]))
    return out


# Hand-written calls the hostile walk leaves out ("class.method", or a class
# for all its methods): they start transfers, connections or playback of
# whatever its hostile values name.
UNWALKED = {"cc.XMLHttpRequest.send", "cc.WebSocket", "zemra.MusicPlayer"}


def walk_counts(forms):
    """The argument counts of a hand-written function's forms, comma-separated:
    each form from its words without brackets to all of them; a form that
    repeats a word ("item, item, ...") from none to one more than it shows."""
    counts = set()
    for form in forms:
        words = split_form(form)
        if "..." in words:
            counts.update(range(len(words) + 1))
        else:
            counts.update(range(sum(not word.startswith("[") for word in words), len(words) + 1))
    return ",".join(str(count) for count in sorted(counts))


def manual_listing(table, generator):
    """The hand-written methods of classes in the form of method_listing, for
    the tests and the hostile walk: all but the modules' additions, which
    method_listing names, and the calls the walk leaves out. A class of
    CLASSES without a base is a table of functions, not a class of objects."""
    bases = dict(generator.order + generator.late + generator.module_order)
    bases.update((lua, base) for lua, base in table.CLASSES if base)
    listed = {(lua, name) for module in generator.modules
              for lua, functions in (module.additions or {}).get("classes", []) for name, _, _ in functions}
    out = ["# class base method kind argument-counts (comma-separated), from tables/manual_api.py"]
    for owner, functions in table.FUNCTIONS:
        if owner not in bases or owner in UNWALKED:
            continue
        for name, kind, forms, *_ in functions:
            if (owner, name) in listed or "%s.%s" % (owner, name) in UNWALKED:
                continue
            out.append("%s %s %s %s %s" % (owner, bases[owner] or "-", name, kind, walk_counts(forms)))
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    # Unchanged outputs keep their time stamps, so an edit to one table only
    # recompiles its own group.
    if os.path.exists(path):
        with open(path) as existing:
            if existing.read() == text:
                return
    with open(path, "w") as out:
        out.write(text)


def group_tables(prefix="core_"):
    return sorted(name for name in os.listdir(TABLES) if name.startswith(prefix) and name.endswith(".py"))


def checked_files():
    """The sources of the checked tables and the listing of what they register."""
    files, listing = {}, ["# class-or-module base name kind argument-counts (comma-separated)"]
    signatures = []
    for name in group_tables("checked_"):
        stem = name[len("checked_"):-len(".py")]
        table = checked.CheckedTable(load(os.path.join(TABLES, name)), stem)
        files["lua_checked_%s.cpp" % stem] = table.source()
        listing += table.listing()
        signatures += table.signatures()
    files["checked_methods.txt"] = "\n".join(listing) + "\n"
    return files, signatures


def module_tables():
    """Each module table with the group tables of its classes."""
    modules = []
    for name in group_tables("module_"):
        table = load(os.path.join(TABLES, name))
        stems = group_tables(table.MODULE + "_")
        groups = [load(os.path.join(TABLES, stem)) for stem in stems]
        modules.append(Module(table, groups, name))
    return modules


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    try:
        classes_table = load(os.path.join(TABLES, "classes.py"))
        groups = [load(os.path.join(TABLES, name)) for name in group_tables()]
        modules = module_tables()
        generator = Generator(classes_table, groups, modules)
        files = {"lua_cc_module.cpp": generator.module_file(),
                 "lua_cc_types.cpp": generator.types_file(),
                 "cc_manifest.txt": generator.manifest(),
                 "cc_api.txt": generator.api_list(),
                 "cc_methods.txt": generator.method_listing()}
        for name, group in zip(group_tables(), groups):
            files["lua_cc_%s.cpp" % name[len("core_"):-len(".py")]] = generator.group_file(group)
        for module in modules:
            files["lua_%s_module.cpp" % module.name] = generator.module_register_file(module)
            for name, group in zip(group_tables(module.name + "_"), module.groups):
                files["lua_%s.cpp" % name[:-len(".py")]] = generator.group_file(group)
        checked_sources, checked_signatures = checked_files()
        files.update(checked_sources)
        manual_table = load(os.path.join(TABLES, "manual_api.py"))
        files["cc_signatures.txt"] = "\n".join(
            ["# owner name kind argument-forms (\"?\" before an optional one)"] + generator.signature_listing() +
            checked_signatures + manual_signatures(manual_table)) + "\n"
        files["manual_methods.txt"] = manual_listing(manual_table, generator)
    except (TableError, checked.CheckedError) as error:
        sys.stderr.write("bindgen: %s\n" % error)
        return 1
    for name, text in files.items():
        write_if_changed(os.path.join(out_dir, name), text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
