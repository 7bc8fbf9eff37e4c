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
    ("drawPoint", "vec2", {"sentence": "Draws a point of the point size in the draw colour."}),
    ("drawLine", "vec2 vec2", {"sentence": "Draws a line from one point to the other in the draw colour."}),
    ("drawRect", "vec2 vec2",
     {"sentence": "Draws the outline of the upright rectangle between two opposite corners in the draw colour."}),
    ("drawSolidRect", "vec2 vec2 c4f",
     {"sentence": "Fills the upright rectangle between two opposite corners with the colour given (0-1)."}),
    ("drawColor4B", "byte byte byte byte",
     {"sentence": "Sets the draw colour from red, green, blue and alpha of 0 to 255."}),
    ("drawColor4F", "float float float float",
     {"sentence": "Sets the draw colour from red, green, blue and alpha of 0 to 1."}),
    ("setPointSize", "float", {"sentence": "Sets the size of the points drawn, in points."}),
]

LISTED_AS = "cc.DrawPrimitives"

# Added by DrawPrimitivesBindings.cpp: (name, argument counts, the forms of
# their arguments for the edge-number walk, "?" before an optional one).
HAND_WRITTEN = [
    ("drawPoints", "2", "points len"), ("drawPoly", "3", "points len bool"),
    ("drawSolidPoly", "3", "points len c4f"), ("drawCircle", "5,6,7", "vec2 num num num bool ?num ?num"),
    ("drawSolidCircle", "4,5,6", "vec2 num num num ?num ?num"), ("drawQuadBezier", "4", "vec2 vec2 vec2 num"),
    ("drawCubicBezier", "5", "vec2 vec2 vec2 vec2 num"), ("drawCatmullRom", "2", "points num"),
    ("drawCardinalSpline", "3", "points num num"),
]
