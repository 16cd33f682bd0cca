# Writes the DXF reader's fixtures with ezdxf: one entity kind per layer.
# Run once from this folder with /usr/bin/python3 (Debian python3-ezdxf).
import ezdxf


def common(msp):
    msp.add_line((1, 2, 0), (11, 7, 0), dxfattribs={"layer": "LINE"})
    msp.add_arc((5, 5), 10, 350, 10, dxfattribs={"layer": "ARC"})
    msp.add_arc((20, 0), 4, 0, 90, dxfattribs={"layer": "ARC_MIRRORED", "extrusion": (0, 0, -1)})
    msp.add_circle((3, -4), 2.5, dxfattribs={"layer": "CIRCLE"})
    msp.add_circle((10, 1), 1, dxfattribs={"layer": "CIRCLE_MIRRORED", "extrusion": (0, 0, -1)})
    msp.add_point((7, 8, 9), dxfattribs={"layer": "POINT"})


def block(doc, msp):
    b = doc.blocks.new(name="BOLT", base_point=(1, 1))
    b.add_circle((1, 1), 0.5)
    msp.add_blockref("BOLT", (50, 60), dxfattribs={"layer": "INSERT"})


# R12: a closed 2-D POLYLINE whose vertices carry bulges.
doc = ezdxf.new("R12")
msp = doc.modelspace()
common(msp)
msp.add_polyline2d([(0, 0, 1), (10, 0, 0), (10, 10, -0.5), (0, 10, 0)], format="xyb", close=True,
                   dxfattribs={"layer": "POLYLINE"})
block(doc, msp)
doc.saveas("entities_r12.dxf")

# R2000: the same, with millimetres as the unit, and the entities R12 lacks.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
doc.header["$MEASUREMENT"] = 0
msp = doc.modelspace()
common(msp)
msp.add_lwpolyline([(0, 0, 1), (10, 0, 1), (10, 10, 1), (0, 10, 1)], format="xyb", close=True,
                   dxfattribs={"layer": "LWPOLYLINE"})
msp.add_lwpolyline([(0, 0, 0.5), (6, 0, 0), (6, 3, 0)], format="xyb",
                   dxfattribs={"layer": "LWPOLYLINE_MIRRORED", "extrusion": (0, 0, -1)})
msp.add_ellipse((2, 3), major_axis=(4, 2), ratio=0.5, start_param=0.5, end_param=4.0,
                dxfattribs={"layer": "ELLIPSE"})
msp.add_ellipse((-5, -5), major_axis=(3, 0), ratio=0.4, start_param=1.0, end_param=2.5,
                dxfattribs={"layer": "ELLIPSE_MIRRORED", "extrusion": (0, 0, -1)})
msp.add_open_spline([(0, 0), (2, 5), (6, 5), (8, 0)], degree=3, knots=[0, 0, 0, 0, 1, 1, 1, 1],
                    dxfattribs={"layer": "SPLINE"})
msp.add_open_spline([(0, 0), (1, 2), (3, 2), (4, 0), (6, -1)], degree=3,
                    knots=[0, 1, 2, 3, 4, 5, 6, 7, 8], dxfattribs={"layer": "SPLINE_UNCLAMPED"})
block(doc, msp)
doc.saveas("entities_r2000.dxf")
