// view_options.h - the command line of orvex-view: the scene, the window size, the scene's up
// axis, and the script and screenshot that let a test drive the viewer. Header-only so that the
// tests check the parser directly. Numbers follow orvex-render's forms and limits.
#pragma once

#include "tools/orvex-render/render_options.h"

#include <string>
#include <string_view>

namespace orvex_view {

inline constexpr int kDefaultWidth = 800;   // window width without --size
inline constexpr int kDefaultHeight = 600;  // window height without --size
inline constexpr int kMaxSide = 8192;       // largest window side the parser takes

// What the command line asks for.
struct ViewOptions {
  std::string sceneFile;    // the .3ds file to show; empty: the default 3D scene
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  int grid = orvex_render::kDefaultGrid;  // grid size n of the default 3D scene
  bool gridGiven = false;   // --grid was on the command line
  bool yUp = false;         // --y-up: the scene file's up axis is y, not z
  std::string script;       // --script: events to play instead of waiting for the user
  std::string screenshot;   // --screenshot: where the last frame is written at the end
  bool help = false;        // --help: print the help text and stop
};

// The help text, for --help.
inline std::string ViewHelpText() {
  return "usage: orvex-view [SCENE.3ds] [--size WxH] [--y-up] [--grid N] [--script FILE]\n"
         "                  [--screenshot PATH] [--help]\n"
         "\n"
         "Shows a scene in an X11 window and lets you turn it with the mouse. The scene is the\n"
         "3DS file SCENE.3ds when one is given (its textures are looked up as stored, then in the\n"
         "file's folder), else the default 3D scene (a lit cube grid of boxes). It needs an X\n"
         "server (DISPLAY).\n"
         "\n"
         "  left drag      rotate            right drag     move the scene\n"
         "  wheel          walk forwards and backwards\n"
         "  m              next navigation mode (examine, orbit, walk, eye rotation, fixed)\n"
         "  r              reset the camera to the first view\n"
         "  Escape, q      quit\n"
         "\n"
         "  SCENE.3ds         the 3DS scene file to show (a name starting with - goes after --)\n"
         "  --size WxH        window size in pixels (default 800x600), each side 1 to " +
         std::to_string(kMaxSide) + "\n"
         "  --y-up            the scene file's up axis is y (3DS scenes are taken as z-up)\n"
         "  --grid N          default scene only: (2N+1)^3 boxes, N from 0 to " +
         std::to_string(orvex_render::kMaxGrid) + " (default 5)\n"
         "  --script FILE     play the events in FILE, one a line, then quit:\n"
         "                      move X Y | press B X Y | release B X Y | click B X Y\n"
         "                      drag B X0 Y0 X1 Y1 [STEPS] | wheel up|down [COUNT]\n"
         "                      key NAME | wait MS | resize W H | screenshot PATH\n"
         "                    B is left, middle or right; NAME a key such as m, r or Escape\n"
         "  --screenshot PATH write the last frame drawn to PATH on exit (PNG, JPEG, BMP, TGA)\n"
         "  --help            print this text and exit\n";
}

// Parses the arguments after the program name into options; false with a one-line reason in
// error for a bad command line.
inline bool ParseViewOptions(int argc, const char* const* argv, ViewOptions* options, std::string* error) {
  bool optionsEnded = false;  // after "--" every argument is a scene file name
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || !arg.starts_with("-") || arg == "-") {
      if (arg.empty() || !options->sceneFile.empty()) {
        *error = arg.empty() ? "empty scene file name"
                             : "unexpected argument " + std::string(arg) + " (one scene file only)";
        return false;
      }
      options->sceneFile = std::string(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h" || arg == "--y-up") {
      (arg == "--y-up" ? options->yUp : options->help) = true;
      continue;
    }
    std::string_view value;
    const size_t equals = arg.find('=');
    const bool inlineValue = arg.starts_with("--") && equals != std::string_view::npos;
    if (inlineValue) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    if (arg != "--size" && arg != "--grid" && arg != "--script" && arg != "--screenshot") {
      *error = "unknown option " + std::string(arg);
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        *error = std::string(arg) + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    int w = 0;
    int h = 0;
    if (arg == "--size") {
      if (!orvex_render::ParseSize(value, &w, &h) || w > kMaxSide || h > kMaxSide) {
        *error = "bad size " + std::string(value) + ": expected WxH with each side from 1 to " +
                 std::to_string(kMaxSide);
        return false;
      }
      options->width = w;
      options->height = h;
    } else if (arg == "--grid") {
      if (!orvex_render::ParseInt(value, &w) || w < 0 || w > orvex_render::kMaxGrid) {
        *error = "bad grid size " + std::string(value) + ": expected a whole number from 0 to " +
                 std::to_string(orvex_render::kMaxGrid);
        return false;
      }
      options->grid = w;
      options->gridGiven = true;
    } else if (value.empty()) {
      *error = std::string(arg) + " needs a file name";
      return false;
    } else if (arg == "--script") {
      options->script = std::string(value);
    } else if (!orvex_render::OutputFormatWritable(value)) {
      *error = "cannot write screenshots as " + std::string(value) + ": the formats written are " +
               orvex_render::WritableFormatList();
      return false;
    } else {
      options->screenshot = std::string(value);
    }
  }
  if (options->gridGiven && !options->sceneFile.empty()) {
    *error = "--grid applies to the default scene only, not to " + options->sceneFile;
    return false;
  }
  return true;
}

}  // namespace orvex_view
