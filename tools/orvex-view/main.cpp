// orvex-view - shows a scene in an X11 window, lets the user turn it and pick its models.
//
// It opens an X11 window, wraps it with the library's X11 window handle, makes a CZentraOgl
// context on it and an engine instance, and builds the scene as orvex-render does (a 3DS file
// or the default 3D scene, tools/common/scene_source.h) framed from the same side
// (tools/orvex-render/scene_view.h). Input goes through the Navigator (navigator.h); a frame
// is drawn whenever the camera moved or the window was exposed or resized, and swapped. With
// --script the events come from a file instead of the user (view_script.h), and --screenshot
// writes the last frame, read back before the swap. See view_options.h for the command line.
#include "navigator.h"
#include "view_options.h"
#include "view_script.h"
#include "tools/common/scene_source.h"
#include "tools/orvex-render/scene_view.h"

#include <Orvex.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using orvex_view::InputEvent;
using orvex_view::InputResult;
using orvex_view::ViewOptions;

constexpr int kExitUsage = 2;             // bad command line or script
constexpr int kExitFailure = 1;           // no display, or the window or scene could not be made
constexpr unsigned kRenderFlags = 0u;     // no host render flags
constexpr int kPollMs = 5;                // sleep between looks at the X queue while waiting
constexpr int kResizeTimeoutMs = 2000;    // how long a scripted resize waits for the server
constexpr int kMapTimeoutMs = 5000;       // how long the window may take to appear
constexpr unsigned kBorderWidth = 0;
constexpr long kEventMask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask;
constexpr unsigned kWheelAway = Button4;  // X11 reports wheel notches as buttons 4 and 5
constexpr unsigned kWheelTowards = Button5;
constexpr int kPickSize = 3;                            // pixels around the click that pick
constexpr float kTint[4] = {1.0f, 0.75f, 0.1f, 0.55f};  // colour and opacity of the pick's tint

// Prints one error line and returns the exit status.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "orvex-view: %s\n", message.c_str());
  return status;
}

// Prints one warning line.
void Warn(const std::string& message) { std::fprintf(stderr, "orvex-view: warning: %s\n", message.c_str()); }

// The viewer's button for an X11 button number.
orvex_view::Button ButtonOf(unsigned xbutton) {
  switch (xbutton) {
    case Button1: return orvex_view::Button::kLeft;
    case Button2: return orvex_view::Button::kMiddle;
    case Button3: return orvex_view::Button::kRight;
    default: return orvex_view::Button::kNone;
  }
}

// The X11 window, its library handle, the context and the engine instance, released in
// reverse order.
class Viewer {
 public:
  Viewer() = default;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  ~Viewer() {
    if (engine_ != nullptr) ztDelete(ZT_TYPE_ENGINE, engine_);
    delete context_;
    if (handle_ != nullptr) ztDestroyX11Window(handle_);
    if (display_ != nullptr) {
      if (window_ != 0) XDestroyWindow(display_, window_);
      XCloseDisplay(display_);
    }
  }

  // Connects to the display, opens and maps a width x height window titled after the scene,
  // and makes the context and the engine instance on it; false with a reason.
  bool Open(const ViewOptions& options, std::string* error) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
      *error = std::string("cannot open the X display ") + std::getenv("DISPLAY") +
               ": check that the X server runs and that DISPLAY names it";
      return false;
    }
    width_ = options.width;
    height_ = options.height;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_), kBorderWidth, 0, 0);
    const std::string title =
        "orvex-view - " + (options.sceneFile.empty() ? std::string("default scene") : options.sceneFile);
    XStoreName(display_, window_, title.c_str());
    XSelectInput(display_, window_, kEventMask);
    deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteAtom_, 1);
    XMapWindow(display_, window_);
    if (!WaitForMap()) {
      *error = "the X window did not appear: check that the X server is running and accepts windows";
      return false;
    }
    handle_ = ztCreateX11Window(display_, window_);
    if (handle_ == nullptr) {
      *error = "EGL cannot draw into an X window on this display: use a display with a 24-bit visual, or orvex-render for pictures";
      return false;
    }
    return orvex_tools::OpenContextAndEngine(handle_, width_, height_, &context_, &engine_, error);
  }

  // Builds the scene, frames it and gives its camera to the navigator; false with a reason.
  bool LoadScene(const ViewOptions& options, std::string* error) {
    if (orvex_tools::BuildScene(engine_, options.sceneFile, options.grid, error) != ZT_OK) return false;
    orvex_render::FillWindowWithViewports(&engine_->viewports, width_, height_);
    ztCameraD* camera = engine_->world != nullptr ? engine_->world->cameras.active : nullptr;
    if (camera != nullptr) {
      const bool zUp = !options.sceneFile.empty() && !options.yUp;
      const bool fitClipPlanes = !options.sceneFile.empty();
      orvex_render::FrameWorldFrom(engine_->world, camera, Aspect(),
                                   orvex_render::ViewFor(orvex_render::ViewKind::kIso, zUp, fitClipPlanes));
    }
    navigator_.Attach(camera, height_);
    const std::string name = options.sceneFile.empty() ? std::string("the default scene") : options.sceneFile;
    const orvex_render::SceneFigures figures = orvex_render::FiguresOf(engine_->world);
    orvex_tools::WarnAboutScene(name, figures.faces, orvex_tools::SceneTextures(options.sceneFile, engine_), Warn);
    return true;
  }

  // Draws a frame; when capture is not empty, writes it there before the swap. False with a
  // reason when the screenshot cannot be written.
  bool Draw(const std::string& capture, std::string* error) {
    ztRender(engine_, kRenderFlags);
    bool written = true;
    if (!capture.empty()) {
      glFinish();
      ztImageD* image = orvex_tools::ReadFrame(width_, height_);
      written = image != nullptr && ztSaveImageFile(capture.c_str(), image, nullptr) == ZT_OK;
      if (image != nullptr) ztDelete(ZT_TYPE_IMAGE, image);
      if (!written) *error = "cannot write the screenshot " + capture + ": check that its folder exists and is writable";
    }
    context_->SwapBuffer(0);
    dirty_ = false;
    return written;
  }

  // Handles the window's own events (exposure, size, the close button) waiting in the queue;
  // input events are acted on too unless a script drives the viewer.
  void Pump(bool takeInput) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Dispatch(event, takeInput);
    }
  }

  // Runs until the user quits: waits for events and draws whenever something changed.
  int RunInteractive() {
    std::string error;
    std::printf("mode: %s\n", CurrentModeName());
    std::fflush(stdout);
    while (!quit_) {
      if (dirty_ && XPending(display_) == 0) Draw(std::string(), &error);
      XEvent event;
      XNextEvent(display_, &event);
      Dispatch(event, true);
    }
    return 0;
  }

  // The model under the window pixel (x, y), origin top left; null when there is none. The
  // pick runs after the frame was shown (it clears the depth buffer) and the next frame
  // draws the scene again.
  ztModelNodeD* PickModelAt(int x, int y) {
    ztSelectionD selection;
    ztInitSelection(&selection);
    selection.pickWidth = kPickSize;
    selection.pickHeight = kPickSize;
    selection.model = nullptr;
    ztSelection(x, y, ZT_SELECT_MODEL, &selection);
    return selection.model;
  }

  // Tints the picked model (the earlier one loses its tint) and tells the user which it is.
  void ShowPick(ztModelNodeD* model) {
    if (picked_ != nullptr) picked_->overrideRender = nullptr;
    picked_ = model;
    dirty_ = true;
    if (model == nullptr) {
      std::printf("picked: nothing\n");
      std::fflush(stdout);
      return;
    }
    model->overrideRender = DrawTinted;
    std::printf("picked: %s\n", model->name != nullptr ? model->name : "(a model without a name)");
    std::fflush(stdout);
  }

  // Draws a model as usual, then its independent triangles again in the tint colour, blended
  // over the faces just drawn, in the last pass that draws the model (the blended one when it
  // has blended faces); other model kinds keep their look.
  static void DrawTinted(ztModelNodeD* model, unsigned flags) {
    if (model->render != nullptr) model->render(model, flags);
    if (model->modelKind != ZT_MODEL_TRIANGLES_INDEP || model->content == nullptr) return;
    const bool blendedPass = (flags & ZT_RENDER_BLENDED_PASS) != 0;
    if (blendedPass != (model->transparentCount > 0)) return;
    const auto* mesh = static_cast<const ztTrianglesIndepD*>(model->content);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
      glDisable(GL_LIGHTING);
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_CULL_FACE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -1.0f);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      glColor4f(kTint[0], kTint[1], kTint[2], kTint[3]);
      glBegin(GL_TRIANGLES);
        for (int f = 0; f < mesh->faceCount; ++f) {
          const unsigned* corners = mesh->faces[f].corners;
          if (corners[0] >= static_cast<unsigned>(mesh->vertexCount) ||
              corners[1] >= static_cast<unsigned>(mesh->vertexCount) ||
              corners[2] >= static_cast<unsigned>(mesh->vertexCount)) {
            continue;
          }
          for (int k = 0; k < 3; ++k) glVertex3fv(&mesh->vertices[corners[k]].x);
        }
      glEnd();
    glPopAttrib();
  }

  // Plays the script's steps, drawing after each one that changed the picture, then writes
  // the screenshot of --screenshot; the exit status.
  int RunScript(const std::vector<orvex_view::ScriptStep>& steps, const std::string& screenshot) {
    std::string error;
    Pump(false);
    Draw(std::string(), &error);
    for (const orvex_view::ScriptStep& step : steps) {
      if (quit_) break;
      switch (step.kind) {
        case orvex_view::StepKind::kEvent:
          Act(navigator_.Handle(step.event));
          break;
        case orvex_view::StepKind::kWait:
          WaitMs(step.a);
          break;
        case orvex_view::StepKind::kResize:
          if (!ResizeTo(step.a, step.b)) Warn("the window did not take the size " + std::to_string(step.a) + "x" +
                                              std::to_string(step.b));
          break;
        case orvex_view::StepKind::kScreenshot:
          if (!Draw(step.path, &error)) return Fail(kExitFailure, error);
          break;
      }
      Pump(false);
      if (dirty_) Draw(std::string(), &error);
    }
    if (!screenshot.empty() && !Draw(screenshot, &error)) return Fail(kExitFailure, error);
    return 0;
  }

 private:
  // The picture's width over its height.
  float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

  // The active camera's navigation mode as the viewer names it.
  const char* CurrentModeName() const {
    const ztCameraD* camera = engine_->world != nullptr ? engine_->world->cameras.active : nullptr;
    return camera != nullptr ? orvex_view::ModeName(camera->navigationMode) : "none (no camera)";
  }

  // Waits until the window is mapped, keeping every other event for later; false on timeout.
  bool WaitForMap() {
    for (int waited = 0; waited < kMapTimeoutMs; waited += kPollMs) {
      XEvent event;
      if (XCheckTypedWindowEvent(display_, window_, MapNotify, &event)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
  }

  // Handles events for ms milliseconds, drawing when they change the picture.
  void WaitMs(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string error;
    while (!quit_ && std::chrono::steady_clock::now() < end) {
      Pump(false);
      if (dirty_) Draw(std::string(), &error);
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
  }

  // Asks the server for a new window size and handles events until the window has it; false
  // when it does not come in time.
  bool ResizeTo(int width, int height) {
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
    for (int waited = 0; waited < kResizeTimeoutMs; waited += kPollMs) {
      Pump(false);
      if (width_ == width && height_ == height) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
  }

  // The window has a new size: the context, the viewports and the navigator take it.
  void Resized(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    context_->ResizeContext(width, height);
    orvex_render::FillWindowWithViewports(&engine_->viewports, width, height);
    navigator_.SetWindowHeight(height);
    dirty_ = true;
  }

  // Does what an input event asks: draw again, quit, show the new mode.
  void Act(const InputResult& result) {
    if (result.redraw) dirty_ = true;
    if (result.clicked) ShowPick(PickModelAt(result.x, result.y));
    if (result.quit) quit_ = true;
    if (result.modeChanged) {
      std::printf("mode: %s\n", CurrentModeName());
      std::fflush(stdout);
    }
  }

  // Acts on one X event; input events only when takeInput is set.
  void Dispatch(XEvent& event, bool takeInput) {
    InputEvent input;
    switch (event.type) {
      case Expose:
        dirty_ = true;
        return;
      case ConfigureNotify:
        Resized(event.xconfigure.width, event.xconfigure.height);
        return;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom_) quit_ = true;
        return;
      case MotionNotify:
        input.kind = orvex_view::EventKind::kMove;
        input.x = event.xmotion.x;
        input.y = event.xmotion.y;
        break;
      case ButtonPress:
      case ButtonRelease:
        input.x = event.xbutton.x;
        input.y = event.xbutton.y;
        if (event.xbutton.button == kWheelAway || event.xbutton.button == kWheelTowards) {
          if (event.type == ButtonRelease) return;  // a notch is a press and a release
          input.kind = orvex_view::EventKind::kWheel;
          input.wheel = event.xbutton.button == kWheelAway ? 1 : -1;
        } else {
          input.kind = event.type == ButtonPress ? orvex_view::EventKind::kPress : orvex_view::EventKind::kRelease;
          input.button = ButtonOf(event.xbutton.button);
        }
        break;
      case KeyPress: {
        const KeySym symbol = XLookupKeysym(&event.xkey, 0);
        const char* name = symbol != NoSymbol ? XKeysymToString(symbol) : nullptr;
        if (name == nullptr) return;
        input.kind = orvex_view::EventKind::kKey;
        input.key = name;
        break;
      }
      default:
        return;
    }
    if (takeInput) Act(navigator_.Handle(input));
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  Atom deleteAtom_ = 0;
  HWND handle_ = nullptr;
  CZentraOgl* context_ = nullptr;
  ztEngineD* engine_ = nullptr;
  orvex_view::Navigator navigator_;
  int width_ = 0;
  int height_ = 0;
  bool dirty_ = true;
  bool quit_ = false;
  ztModelNodeD* picked_ = nullptr;  // the tinted model, or null
};

}  // namespace

int main(int argc, char** argv) {
  ViewOptions options;
  std::string error;
  if (!orvex_view::ParseViewOptions(argc, argv, &options, &error)) return Fail(kExitUsage, error + " (see --help)");
  if (options.help) {
    std::fputs(orvex_view::ViewHelpText().c_str(), stdout);
    return 0;
  }
  std::vector<orvex_view::ScriptStep> steps;
  if (!options.script.empty() && !orvex_view::LoadScript(options.script, &steps, &error)) {
    return Fail(kExitUsage, error);
  }
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') {
    return Fail(kExitFailure, "no X display (DISPLAY is not set): the viewer needs an X server; set DISPLAY, or draw pictures without one with orvex-render");
  }
  Viewer viewer;
  if (!viewer.Open(options, &error) || !viewer.LoadScene(options, &error)) return Fail(kExitFailure, error);
  if (!options.script.empty()) return viewer.RunScript(steps, options.screenshot);
  const int status = viewer.RunInteractive();
  if (!options.screenshot.empty() && !viewer.Draw(options.screenshot, &error)) return Fail(kExitFailure, error);
  return status;
}
