#!/usr/bin/env python3
"""render_3ds.py - renders one frame of a 3DS scene headless and saves it as a PNG, calling
libOrvex.so through its C ABI with ctypes alone (no compiled extension).

    python3 render_3ds.py SCENE.3ds OUTPUT.png [--size WIDTHxHEIGHT] [--library PATH]

It opens an offscreen window (an EGL pbuffer: no display server needed) and a rendering
context on it, makes an engine instance with an empty world, loads the scene file under an
object node of the world's scene, computes normals and bounds, moves the camera back until
every model is in view (from the front, the right and above; 3DS scenes are z-up), sets the
viewports to the whole picture, draws one frame, reads it back with ztScreenShoot and saves it
opaque with ztSaveImageFile. The library is the one --library names, else the one
ORVEX_LIBRARY names, else the one the dynamic loader finds.

Only the records the script touches are declared, each from the layout Orvex.h documents and
only as far as the last field it uses: the engine instance, the viewport list and viewports
(to size them), what ztCreateEmptyWorld made, the object and model nodes (the models' bounds
and translations) and the camera. Every other pointer is passed through as it came.
"""
import argparse
import ctypes
import ctypes.util
import math
import os
import sys

# ---- Constants of Orvex.h -------------------------------------------------------------------

ZT_OK = 1
ZT_CONTEXT_ACCELERATED = 1000
ZT_CONTEXT_NOT_ACCELERATED = 1001
ZT_TYPE_ENGINE = 100
ZT_TYPE_OBJECT_NODE = 400
ZT_TYPE_IMAGE = 200200
ZT_IMAGE_FORMAT_RGB = 60
ZT_STREAM_READ = 0x1000
ZT_BOUNDING_ALL = 0x7FFFFFFF
ZT_VP_PERCENT_FROM_PIXELS = 2
# Both lights move with the camera, so that whichever side is seen is lit.
ZT_EMPTY_WORLD_FIRST_LIGHT_EYE = 0x04
ZT_EMPTY_WORLD_SECOND_LIGHT_EYE = 0x08

# ---- The view -------------------------------------------------------------------------------

VIEW_DIRECTION = (0.9, -1.0, 0.7)  # from the scene's centre towards the eye (+z up)
VIEW_MARGIN = 1.05                 # a little room around the scene
NEAR_SHARE = 0.5                   # near plane: this share of the way to the scene's front
MIN_NEAR_SHARE = 0.001             # and never nearer than this share of the distance
FAR_FACTOR = 2.0                   # far plane: this many times the way to the scene's back
MIN_RADIUS = 1e-3                  # a scene of one point is framed as a tiny sphere

# ---- Records (Orvex.h layouts; a trailing part the script never reads is left out) ---------

c_void_p = ctypes.c_void_p
c_int = ctypes.c_int
c_float = ctypes.c_float


class Vector3D(ctypes.Structure):
    _fields_ = [("x", c_float), ("y", c_float), ("z", c_float)]


class ListHead(ctypes.Structure):
    """A list head of count, first and last (ztSceneListD, ztXGroundListD)."""
    _fields_ = [("count", c_int), ("first", c_void_p), ("last", c_void_p)]


class ViewPort(ctypes.Structure):
    """ztViewPortD, up to its next pointer."""


ViewPort._fields_ = [
    ("slot", c_int), ("type", c_int), ("x", c_int), ("y", c_int), ("width", c_int), ("height", c_int),
    ("xPercent", c_float), ("yPercent", c_float), ("widthPercent", c_float), ("heightPercent", c_float),
    ("visible", c_int), ("kind", c_int), ("clearMask", c_int),
    ("camera", c_void_p), ("scene", c_void_p), ("content2D", c_void_p),
    ("foreground", ListHead), ("background", ListHead), ("order", c_float), ("pickable", c_int),
    ("beforeDraw", c_void_p), ("afterDraw", c_void_p), ("animation", c_void_p),
    ("reserved", c_int * 4), ("owningList", c_void_p), ("next", ctypes.POINTER(ViewPort))]


class ViewPortList(ctypes.Structure):
    """ztViewPortListD: the head, up to its first viewport."""
    _fields_ = [("slot", c_int), ("type", c_int), ("clearMask", c_int), ("mainWidth", c_int),
                ("mainHeight", c_int), ("count", c_int), ("orderCounter", c_int),
                ("first", ctypes.POINTER(ViewPort))]


class Engine(ctypes.Structure):
    """ztEngineD: world, database, the viewport list."""
    _fields_ = [("world", c_void_p), ("database", c_void_p), ("viewports", ViewPortList)]


class DefaultSceneRes(ctypes.Structure):
    """ztDefaultSceneResD: what ztCreateEmptyWorld made (nine pointers)."""
    _fields_ = [(name, c_void_p) for name in ("world", "scene", "object", "viewport", "firstLight",
                                              "secondLight", "camera", "firstMaterial", "secondMaterial")]


class Bounds(ctypes.Structure):
    """ztBoundsD."""
    _fields_ = [("min", Vector3D), ("max", Vector3D), ("extent", c_float), ("center", Vector3D)]


class Sphere(ctypes.Structure):
    """ztSphereD."""
    _fields_ = [("center", Vector3D), ("radius", c_float), ("meanCenter", Vector3D)]


class Transform(ctypes.Structure):
    """ztTransformD."""
    _fields_ = [("translation", Vector3D), ("rotation", Vector3D), ("scale", Vector3D)]


class NodeBody(ctypes.Structure):
    """ztNodeBodyD."""
    _fields_ = [("flags", c_int * 8), ("transform", ctypes.POINTER(Transform)), ("reserved", c_int * 27),
                ("sphere", Sphere), ("bounds", Bounds), ("lights", ListHead), ("material", c_void_p)]


class ModelNode(ctypes.Structure):
    """ztModelNodeD, up to its next pointer."""


ModelNode._fields_ = [
    ("slot", c_int), ("type", c_int), ("body", NodeBody), ("modelKind", c_int), ("content", c_void_p),
    ("render", c_void_p), ("overrideRender", c_void_p), ("selection", c_void_p), ("reserved", c_int * 3),
    ("parentObject", c_void_p), ("animation", c_void_p), ("transparentCount", c_int), ("countCallback", c_void_p),
    ("name", c_void_p), ("userStrings", c_void_p * 2), ("useCount", c_int * 3), ("next", ctypes.POINTER(ModelNode))]


class ObjectNode(ctypes.Structure):
    """ztObjectNodeD, up to its model list."""
    _fields_ = [("slot", c_int), ("type", c_int), ("body", NodeBody), ("fog", c_void_p), ("reserved", c_int * 2),
                ("objects", ListHead), ("models", ListHead)]


class Camera(ctypes.Structure):
    """ztCameraD, up to its real up direction."""
    _fields_ = [("slot", c_int), ("type", c_int), ("navigationMode", c_int), ("perspective", c_int),
                ("animation", c_void_p), ("eye", Vector3D), ("target", Vector3D), ("up", Vector3D),
                ("navigation", Vector3D * 3), ("fieldOfView", c_float), ("nearDistance", c_float),
                ("farDistance", c_float), ("orthographicExtent", Vector3D), ("rotationLimits", c_float * 6),
                ("walkLimits", c_float * 2), ("translationLimits", c_float * 6), ("limitFlags", ctypes.c_uint),
                ("auxiliary", c_void_p), ("realEye", Vector3D), ("realTarget", Vector3D), ("realUp", Vector3D)]


# ---- The library ---------------------------------------------------------------------------

def load_library(path):
    """libOrvex with the prototypes of the functions used here."""
    name = path or os.environ.get("ORVEX_LIBRARY") or ctypes.util.find_library("Orvex") or "libOrvex.so.0"
    lib = ctypes.CDLL(name)
    prototypes = {
        "ztCreateOffscreenWindow": (c_void_p, [c_int, c_int]),
        "ztDestroyOffscreenWindow": (None, [c_void_p]),
        "ztCreateRenderContext": (c_void_p, [c_void_p, c_void_p, ctypes.POINTER(c_int)]),
        "ztDestroyRenderContext": (c_int, [c_void_p]),
        "ztMakeRenderContextCurrent": (c_int, [c_void_p]),
        "ztSwapRenderContext": (c_int, [c_void_p, c_int]),
        "ztNew": (c_void_p, [c_int]),
        "ztDelete": (c_int, [c_int, c_void_p]),
        "ztAddResource": (c_int, [c_void_p, c_void_p]),
        "ztLinkNodes": (c_int, [c_void_p, c_void_p]),
        "ztInitDefaultScene3DRes": (None, [ctypes.POINTER(DefaultSceneRes)]),
        "ztCreateEmptyWorld": (c_int, [ctypes.POINTER(Engine), ctypes.c_uint8, ctypes.POINTER(DefaultSceneRes)]),
        "ztStreamOpenFile": (c_void_p, [c_int, ctypes.c_char_p]),
        "ztStreamClose": (c_int, [c_void_p]),
        "ztLoadS": (c_int, [c_void_p, c_void_p, c_int]),
        "ztComputeVertexNormalObjectNode": (None, [c_void_p]),
        "ztComputeBoundingWorld": (None, [c_void_p, ctypes.c_uint]),
        "ztConvertImage": (c_int, [c_void_p, c_int]),
        "ztSetWindowsMainCoord": (None, [ctypes.POINTER(ViewPortList), c_int, c_int]),
        "ztVPUpDateAll": (None, [ctypes.POINTER(ViewPortList), c_int]),
        "ztRender": (None, [ctypes.POINTER(Engine), ctypes.c_uint]),
        "ztScreenShoot": (c_void_p, []),
        "ztSaveImageFile": (c_int, [ctypes.c_char_p, c_void_p, c_void_p]),
    }
    for function, (result, arguments) in prototypes.items():
        f = getattr(lib, function)
        f.restype = result
        f.argtypes = arguments
    return lib


class RenderError(Exception):
    """A step that failed, with the reason for the user."""


def fill_window_with_viewports(lib, viewports, width, height):
    """Every viewport covers the whole picture, pixel for pixel (set in pixels, percentages derived)."""
    lib.ztSetWindowsMainCoord(ctypes.byref(viewports), width, height)
    vp = viewports.first
    for _ in range(viewports.count):
        if not vp:
            break
        vp.contents.x, vp.contents.y = 0, 0
        vp.contents.width, vp.contents.height = width, height
        vp = vp.contents.next
    lib.ztVPUpDateAll(ctypes.byref(viewports), ZT_VP_PERCENT_FROM_PIXELS)


def load_scene(lib, engine, path):
    """A fresh world whose scene holds the file's models under a new object node, normals and
    bounds computed: the world's camera and the object node."""
    made = DefaultSceneRes()
    lib.ztInitDefaultScene3DRes(ctypes.byref(made))
    flags = ZT_EMPTY_WORLD_FIRST_LIGHT_EYE | ZT_EMPTY_WORLD_SECOND_LIGHT_EYE
    result = lib.ztCreateEmptyWorld(engine, flags, ctypes.byref(made))
    if result != ZT_OK or not made.scene or not made.camera:
        raise RenderError("could not create a world (result %d)" % result)
    obj = lib.ztNew(ZT_TYPE_OBJECT_NODE)
    if not obj or lib.ztAddResource(engine.contents.database, obj) != ZT_OK:
        if obj:
            lib.ztDelete(ZT_TYPE_OBJECT_NODE, obj)
        raise RenderError("could not create an object node for the scene")
    lib.ztLinkNodes(made.scene, obj)  # the database owns the node
    stream = lib.ztStreamOpenFile(ZT_STREAM_READ, os.fsencode(path))
    if not stream:
        raise RenderError("cannot open " + path)
    loaded = lib.ztLoadS(stream, obj, 0)
    lib.ztStreamClose(stream)
    if loaded < 0:
        raise RenderError("cannot load %s as a 3DS scene (result %d)" % (path, loaded))
    lib.ztComputeVertexNormalObjectNode(obj)  # a 3DS file stores no normals
    lib.ztComputeBoundingWorld(made.world, ZT_BOUNDING_ALL)
    return ctypes.cast(made.camera, ctypes.POINTER(Camera)), ctypes.cast(obj, ctypes.POINTER(ObjectNode))


def model_extent(obj):
    """The box around the object's models (the loader puts every model of the file directly
    under it), each model's bounds, which are in its own coordinates, moved by its translation
    when it has one; None when it holds no model."""
    low, high = [math.inf] * 3, [-math.inf] * 3
    model = ctypes.cast(obj.contents.models.first, ctypes.POINTER(ModelNode))
    for _ in range(obj.contents.models.count):
        if not model:
            break
        body = model.contents.body
        t = body.transform.contents.translation if body.transform else Vector3D(0.0, 0.0, 0.0)
        offset = (t.x, t.y, t.z)
        for i, (lo, hi) in enumerate(zip(vector(body.bounds.min), vector(body.bounds.max))):
            low[i] = min(low[i], lo + offset[i])
            high[i] = max(high[i], hi + offset[i])
        model = model.contents.next
    return (low, high) if low[0] <= high[0] else None


def vector(v):
    """A Vector3D as a tuple."""
    return (v.x, v.y, v.z)


def frame_models(camera, obj, aspect):
    """Moves the camera back from the models' centre, from the front, the right and above a z-up
    scene, until the sphere around them fits the narrower field of view."""
    extent = model_extent(obj)
    if extent is None:
        return  # nothing to frame: the camera stays where the world put it
    low, high = extent
    c = camera.contents
    centre = [(lo + hi) / 2 for lo, hi in zip(low, high)]
    radius = max(math.dist(low, high) / 2, MIN_RADIUS)
    half_vertical = math.radians(c.fieldOfView) / 2
    half_horizontal = math.atan(math.tan(half_vertical) * aspect)
    distance = radius / math.sin(min(half_vertical, half_horizontal)) * VIEW_MARGIN
    length = math.sqrt(sum(d * d for d in VIEW_DIRECTION))
    eye = [centre[i] + VIEW_DIRECTION[i] / length * distance for i in range(3)]
    c.target = c.realTarget = Vector3D(*centre)
    c.eye = c.realEye = Vector3D(*eye)
    c.up = c.realUp = Vector3D(0.0, 0.0, 1.0)
    c.nearDistance = max((distance - radius) * NEAR_SHARE, distance * MIN_NEAR_SHARE)
    c.farDistance = (distance + radius) * FAR_FACTOR


def render(lib, scene, output, width, height):
    """Draws one frame of the scene and writes it to output; raises RenderError on failure."""
    window = lib.ztCreateOffscreenWindow(width, height)
    if not window:
        raise RenderError("cannot create an offscreen window of %dx%d" % (width, height))
    context = engine = image = None
    try:
        result = c_int(0)
        context = lib.ztCreateRenderContext(window, None, ctypes.byref(result))
        if not context or result.value not in (ZT_CONTEXT_ACCELERATED, ZT_CONTEXT_NOT_ACCELERATED):
            raise RenderError("cannot create an OpenGL context (result %d)" % result.value)
        lib.ztMakeRenderContextCurrent(context)
        engine = ctypes.cast(lib.ztNew(ZT_TYPE_ENGINE), ctypes.POINTER(Engine))
        if not engine:
            raise RenderError("cannot create an engine instance")
        lib.ztSetWindowsMainCoord(ctypes.byref(engine.contents.viewports), width, height)
        camera, obj = load_scene(lib, engine, scene)
        frame_models(camera, obj, width / height)
        fill_window_with_viewports(lib, engine.contents.viewports, width, height)
        lib.ztRender(engine, 0)
        lib.ztSwapRenderContext(context, 0)  # on a window the read-back takes the shown (front) buffer
        image = lib.ztScreenShoot()
        # The frame is read as RGBA with the clear colour's alpha; the picture is saved opaque.
        if not image or lib.ztConvertImage(image, ZT_IMAGE_FORMAT_RGB) != ZT_OK:
            raise RenderError("cannot read the frame back")
        if lib.ztSaveImageFile(os.fsencode(output), image, None) != ZT_OK:
            raise RenderError("cannot write " + output)
    finally:
        if image:
            lib.ztDelete(ZT_TYPE_IMAGE, image)
        if engine:
            lib.ztDelete(ZT_TYPE_ENGINE, engine)
        if context:
            lib.ztDestroyRenderContext(context)
        lib.ztDestroyOffscreenWindow(window)


def parse_size(text):
    """WIDTHxHEIGHT as two positive integers."""
    try:
        width, height = (int(part) for part in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("size must be WIDTHxHEIGHT, e.g. 640x480")
    if width < 1 or height < 1:
        raise argparse.ArgumentTypeError("size must be at least 1x1")
    return width, height


def main(argv):
    parser = argparse.ArgumentParser(description="Render one frame of a 3DS scene to a PNG through libOrvex.")
    parser.add_argument("scene", help="the 3DS scene file")
    parser.add_argument("output", help="the PNG file to write")
    parser.add_argument("--size", type=parse_size, default=(640, 480), help="picture size (default 640x480)")
    parser.add_argument("--library", help="path of libOrvex.so (default: ORVEX_LIBRARY, then the loader's search)")
    args = parser.parse_args(argv)
    if not os.path.isfile(args.scene):
        print("render_3ds.py: no such file " + args.scene, file=sys.stderr)
        return 1
    try:
        lib = load_library(args.library)
    except OSError as error:
        print("render_3ds.py: cannot load libOrvex: %s" % error, file=sys.stderr)
        return 1
    try:
        render(lib, args.scene, args.output, *args.size)
    except RenderError as error:
        print("render_3ds.py: " + str(error), file=sys.stderr)
        return 1
    print(os.path.abspath(args.output))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
