// render_options.h - the command line of orvex-render: its options, their defaults and limits,
// the parser and the help text. Kept apart from main.cpp (and header-only) so that the tests
// check the parser directly.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace orvex_render {

inline constexpr const char* kDefaultOutput = "orvex.png";  // written when --output is not given
inline constexpr int kDefaultWidth = 800;                  // image width without --size
inline constexpr int kDefaultHeight = 600;                 // image height without --size
inline constexpr int kMaxSide = 8192;                      // largest width or height accepted
inline constexpr int kDefaultGrid = 5;                     // default scene: (2 * 5 + 1)^3 = 1331 boxes
inline constexpr int kMaxGrid = 20;                        // (2 * 20 + 1)^3 = 68921 boxes at most

// What the command line asks for.
struct RenderOptions {
  std::string output = kDefaultOutput;  // the image file to write
  int width = kDefaultWidth;             // image width in pixels
  int height = kDefaultHeight;           // image height in pixels
  int grid = kDefaultGrid;               // grid size n of the default 3D scene
  bool sceneCamera = false;              // --scene-camera: keep the camera the scene placed
  bool help = false;                     // --help: print the help text and stop
};

// The help text, for --help.
inline std::string HelpText() {
  return "usage: orvex-render [--output PATH] [--size WxH] [--grid N] [--scene-camera] [--help]\n"
         "\n"
         "Renders one frame of the default 3D scene (a lit cube grid of boxes in two materials)\n"
         "offscreen, with no display needed, and writes it as a PNG image. The camera is moved\n"
         "back to show every model of the scene.\n"
         "\n"
         "  --output PATH  image file to write (default orvex.png); the file name's extension\n"
         "                 chooses the format (.png, .jpg, .bmp, .tga), PNG without one\n"
         "  --size WxH     image size in pixels, each side 1 to 8192 (default 800x600)\n"
         "  --grid N       the grid holds (2N+1)^3 boxes, N from 0 to 20 (default 5: 1331 boxes)\n"
         "  --scene-camera keep the camera where the scene placed it (the default scene puts it\n"
         "                 on the bounds of one box, inside the grid)\n"
         "  --help         print this text and exit\n"
         "\n"
         "Prints the path of the image it wrote; on an error it prints one line on stderr and\n"
         "exits with a non-zero status.\n";
}

// Reads a whole decimal integer; false for anything else (sign allowed, no spaces).
inline bool ParseInt(std::string_view text, int* value) {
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

// Parses the arguments after the program name into options. Returns true on success; on a bad
// command line returns false with a one-line reason in error.
inline bool ParseRenderOptions(int argc, const char* const* argv, RenderOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool hasValue = false;
    const size_t equals = arg.find('=');
    if (arg.starts_with("--") && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      hasValue = true;
    }
    if (arg == "--help" || arg == "-h" || arg == "--scene-camera") {
      if (hasValue) {
        *error = std::string(arg) + " takes no value";
        return false;
      }
      (arg == "--scene-camera" ? options->sceneCamera : options->help) = true;
      continue;
    }
    if (arg != "--output" && arg != "-o" && arg != "--size" && arg != "--grid") {
      *error = arg.starts_with("-") ? "unknown option " + std::string(arg)
                                    : "unexpected argument " + std::string(arg) + " (scene files are not read yet)";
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
      options->output = std::string(value);
    } else if (arg == "--size") {
      if (!ParseSize(value, &options->width, &options->height)) {
        *error = "bad size " + std::string(value) + ": expected WxH with each side from 1 to " +
                 std::to_string(kMaxSide);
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
    }
  }
  return true;
}

}  // namespace orvex_render
