"""The functions of the script module "cc.DrawPrimitives" that take plain
points, colours and numbers, in the checked form (see checked.py): each
draws at once through the engine's primitive drawing, so scripts call them
from a GL node's draw handler. "vec2" is a point table and "c4f" a colour
table. The functions with point lists or segment counts are hand-written in
scripting/lua/manual/DrawPrimitivesBindings.cpp, which registers this
table's functions into the module with its own."""

REGISTER = "register_draw_primitives_functions"
HEADER = "scripting/lua/manual/GLBindings.h"
MODULE = "DrawPrimitives"
SCOPE = "brim::DrawPrimitives::"
INCLUDES = ["2d/DrawPrimitives.h", "scripting/lua/generated/CheckedArguments.h"]

FUNCTIONS = [
    ("drawPoint", "vec2"),
    ("drawLine", "vec2 vec2"),
    ("drawRect", "vec2 vec2"),
    ("drawSolidRect", "vec2 vec2 c4f"),
    ("drawColor4B", "byte byte byte byte"),
    ("drawColor4F", "float float float float"),
    ("setPointSize", "float"),
]

LISTED_AS = "cc.DrawPrimitives"

# Added by DrawPrimitivesBindings.cpp: (name, argument counts).
HAND_WRITTEN = [
    ("drawPoints", "2"), ("drawPoly", "3"), ("drawSolidPoly", "3"), ("drawCircle", "5,6,7"),
    ("drawSolidCircle", "4,5,6"), ("drawQuadBezier", "4"), ("drawCubicBezier", "5"), ("drawCatmullRom", "2"),
    ("drawCardinalSpline", "3"),
]
