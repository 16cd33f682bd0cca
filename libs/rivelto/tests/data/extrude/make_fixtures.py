# Writes the extrusion's DXF fixtures with ezdxf. Run once from this folder
# with /usr/bin/python3 (Debian python3-ezdxf); the areas the tests expect
# are worked out beside each drawing.
import math
import ezdxf


def new(measurement):
    doc = ezdxf.new("R2000")
    doc.header["$MEASUREMENT"] = measurement  # no $INSUNITS: this decides
    if "$INSUNITS" in doc.header:
        del doc.header["$INSUNITS"]
    return doc, doc.modelspace()


def square(msp, x, y, s, clockwise=False, layer="0"):
    pts = [(x, y), (x + s, y), (x + s, y + s), (x, y + s)]
    if clockwise:
        pts.reverse()
    msp.add_lwpolyline(pts, close=True, dxfattribs={"layer": layer})


# ring.dxf, millimetres: a 40 by 30 plate with a round hole of radius 8.
# Area 1200 - 64 pi. Besides: two references to a block of a circle, which
# are not placed, and a frame on the paper space, which is no part.
doc, msp = new(1)
msp.add_lwpolyline([(0, 0), (40, 0), (40, 30), (0, 30)], close=True)
msp.add_circle((20, 15), 8)
bolt = doc.blocks.new(name="BOLT")
bolt.add_circle((0, 0), 2)
msp.add_blockref("BOLT", (5, 5))
msp.add_blockref("BOLT", (35, 25))
doc.layout("Layout1").add_lwpolyline([(0, 0), (297, 0), (297, 210), (0, 210)], close=True)
doc.saveas("ring.dxf")

# islands.dxf, millimetres: a 100 mm square, a 80 mm square hole in it
# (drawn clockwise), a 60 mm island in the hole, and in the island a slot
# hole 30 long overall and 10 wide whose ends are half circles (bulges).
# Beside them a second plate: a triangle of three LINEs.
# Area 10000 - 6400 + 3600 - (20 * 10 + 25 pi) + 200.
doc, msp = new(1)
square(msp, 0, 0, 100)
square(msp, 10, 10, 80, clockwise=True)
square(msp, 20, 20, 60)
msp.add_lwpolyline([(40, 45, 0), (60, 45, 1), (60, 55, 0), (40, 55, 1)], format="xyb", close=True)
msp.add_line((120, 0), (140, 0))
msp.add_line((140, 0), (140, 20))
msp.add_line((140, 20), (120, 0))
doc.saveas("islands.dxf")


def halves(msp, x0, gap, layers, scale):
    # A 2 by 1 rectangle (times scale) in two open halves whose ends are
    # gap apart, each half on its layer.
    a = [(x0, gap), (x0, scale), (x0 + 2 * scale, scale), (x0 + 2 * scale, 0.5 * scale)]
    b = [(x0 + 2 * scale, 0.5 * scale - gap), (x0 + 2 * scale, 0), (x0, 0)]
    msp.add_lwpolyline(a, dxfattribs={"layer": layers[0]})
    msp.add_lwpolyline(b, dxfattribs={"layer": layers[1]})


# halves_inch.dxf, inches: two rectangles of 2 by 1 inch, one of halves
# 0.0005 apart on one layer, one of halves 0.003 apart on two layers (six
# join tolerances of a part 2 inches across: joined, and told).
# Area 2 * 2 square inches.
doc, msp = new(0)
halves(msp, 0, 0.0005, ("A", "A"), 1)
halves(msp, 3, 0.003, ("A", "B"), 1)
doc.saveas("halves_inch.dxf")

# halves_mm.dxf, millimetres: the same of 20 by 10 mm. Area 2 * 200.
doc, msp = new(1)
halves(msp, 0, 0.0005, ("A", "A"), 10)
halves(msp, 30, 0.005, ("A", "B"), 10)
doc.saveas("halves_mm.dxf")
