// Tests of contexts on X11 windows. They need a display server (the test command runs them
// under Xvfb with a 1024x768x24 screen) and are skipped when DISPLAY is not set.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

#include "core/core.h"
#include "platform/winsys.h"
#include "support/gl_fixture.h"

namespace {

namespace win = orvex::win;

constexpr int kWidth = 120;
constexpr int kHeight = 80;

// True for the two success results of CreateContext.
bool Created(int result) { return result == ZT_CONTEXT_ACCELERATED || result == ZT_CONTEXT_NOT_ACCELERATED; }

// One connection for the whole run: Xvfb resets itself when its last client leaves, and a
// connection made during the reset fails.
Display* SharedDisplay() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// An X11 connection with one mapped window, and its wrapper.
class X11ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: X11 tests skipped";
    display_ = SharedDisplay();
    if (display_ == nullptr) GTEST_SKIP() << "cannot open the X11 display";
    xwindow_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display_, xwindow_);
    XSync(display_, False);
    window_ = ztCreateX11Window(display_, xwindow_);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    if (display_ == nullptr) return;
    ztDestroyX11Window(window_);
    XDestroyWindow(display_, xwindow_);
    XSync(display_, False);
    EXPECT_EQ(win::LiveContextCount(), 0);
    EXPECT_EQ(orvex::CurrentController(), nullptr);
  }

  Display* display_ = nullptr;
  Window xwindow_ = 0;
  HWND window_ = nullptr;
};

TEST_F(X11ContextTest, RendersAndSwaps) {
  CZentraOgl c;
  ASSERT_TRUE(Created(c.CreateContext(window_, nullptr)));
  EXPECT_NE(c.GetPfd().dwFlags & PFD_DRAW_TO_WINDOW, 0u);
  EXPECT_NE(c.GetPfd().dwFlags & PFD_DOUBLEBUFFER, 0u);
  ztZentraControlerD* ctl = c.GetCurrentControler();
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(ctl->windowWidth, kWidth);
  EXPECT_EQ(ctl->windowHeight, kHeight);
  // The display mode saved at creation is the screen's.
  EXPECT_EQ(ctl->contextWords[2], DisplayWidth(display_, DefaultScreen(display_)));
  EXPECT_EQ(ctl->contextWords[3], DisplayHeight(display_, DefaultScreen(display_)));
  float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  ztClearValue(ZT_CLEAR_COLOR, blue, 1.0, 0);
  ztClear(ZT_CLEAR_COLOR);
  uint8_t px[4] = {};
  glReadPixels(kWidth - 1, kHeight - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[2], 255);
  EXPECT_EQ(px[0], 0);
  c.SwapBuffer(0);
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  zt3DCID* info = ztCreate3DCI();
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->windowSystemExtensions, nullptr);
  ztDestroy3DCI(info);
}

TEST_F(X11ContextTest, ChangeDevModeAcceptsOnlyTheScreensModes) {
  CZentraOgl c;
  ASSERT_TRUE(Created(c.CreateContext(window_, nullptr)));
  // The default mode (800 x 600) is not one of the Xvfb screen's.
  EXPECT_EQ(c.ChangeDevMode(), ZT_ERR_CTX_DISPLAY_MODE);
  c.RestoreDevMode();
  const int w = DisplayWidth(display_, DefaultScreen(display_));
  const int h = DisplayHeight(display_, DefaultScreen(display_));
  c.SetDevMode(w, h, 32, 60);
  EXPECT_EQ(c.ChangeDevMode(), ZT_OK);
  c.RestoreDevMode();
  c.SetDevMode(w, h, 16, 60);  // the screen's depth cannot change
  EXPECT_EQ(c.ChangeDevMode(), ZT_ERR_CTX_DISPLAY_MODE);
  c.SetDevMode(-1, h, 32, 60);
  EXPECT_EQ(c.ChangeDevMode(), ZT_ERR_CTX_DISPLAY_MODE);
}

TEST_F(X11ContextTest, WindowsThatCannotBeDrawnIntoAreRefused) {
  EXPECT_EQ(ztCreateX11Window(nullptr, xwindow_), nullptr);
  EXPECT_EQ(ztCreateX11Window(display_, 0), nullptr);
  // A window without pixels of its own.
  XSetWindowAttributes none{};
  Window inputOnly = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, InputOnly,
                                   CopyFromParent, 0, &none);
  EXPECT_EQ(ztCreateX11Window(display_, inputOnly), nullptr);
  XDestroyWindow(display_, inputOnly);
  // A window that no longer exists.
  Window gone = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display_, gone);
  XSync(display_, False);
  EXPECT_EQ(ztCreateX11Window(display_, gone), nullptr);
  // The wrapper is not an offscreen window.
  ztDestroyOffscreenWindow(window_);
  CZentraOgl c;
  EXPECT_TRUE(Created(c.CreateContext(window_, nullptr)));
}

TEST_F(X11ContextTest, ReleasedWrapperGivesNoDeviceContext) {
  HWND second = ztCreateX11Window(display_, xwindow_);
  ASSERT_NE(second, nullptr);
  ztDestroyX11Window(second);
  CZentraOgl c;
  EXPECT_EQ(c.CreateContext(second, nullptr), ZT_ERR_CTX_NO_DEVICE_CONTEXT);
}

TEST_F(X11ContextTest, ContextsOnDifferentDisplaysCannotShare) {
  CZentraOgl owner;
  ASSERT_TRUE(Created(owner.CreateContext(window_, nullptr)));
  HWND offscreen = ztCreateOffscreenWindow(32, 32);
  {
    CZentraOgl shared;
    EXPECT_EQ(shared.CreateSharedContext(&owner, offscreen), ZT_ERR_CTX_SHARE_LISTS);
  }
  EXPECT_EQ(win::LiveContextCount(), 1);
  ztDestroyOffscreenWindow(offscreen);
}

TEST_F(X11ContextTest, MakeCurrentSwitchesBetweenX11AndOffscreen) {
  CZentraOgl onWindow;
  ASSERT_TRUE(Created(onWindow.CreateContext(window_, nullptr)));
  orvex::test::OffscreenContext offscreen;
  ASSERT_TRUE(Created(offscreen.Open(16, 16)));
  EXPECT_EQ(orvex::CurrentController(), offscreen.controller());
  onWindow.MakeCurrent();
  EXPECT_EQ(orvex::CurrentController(), onWindow.GetCurrentControler());
  EXPECT_EQ(win::wglGetCurrentContext(), onWindow.GetHGLRC());
  offscreen.context().MakeCurrent();
  EXPECT_EQ(win::wglGetCurrentContext(), offscreen.context().GetHGLRC());
}

}  // namespace
