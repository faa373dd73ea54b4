// render_options.h - the command line of orvex-render: its options, their defaults and limits,
// the parser and the help text. Kept apart from main.cpp (and header-only) so that the tests
// check the parser directly.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include <strings.h>

#include <Orvex.h>

#include "tools/common/patch_scene.h"

namespace orvex_render {

inline constexpr const char* kDefaultOutput = "orvex.png";  // written when --output is not given
inline constexpr int kDefaultWidth = 800;                  // image width without --size
inline constexpr int kDefaultHeight = 600;                 // image height without --size
inline constexpr int kMaxSide = 16384;                     // largest width or height the parser takes;
                                                           // the offscreen surface sets the real limit
inline constexpr int kDefaultGrid = 5;                     // default scene: (2 * 5 + 1)^3 = 1331 boxes
inline constexpr int kMaxGrid = 20;                        // (2 * 20 + 1)^3 = 68921 boxes at most
inline constexpr int kMaxFrames = 10000;                   // most frames --frames renders
inline constexpr float kDefaultFps = 24.0f;                // frames per second without --fps
inline constexpr float kMaxFps = 1000.0f;                  // largest --fps
inline constexpr float kMaxOrbit = 36000.0f;               // largest --orbit turn in degrees either way

// Where the camera looks at the scene from, named after the usual modelling views.
enum class ViewKind {
  kIso,    // from the front, the right and above (the default)
  kFront,  // from the front, level
  kSide,   // from the right, level
  kTop,    // straight down, the front at the bottom of the picture
};

// How a scene file's models are drawn.
enum class DrawPath {
  kImmediate,  // the loaded independent triangles, in immediate mode
  kArrays,     // converted to indexed meshes, drawn from client vertex arrays
  kBuffers,    // converted to indexed meshes, drawn from buffer objects (the default)
  kBatched,    // converted to indexed meshes, each top-level object merged into a static batch
};

// What the command line asks for.
struct RenderOptions {
  std::string output = kDefaultOutput;  // the image file to write
  std::string sceneFile;                 // the .3ds file to render; empty: the default 3D scene
  int width = kDefaultWidth;             // image width in pixels
  int height = kDefaultHeight;           // image height in pixels
  int grid = kDefaultGrid;               // grid size n of the default 3D scene
  bool gridGiven = false;                // --grid was on the command line
  DrawPath path = DrawPath::kBuffers;    // --path: how a scene file's models are drawn
  bool pathGiven = false;                // --path was on the command line
  ViewKind view = ViewKind::kIso;        // --view: the side the scene is seen from
  bool yUp = false;                      // --y-up: the scene file's up axis is y, not z
  bool sceneCamera = false;              // --scene-camera: keep the camera the scene placed
  bool asStored = false;                 // --as-stored: no keyframer placement of a scene file
  bool stats = false;                    // --stats: print the figures of what was drawn
  unsigned overlay = 0;                  // --overlay: the world's diagnostic flags (ZT_DIAG_...)
  std::string caption;                   // --caption: text written over the scene; empty: none
  int frames = 1;                        // --frames: frames rendered, ztAnimate stepped between them
  bool framesGiven = false;              // --frames was on the command line: an animation is written
  float fps = kDefaultFps;               // --fps: frames per second of the animation
  bool fpsGiven = false;                 // --fps was on the command line
  float orbit = 0.0f;                    // --orbit: degrees the camera turns round the scene over the frames
  bool help = false;                     // --help: print the help text and stop
  std::string builtScene;                // --scene: a scene built in code ("patches" or "particles"); empty: none
  orvex_tools::PatchMode patchMode = orvex_tools::PatchMode::kEvaluator;  // --patch-mode
  bool patchModeGiven = false;           // --patch-mode was on the command line
};

// A diagnostic figure --overlay names.
struct OverlayFigure {
  std::string_view name;
  unsigned flag;
};

// The figures --overlay draws over the scene, by name.
inline constexpr OverlayFigure kOverlayFigures[] = {
    {"grid", ZT_DIAG_GRIDS},      {"planes", ZT_DIAG_PLANES},  {"lights", ZT_DIAG_LIGHTS},
    {"bounds", ZT_DIAG_BOUNDS},   {"spheres", ZT_DIAG_SPHERES}, {"cameras", ZT_DIAG_CAMERA_CUBE},
    {"axes", ZT_DIAG_MODEL_AXES}, {"all", ZT_DIAG_ALL},
};

// The figure names as one line: "grid, planes, ...".
inline std::string OverlayFigureList() {
  std::string list;
  for (const OverlayFigure& figure : kOverlayFigures) {
    if (!list.empty()) list += ", ";
    list += figure.name;
  }
  return list;
}

// Reads a comma-separated list of figure names into diagnostic flags (added to those of an
// earlier --overlay); false with the reason for an empty or unknown name.
inline bool ParseOverlay(std::string_view text, unsigned* flags, std::string* error) {
  unsigned found = 0;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    unsigned flag = 0;
    for (const OverlayFigure& figure : kOverlayFigures) {
      if (name == figure.name) flag = figure.flag;
    }
    if (flag == 0) {
      *error = (name.empty() ? std::string("empty overlay figure name") : "unknown overlay figure " + std::string(name)) +
               ": expected a comma-separated list of " + OverlayFigureList();
      return false;
    }
    found |= flag;
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
  }
  *flags |= found;
  return true;
}

// The largest offscreen picture this machine can make, as EGL reports it (0: it does not say).
struct OffscreenLimit {
  int width = 0;
  int height = 0;
};

// An image format the output file can be written in, with the file name extensions that
// choose it (the first is the usual one).
struct WritableFormat {
  const char* name;
  const char* extensions[4];
};

// Every format written: the library's image code's, and GIF, which the tool writes itself
// (one frame, or every frame of --frames as one animation) where giflib is part of the build
// (not on Windows); a name without an extension gets PNG.
inline constexpr WritableFormat kWritableFormats[] = {
    {"PNG", {"png"}},
    {"JPEG", {"jpg", "jpeg", "jpe", "jfif"}},
    {"BMP", {"bmp", "dib"}},
    {"TGA", {"tga", "targa"}},
#if !defined(_WIN32)
    {"GIF", {"gif"}},
#endif
};

// What makes the offscreen surfaces, as the help text and the messages name it.
#if defined(_WIN32)
inline constexpr char kOffscreenSystem[] = "the system";
#else
inline constexpr char kOffscreenSystem[] = "EGL";
#endif

// The writable formats as one line: "PNG (.png), JPEG (.jpg/.jpeg/.jpe/.jfif), ...".
inline std::string WritableFormatList() {
  std::string list;
  for (const WritableFormat& format : kWritableFormats) {
    if (!list.empty()) list += ", ";
    list += std::string(format.name) + " (";
    for (int i = 0; i < 4 && format.extensions[i] != nullptr; ++i) {
      list += std::string(i > 0 ? "/." : ".") + format.extensions[i];
    }
    list += ")";
  }
  return list;
}

// The extension of a file name: the text after the last point of its last component (the
// image code's rule); hasExtension tells whether there is a point at all.
inline std::string_view ExtensionOf(std::string_view path, bool* hasExtension) {
  const size_t slash = path.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t point = base.rfind('.');
  *hasExtension = point != std::string_view::npos;
  return *hasExtension ? base.substr(point + 1) : std::string_view();
}

// True when the image code can write a file of this name: its extension names a writable
// format (in any case), or it has none.
inline bool OutputFormatWritable(std::string_view path) {
  bool hasExtension = false;
  const std::string extension(ExtensionOf(path, &hasExtension));
  if (!hasExtension) return true;
  for (const WritableFormat& format : kWritableFormats) {
    for (int i = 0; i < 4 && format.extensions[i] != nullptr; ++i) {
      if (strcasecmp(extension.c_str(), format.extensions[i]) == 0) return true;
    }
  }
  return false;
}

// True when the output is a GIF file: the tool writes it itself (all frames in one file).
inline bool IsGifOutput(std::string_view path) {
  bool hasExtension = false;
  const std::string extension(ExtensionOf(path, &hasExtension));
  return hasExtension && strcasecmp(extension.c_str(), "gif") == 0;
}

// The file of frame `index` (0-based) of `count` frames written one file each: the frame number
// from 1, in at least four digits, before the output's extension ("spin.png" gives
// "spin-0001.png").
inline std::string FrameFileName(const std::string& output, int index, int count) {
  const int digits = std::max<int>(4, static_cast<int>(std::to_string(count).size()));
  std::string number = std::to_string(index + 1);
  number.insert(0, static_cast<size_t>(digits) - std::min(number.size(), static_cast<size_t>(digits)), '0');
  bool hasExtension = false;
  const std::string_view extension = ExtensionOf(output, &hasExtension);
  if (!hasExtension) return output + "-" + number;
  const size_t point = output.size() - extension.size() - 1;
  return output.substr(0, point) + "-" + number + output.substr(point);
}

// The side limit as the help text and the messages state it.
inline std::string LimitText(const OffscreenLimit& limit) {
  if (limit.width <= 0 || limit.height <= 0) {
    return std::string("what ") + kOffscreenSystem + " can make here (it does not say its limit)";
  }
  return std::to_string(limit.width) + "x" + std::to_string(limit.height) + " (the largest offscreen surface " +
         kOffscreenSystem + " makes here)";
}

// True when a size fits the limit (an unknown limit lets every size through to EGL).
inline bool SizeFits(int width, int height, const OffscreenLimit& limit) {
  return (limit.width <= 0 || width <= limit.width) && (limit.height <= 0 || height <= limit.height);
}

// The help text, for --help, with the offscreen size limit of this machine.
inline std::string HelpText(const OffscreenLimit& limit) {
  return std::string("usage: orvex-render [SCENE.3ds] [--output PATH] [--size WxH] [--view VIEW] [--y-up]\n"
         "                    [--path PATH] [--grid N] [--scene-camera] [--overlay LIST]\n"
         "                    [--caption TEXT] [--frames N] [--fps F] [--orbit DEG] [--as-stored]\n"
         "                    [--stats] [--scene patches|particles [--patch-mode MODE]]\n"
         "                    [--help]\n"
         "\n"
         "Renders one frame of a scene offscreen, with no display needed, and writes it as an\n"
         "image file, or an animation of several frames. The scene is the 3DS file SCENE.3ds when one is given (its textures are looked\n"
         "up as stored, then in the file's folder), else the default 3D scene (a lit cube grid\n"
         "of boxes in two materials). A scene file's models are placed as its keyframer places\n"
         "them at frame 0 (hierarchy, pivots, positions, rotations, scales). The camera is moved\n"
         "back to show every model of the scene.\n"
         "\n"
         "  SCENE.3ds      the 3DS scene file to render (a name starting with - goes after --)\n"
         "  --output PATH  image file to write (default orvex.png); the file name's extension\n"
         "                 chooses the format, PNG without one; the formats written are\n"
         "                 ") + WritableFormatList() + "\n"
         "  --size WxH     image size in pixels (default 800x600), each side from 1 up to\n"
         "                 " + LimitText(limit) + "\n"
         "  --view VIEW    the side the scene is seen from: iso (the default: from the front, the\n"
         "                 right and above), front, side (from the right) or top\n"
         "  --y-up         the scene file's up axis is y; without it a 3DS scene is taken as\n"
         "                 z-up, as 3DS scenes usually are (the default scene is always y-up)\n"
         "  --path PATH    scene file only: how its models are drawn: buffers (the default:\n"
         "                 converted to indexed meshes kept in buffer objects), arrays (the\n"
         "                 same meshes drawn from client vertex arrays), immediate (the\n"
         "                 loaded triangles as they are, in immediate mode) or batched (the\n"
         "                 meshes below each top-level object merged into one per material\n"
         "                 by ztBatchObjectNode); the four give the same picture, but for\n"
         "                 hard edges inside one material, which a\n"
         "                 mesh (one normal per corner position) lights smoothly across\n"
         "  --grid N       default scene only: the grid holds (2N+1)^3 boxes, N from 1 to 20\n"
         "                 (default 5: 1331 boxes); 0 gives a scene without boxes\n"
         "  --scene-camera keep the camera where the scene placed it, on the scene's bounds,\n"
         "                 looking down the z axis (the default scene puts it on the bounds of\n"
         "                 one box, inside the grid); --view is then not used\n"
         "  --overlay LIST diagnostic figures drawn over the scene, comma-separated: grid (three\n"
         "                 reference grids), planes (reference planes and axes), lights (light\n"
         "                 positions and spot cones), bounds (every node's box), spheres (every\n"
         "                 node's sphere), cameras (a cube as wide as the camera's distance),\n"
         "                 axes (every model's axes) or all\n"
         "  --caption TEXT text written centred along the bottom of the picture with the\n"
         "                 library's own font, in a 2D view over the scene (one Latin-1\n"
         "                 character per byte)\n"
         "  --frames N     render N frames (1 to " + std::to_string(kMaxFrames) + "), the animation advanced by\n"
         "                 1/F seconds (ztAnimate) between them, the first at time 0: written as\n"
         "                 numbered files (--output spin.png gives spin-0001.png, spin-0002.png,\n"
#if defined(_WIN32)
         "                 ...)\n"
         "  --fps F        frames per second of --frames (default 24, above 0 up to 1000)\n"
#else
         "                 ...), or as one animated GIF when the output ends in .gif\n"
         "  --fps F        frames per second of --frames (default 24, above 0 up to 1000); a GIF\n"
         "                 keeps its frames in hundredths of a second\n"
#endif
         "  --orbit DEG    with --frames: the camera turns DEG degrees round the scene's up axis\n"
         "                 over the frames, played by a time line (negative: the other way)\n"
         "  --as-stored    scene file only: keep the models in the coordinates the file stores\n"
         "                 them in, without the keyframer's placement\n"
         "  --stats        after the path, print what the scene holds and what was drawn: models,\n"
         "                 faces, and the textures it names, found and not found\n"
         "  --scene NAME   a scene built in code: patches (instead of the default scene: a sphere\n"
         "                 of eight Bezier patches) or particles (the library's preset particle\n"
         "                 system above the default scene's grid, run by the animation before\n"
         "                 the first frame)\n"
         "  --patch-mode MODE with --scene patches: how the patches are drawn: evaluator (the\n"
         "                 default: OpenGL evaluators), triangles (tessellated into independent\n"
         "                 triangles) or mesh (tessellated, then an indexed mesh); the three\n"
         "                 give the same picture\n"
         "  --help         print this text and exit\n"
         "\n"
         "Prints the path of the image it wrote (each file's, for numbered frames); on an error it prints one line on stderr and\n"
         "exits with a non-zero status. Warnings (a scene without faces, a texture that was not\n"
         "found) go to stderr, one line each, and the image is still written.\n";
}

// Reads a whole decimal integer; false for anything else (sign allowed, no spaces).
inline bool ParseInt(std::string_view text, int* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// Reads a whole decimal number, such as 12, -0.5 or 2.5e1; false for anything else.
inline bool ParseFloat(std::string_view text, float* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// Reads WxH with both sides from 1 to kMaxSide; false otherwise.
inline bool ParseSize(std::string_view text, int* width, int* height) {
  const size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return false;
  int w = 0;
  int h = 0;
  if (!ParseInt(text.substr(0, cross), &w) || !ParseInt(text.substr(cross + 1), &h)) return false;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  *width = w;
  *height = h;
  return true;
}

// A value of an option that is chosen by name.
template <typename Value>
struct NamedValue {
  std::string_view name;
  Value value;
};

// Looks a name up in a table of named values; false when no entry has it.
template <typename Value, size_t N>
inline bool FindNamed(std::string_view text, const NamedValue<Value> (&table)[N], Value* value) {
  for (const NamedValue<Value>& named : table) {
    if (text == named.name) {
      *value = named.value;
      return true;
    }
  }
  return false;
}

// Reads a view name; false for anything else.
inline bool ParseView(std::string_view text, ViewKind* view) {
  static constexpr NamedValue<ViewKind> kViews[] = {
      {"iso", ViewKind::kIso}, {"front", ViewKind::kFront}, {"side", ViewKind::kSide}, {"top", ViewKind::kTop}};
  return FindNamed(text, kViews, view);
}

// Reads a drawing path name; false for anything else.
inline bool ParsePath(std::string_view text, DrawPath* path) {
  static constexpr NamedValue<DrawPath> kPaths[] = {
      {"immediate", DrawPath::kImmediate}, {"arrays", DrawPath::kArrays}, {"buffers", DrawPath::kBuffers},
      {"batched", DrawPath::kBatched}};
  return FindNamed(text, kPaths, path);
}

// Reads a patch drawing mode; false for anything else.
inline bool ParsePatchMode(std::string_view text, orvex_tools::PatchMode* mode) {
  static constexpr NamedValue<orvex_tools::PatchMode> kModes[] = {{"evaluator", orvex_tools::PatchMode::kEvaluator},
                                                                   {"triangles", orvex_tools::PatchMode::kTriangles},
                                                                   {"mesh", orvex_tools::PatchMode::kMesh}};
  return FindNamed(text, kModes, mode);
}

// Takes a positional argument as the scene file; false (with the reason) for a second one.
inline bool TakeSceneFile(std::string_view arg, RenderOptions* options, std::string* error) {
  if (!options->sceneFile.empty()) {
    *error = "unexpected argument " + std::string(arg) + " (one scene file only, already given " +
             options->sceneFile + ")";
    return false;
  }
  options->sceneFile = std::string(arg);
  return true;
}

// Parses the arguments after the program name into options. Returns true on success; on a bad
// command line returns false with a one-line reason in error.
inline bool ParseRenderOptions(int argc, const char* const* argv, RenderOptions* options, std::string* error) {
  bool optionsEnded = false;  // after "--" every argument is a scene file name
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || !arg.starts_with("-") || arg == "-") {
      if (arg.empty()) {
        *error = "empty scene file name";
        return false;
      }
      if (!TakeSceneFile(arg, options, error)) return false;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view value;
    bool hasValue = false;
    const size_t equals = arg.find('=');
    if (arg.starts_with("--") && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      hasValue = true;
    }
    if (arg == "--help" || arg == "-h" || arg == "--scene-camera" || arg == "--y-up" || arg == "--stats" ||
        arg == "--as-stored") {
      if (hasValue) {
        *error = std::string(arg) + " takes no value";
        return false;
      }
      (arg == "--scene-camera" ? options->sceneCamera
       : arg == "--y-up"       ? options->yUp
       : arg == "--stats"      ? options->stats
       : arg == "--as-stored"  ? options->asStored
                               : options->help) = true;
      continue;
    }
    if (arg != "--output" && arg != "-o" && arg != "--size" && arg != "--grid" && arg != "--view" && arg != "--overlay" &&
        arg != "--caption" && arg != "--path" && arg != "--frames" && arg != "--fps" && arg != "--orbit" &&
        arg != "--scene" && arg != "--patch-mode") {
      *error = "unknown option " + std::string(arg);
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (arg == "--output" || arg == "-o") {
      if (value.empty()) {
        *error = "--output needs a file name";
        return false;
      }
      if (!OutputFormatWritable(value)) {
        bool hasExtension = false;
        *error = "cannot write images of type ." + std::string(ExtensionOf(value, &hasExtension)) +
                 " (" + std::string(value) + "): the formats written are " + WritableFormatList() +
                 ", PNG for a name without an extension";
        return false;
      }
      options->output = std::string(value);
    } else if (arg == "--size") {
      if (!ParseSize(value, &options->width, &options->height)) {
        *error = "bad size " + std::string(value) + ": expected WxH with each side from 1 to " +
                 std::to_string(kMaxSide);
        return false;
      }
    } else if (arg == "--overlay") {
      if (!ParseOverlay(value, &options->overlay, error)) return false;
    } else if (arg == "--caption") {
      if (value.empty()) {
        *error = "empty caption: give the text to write, e.g. --caption \"Orvex\"";
        return false;
      }
      options->caption = std::string(value);
    } else if (arg == "--path") {
      if (!ParsePath(value, &options->path)) {
        *error = "bad path " + std::string(value) + ": expected immediate, arrays, buffers or batched";
        return false;
      }
      options->pathGiven = true;
    } else if (arg == "--frames") {
      if (!ParseInt(value, &options->frames) || options->frames < 1 || options->frames > kMaxFrames) {
        *error = "bad frame count " + std::string(value) + ": expected a whole number from 1 to " +
                 std::to_string(kMaxFrames);
        return false;
      }
      options->framesGiven = true;
    } else if (arg == "--fps") {
      if (!ParseFloat(value, &options->fps) || !(options->fps > 0.0f) || options->fps > kMaxFps) {
        *error = "bad frame rate " + std::string(value) + ": expected frames per second above 0, up to " +
                 std::to_string(static_cast<int>(kMaxFps));
        return false;
      }
      options->fpsGiven = true;
    } else if (arg == "--orbit") {
      if (!ParseFloat(value, &options->orbit) || !(std::fabs(options->orbit) <= kMaxOrbit)) {
        *error = "bad orbit " + std::string(value) + ": expected degrees from -" +
                 std::to_string(static_cast<int>(kMaxOrbit)) + " to " + std::to_string(static_cast<int>(kMaxOrbit));
        return false;
      }
    } else if (arg == "--scene") {
      if (value != "patches" && value != "particles") {
        *error = "unknown scene " + std::string(value) + ": expected patches or particles";
        return false;
      }
      options->builtScene = std::string(value);
    } else if (arg == "--patch-mode") {
      if (!ParsePatchMode(value, &options->patchMode)) {
        *error = "bad patch mode " + std::string(value) + ": expected evaluator, triangles or mesh";
        return false;
      }
      options->patchModeGiven = true;
    } else if (arg == "--view") {
      if (!ParseView(value, &options->view)) {
        *error = "bad view " + std::string(value) + ": expected iso, front, side or top";
        return false;
      }
    } else {
      int grid = 0;
      if (!ParseInt(value, &grid) || grid < 0 || grid > kMaxGrid) {
        *error = "bad grid size " + std::string(value) + ": expected a whole number from 0 to " +
                 std::to_string(kMaxGrid);
        return false;
      }
      options->grid = grid;
      options->gridGiven = true;
    }
  }
  if (options->gridGiven && !options->sceneFile.empty()) {
    *error = "--grid applies to the default scene only, not to " + options->sceneFile;
    return false;
  }
  if ((options->fpsGiven || options->orbit != 0.0f) && !options->framesGiven) {
    *error = std::string(options->fpsGiven ? "--fps" : "--orbit") + " applies to animations: give --frames N too";
    return false;
  }
  if (options->builtScene == "particles" && !options->sceneFile.empty()) {
    *error = "--scene particles adds to the default scene: give no scene file";
    return false;
  }
  if (options->builtScene == "patches" && (!options->sceneFile.empty() || options->gridGiven)) {
    *error = "--scene " + options->builtScene + " renders a scene built in code: give no scene file and no --grid";
    return false;
  }
  if (options->patchModeGiven && options->builtScene != "patches") {
    *error = "--patch-mode applies to --scene patches only";
    return false;
  }
  if (options->pathGiven && options->sceneFile.empty()) {
    *error = "--path applies to scene files only (the default scene is drawn as it is built)";
    return false;
  }
  return true;
}

}  // namespace orvex_render
