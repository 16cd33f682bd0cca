# Writes the plates of the DXF reader's damage sweep with ezdxf: a 100 x 60
# plate whose openings are drawn as every kind of polyline, each on a layer
# of its own, in R12 and in R2000. Run once from this folder with
# /usr/bin/python3 (Debian python3-ezdxf).
import ezdxf


def openings(msp, lightweight):
    def polyline(points, layer):
        if lightweight:
            msp.add_lwpolyline(points, format="xyb", close=True, dxfattribs={"layer": layer})
        else:
            msp.add_polyline2d(points, format="xyb", close=True, dxfattribs={"layer": layer})

    polyline([(0, 0, 0), (100, 0, 0), (100, 60, 0), (0, 60, 0)], "PLATE")
    # A slot 30 x 10 with round ends: two bulges of a half turn.
    polyline([(20, 25, 0), (40, 25, 1), (40, 35, 0), (20, 35, 1)], "SLOT")
    msp.add_polyline2d([(60, 5), (80, 5), (80, 15), (60, 15)], close=True, dxfattribs={"layer": "HOLE"})
    polyline([(60, 25, 0), (70, 25, 0), (70, 35, 0), (60, 35, 0)], "SQUARE")
    msp.add_circle((85, 45), 5, dxfattribs={"layer": "BORE"})


doc = ezdxf.new("R12")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
openings(msp, False)
msp.add_line((5, 55), (15, 55), dxfattribs={"layer": "LAST"})
doc.saveas("plate_r12.dxf")

doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
openings(msp, True)
msp.add_ellipse((30, 50), major_axis=(10, 0), ratio=0.4, dxfattribs={"layer": "OVAL"})
msp.add_open_spline([(5, 5), (10, 15), (20, 15), (25, 5)], degree=3, knots=[0, 0, 0, 0, 1, 1, 1, 1],
                    dxfattribs={"layer": "CURVE"})
msp.add_line((5, 55), (15, 55), dxfattribs={"layer": "LAST"})
doc.saveas("plate_r2000.dxf")
