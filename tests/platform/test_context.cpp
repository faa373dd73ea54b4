// Tests of the rendering context class on offscreen windows: creation and its defaults, the
// failure codes and what a failure leaves, copies, several contexts, sharing, resizing.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <memory>

#include "core/core.h"
#include "platform/platform.h"
#include "platform/winsys.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::OffscreenContext;
namespace win = orvex::win;

// The width and height differ, so code that swapped them would fail the checks on windowWidth,
// windowHeight and contextWords.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// True for the two success results of CreateContext.
bool Created(int result) { return result == ZT_CONTEXT_ACCELERATED || result == ZT_CONTEXT_NOT_ACCELERATED; }

// One integer state value.
int GetInt(GLenum pname) {
  // glGetIntegerv writes nothing when it refuses pname, so -1 comes back instead of an undefined
  // value. A context must be current.
  GLint v = -1;
  glGetIntegerv(pname, &v);
  return v;
}

// Every test starts and ends with no context, no controller and no failure seam.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes googletest skip the test body, but TearDown still runs.
    ASSERT_EQ(orvex::CurrentController(), nullptr);
    // Taken before the body runs, so TearDown compares against what was already allocated and not
    // against zero.
    baseline_ = orvex::LiveAllocationCount();
  }
  void TearDown() override {
    // Both seams are disarmed first, since an ASSERT can leave a test body before its own reset.
    // The body's local objects are already destroyed at this point, so the counts below include
    // what their destructors release.
    win::FailCallForTesting(win::Call::kNone, 0);
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(win::LiveContextCount(), 0);
    EXPECT_EQ(orvex::CurrentController(), nullptr);
    EXPECT_EQ(orvex::LiveAllocationCount(), baseline_) << "blocks left behind";
  }

  long baseline_ = 0;
};

TEST_F(ContextTest, NullParametersUseTheDefaults) {
  OffscreenContext gl;
  const int result = gl.Open(kWidth, kHeight, nullptr);
  ASSERT_TRUE(Created(result)) << result;
  CZentraOgl& c = gl.context();
  // The success code that creation returns is also what the object keeps as its hardware flags.
  // After a failed creation the flags read 0.
  EXPECT_EQ(c.GetOGLHardwareFlags(), result);
  const PIXELFORMATDESCRIPTOR pfd = c.GetPfd();
  EXPECT_EQ(pfd.cColorBits, 32);
  EXPECT_EQ(pfd.cDepthBits, 24);
  // The bit counts are read from the live context as well as from the descriptor, so a descriptor
  // that disagrees with the real surface is caught.
  EXPECT_EQ(GetInt(GL_DEPTH_BITS), 24);
  EXPECT_EQ(GetInt(GL_RED_BITS), 8);
  EXPECT_EQ(GetInt(GL_ALPHA_BITS), 8);
  // Pixel formats are numbered from 1, so 0 would mean that none was chosen.
  EXPECT_GE(c.GetPfdIndex(), 1);
  // The generic-accelerated bit decides the result and the controller's flag alike.
  const bool accelerated = (pfd.dwFlags & PFD_GENERIC_ACCELERATED) != 0;
  EXPECT_EQ(result, accelerated ? ZT_CONTEXT_ACCELERATED : ZT_CONTEXT_NOT_ACCELERATED);

  ztZentraControlerD* ctl = c.GetCurrentControler();
  ASSERT_NE(ctl, nullptr);
  EXPECT_EQ(orvex::CurrentController(), ctl);
  EXPECT_EQ(win::wglGetCurrentContext(), c.GetHGLRC());
  EXPECT_EQ(ctl->genericAccelerated, accelerated ? 1 : 0);
  EXPECT_EQ(ctl->windowWidth, kWidth);
  EXPECT_EQ(ctl->windowHeight, kHeight);
  EXPECT_NE(ctl->deviceContext, nullptr);
  EXPECT_EQ(ctl->currentEngine, nullptr);
  // Context words: reserved byte, 0, then the display mode (an offscreen window's own size).
  EXPECT_EQ(ctl->contextWords[0], pfd.bReserved);
  EXPECT_EQ(ctl->contextWords[1], 0);
  EXPECT_EQ(ctl->contextWords[2], kWidth);
  EXPECT_EQ(ctl->contextWords[3], kHeight);
  EXPECT_EQ(ctl->contextWords[4], 0);
  ASSERT_NE(ctl->log, nullptr);
  EXPECT_STREQ(ctl->log->fileName, "./Orvex.txt");
  // GL keeps an error until it is read, so this also catches one raised by the calls that creation
  // itself made.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One request and its expected outcome: the first two fields go into the creation parameters, the
// rest are compared with the finished context.
struct BitsCase {
  int colorBits;
  int depthBits;
  int red, green, blue, alpha, depth;  // what the context must have
};

// Deriving from ContextTest gives each parameter set the same leak and current-context checks in
// TearDown.
class ContextBitsTest : public ContextTest, public ::testing::WithParamInterface<BitsCase> {};

#if defined(_WIN32)
// True when one of the driver's RGBA formats on dc has colorBits bits of colour.
bool OffersColourBits(HDC dc, int colorBits) {
  // With a null descriptor the call only reports the highest format number. A result of 0 or less
  // skips the loop and the answer is false.
  const int count = win::DescribePixelFormat(dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
  for (int i = 1; i <= count; ++i) {
    PIXELFORMATDESCRIPTOR pfd{};
    // The pixel type is tested too, because in a colour-index format cColorBits is the size of the
    // index and not of an RGB colour.
    if (win::DescribePixelFormat(dc, i, sizeof(pfd), &pfd) > 0 && pfd.iPixelType == PFD_TYPE_RGBA &&
        pfd.cColorBits == colorBits) {
      return true;
    }
  }
  return false;
}
#endif

TEST_P(ContextBitsTest, FormatChoiceHonoursColourAndDepthBits) {
  const BitsCase& k = GetParam();
  CZentraOgl defaults;
  // InitGlp leaves lastWord alone, so the braces are what give that field a defined value.
  // Afterwards only the two bit counts differ from the defaults.
  ztCreateGLContextParamsD p{};
  defaults.InitGlp(&p);
  p.colorBits = k.colorBits;
  p.depthBits = k.depthBits;
  OffscreenContext gl;
  ASSERT_TRUE(Created(gl.Open(kWidth, kHeight, &p)));
  int red = k.red, green = k.green, blue = k.blue;
#if defined(_WIN32)
  // Wine's OpenGL lists no 16-bit colour format (its formats are those of the 24-bit X
  // display): there the nearest it has, 8 bits a channel, is chosen.
  if (k.colorBits == 16 && !OffersColourBits(static_cast<HDC>(gl.controller()->deviceContext), 16)) {
    // Only the three colour channels are relaxed. The alpha and depth expectations of the case
    // still hold.
    red = green = blue = 8;
  }
#endif
  EXPECT_EQ(GetInt(GL_RED_BITS), red);
  EXPECT_EQ(GetInt(GL_GREEN_BITS), green);
  EXPECT_EQ(GetInt(GL_BLUE_BITS), blue);
  EXPECT_EQ(GetInt(GL_ALPHA_BITS), k.alpha);
  EXPECT_EQ(GetInt(GL_DEPTH_BITS), k.depth);
  // The depth must agree in three places: the live context above, the stored pixel format and the
  // controller's caps.
  EXPECT_EQ(gl.context().GetPfd().cDepthBits, k.depth);
  EXPECT_EQ(gl.controller()->caps.depthBits, k.depth);
}

// Each row reads colour bits, depth bits, then the expected red, green, blue, alpha and depth. In
// the last row 5 + 6 + 5 makes up the 16 colour bits and leaves no alpha. The default depth of -1
// falls under the same rule as -7, which is why null parameters also end with 24.
INSTANTIATE_TEST_SUITE_P(Bits, ContextBitsTest,
                         ::testing::Values(BitsCase{32, 16, 8, 8, 8, 8, 16},   // 16 asks for 16
                                           BitsCase{32, 0, 8, 8, 8, 8, 24},    // 0 asks for 24
                                           BitsCase{32, -7, 8, 8, 8, 8, 24},   // below 0 too
                                           BitsCase{32, 32, 8, 8, 8, 8, 32},
                                           BitsCase{24, 24, 8, 8, 8, 0, 24},
                                           BitsCase{16, 16, 5, 6, 5, 0, 16}));

TEST_F(ContextTest, InitGlpWritesTheDefaultsAndKeepsTheLastWord) {
  CZentraOgl c;
  ztCreateGLContextParamsD p;
  // Each field starts as a recognisable nonzero pattern, so one that InitGlp failed to write, even
  // one whose default is 0, would show up. The same pattern proves that lastWord is untouched.
  std::memset(&p, 0x5A, sizeof(p));
  c.InitGlp(&p);
  EXPECT_EQ(p.firstWord, 0);
  EXPECT_EQ(p.depthBits, -1);
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 600);
  EXPECT_EQ(p.refresh, 100);
  EXPECT_EQ(p.colorBits, 32);
  EXPECT_EQ(p.swapInterval, 0);
  EXPECT_EQ(p.lastWord, 0x5A5A5A5A);
  // A null pointer must be accepted. Nothing is compared; the call only has to return.
  c.InitGlp(nullptr);
}

// ---- Failures -------------------------------------------------------------------------------

TEST_F(ContextTest, NullWindowGivesMinusOneAndMakesNothing) {
  CZentraOgl c;
  EXPECT_EQ(c.CreateContext(nullptr, nullptr), ZT_ERR_CTX_NO_WINDOW);
  EXPECT_EQ(c.GetHGLRC(), nullptr);
  EXPECT_EQ(c.GetCurrentControler(), nullptr);
  EXPECT_EQ(c.GetOGLHardwareFlags(), 0);
}

TEST_F(ContextTest, WindowThatIsGoneOrNeverWasGivesNoDeviceContext) {
  // The handle is destroyed but its value is kept, so creation has to notice that a non-null
  // handle no longer names a window.
  HWND gone = ztCreateOffscreenWindow(kWidth, kHeight);
  ASSERT_NE(gone, nullptr);
  ztDestroyOffscreenWindow(gone);
  // The address of a plain int is non-null and readable, yet was never a window. Both handles get
  // past the null check and so give a different code from the null window test.
  int notAWindow = 0;
  for (HWND w : {gone, reinterpret_cast<HWND>(&notAWindow)}) {
    CZentraOgl c;
    EXPECT_EQ(c.CreateContext(w, nullptr), ZT_ERR_CTX_NO_DEVICE_CONTEXT);
    EXPECT_EQ(c.GetHGLRC(), nullptr);
    // Every later call on the object is harmless.
    c.MakeCurrent();
    c.SwapBuffer(0);
    c.ResizeContext(10, 10);
    EXPECT_EQ(c.ChangeDevMode(), ZT_ERR_CTX_DISPLAY_MODE);
  }
  // Destroying what is not (or no longer) a window does nothing.
  ztDestroyOffscreenWindow(gone);
  ztDestroyX11Window(gone);
  ztDestroyOffscreenWindow(nullptr);
}

TEST_F(ContextTest, OffscreenWindowSizesBelowOneAreRefused) {
  EXPECT_EQ(ztCreateOffscreenWindow(0, 10), nullptr);
  EXPECT_EQ(ztCreateOffscreenWindow(10, -1), nullptr);
  // Each side fits in an int, but the product is 2 to the power 60, which would wrap to 0 in
  // 32-bit arithmetic. A size must therefore be refused for being too large as well as too small.
  EXPECT_EQ(ztCreateOffscreenWindow(1 << 30, 1 << 30), nullptr);
}

// Makes the nth use of one system call fail, counted from 1 after the seam is armed, and names the
// code CreateContext must then return.
struct FailureCase {
  win::Call call;
  int nth;
  int expected;
};

class ContextFailureTest : public ContextTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ContextFailureTest, EachStepReturnsItsCodeAndLeavesNothingHalfMade) {
  const FailureCase& k = GetParam();
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  ASSERT_NE(window, nullptr);
  {
    CZentraOgl c;
    // Armed only after the window exists, so the count starts with the calls that CreateContext
    // makes.
    win::FailCallForTesting(k.call, k.nth);
    EXPECT_EQ(c.CreateContext(window, nullptr), k.expected);
    // Disarmed while the object is still alive, so its destructor runs without an injected
    // failure.
    win::FailCallForTesting(win::Call::kNone, 0);
    EXPECT_EQ(c.GetCurrentControler(), nullptr);
    EXPECT_EQ(orvex::CurrentController(), nullptr);
    EXPECT_EQ(c.GetOGLHardwareFlags(), 0);
  }
  // Checked after the object is gone, so it covers both what CreateContext undoes itself and what
  // the destructor releases.
  EXPECT_EQ(win::LiveContextCount(), 0);
  // The window is still good for a context afterwards.
  {
    CZentraOgl c;
    EXPECT_TRUE(Created(c.CreateContext(window, nullptr)));
  }
  // The objects live in inner scopes so that their destructors release contexts and device
  // contexts while the window still exists. The other tests that create a window by hand keep the
  // same order.
  ztDestroyOffscreenWindow(window);
}

// Creation takes a device context twice and reports either failure with the same code. A describe
// failure has a code that depends on which call failed: the first format or the chosen one.
INSTANTIATE_TEST_SUITE_P(
    Steps, ContextFailureTest,
    ::testing::Values(FailureCase{win::Call::kEnumDisplaySettings, 1, ZT_ERR_CTX_DISPLAY_SETTINGS},
                      FailureCase{win::Call::kGetDC, 1, ZT_ERR_CTX_NO_DEVICE_CONTEXT},
                      FailureCase{win::Call::kGetDC, 2, ZT_ERR_CTX_NO_DEVICE_CONTEXT},
                      FailureCase{win::Call::kDescribePixelFormat, 1, ZT_ERR_CTX_FIRST_FORMAT},
                      FailureCase{win::Call::kChoosePixelFormat, 1, ZT_ERR_CTX_NO_FORMAT},
                      FailureCase{win::Call::kSetPixelFormat, 1, ZT_ERR_CTX_SET_FORMAT},
                      FailureCase{win::Call::kCreateContext, 1, ZT_ERR_CTX_CREATE},
                      FailureCase{win::Call::kMakeCurrent, 1, ZT_ERR_CTX_MAKE_CURRENT},
                      // the first describes format 1, the second the palette, the third the chosen one
                      FailureCase{win::Call::kDescribePixelFormat, 3, ZT_ERR_CTX_CHOSEN_FORMAT}));

TEST_F(ContextTest, EveryAllocationFailureReleasesWhatWasMade) {
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  ASSERT_NE(window, nullptr);
  // Includes the blocks of the window itself, which outlives the loop, so each round must return
  // to this count and not to baseline_.
  const long withWindow = orvex::LiveAllocationCount();
  constexpr int kMaxAllocations = 200;
  bool created = false;
  // Each round moves the injected failure one allocation further into CreateContext. Once n lies
  // beyond the last allocation, creation succeeds and the loop ends. The upper limit only stops a
  // creation that never succeeds, which the check after the loop then reports.
  for (int n = 1; n <= kMaxAllocations && !created; ++n) {
    {
      CZentraOgl c;
      orvex::FailAllocationAfter(n);
      const int result = c.CreateContext(window, nullptr);
      // Disarmed before anything else runs, so that the failure cannot hit the destructor or a
      // later round.
      orvex::FailAllocationAfter(0);
      created = Created(result);
      if (!created) {
        EXPECT_TRUE(result == ZT_ERR_CTX_CONTROLLER || result == ZT_ERR_CTX_CREATE)
            << "allocation " << n << ": " << result;
        EXPECT_EQ(orvex::CurrentController(), nullptr);
      }
    }
    // This also holds for the successful round, because the object has been destroyed by now.
    EXPECT_EQ(orvex::LiveAllocationCount(), withWindow) << "allocation " << n;
    EXPECT_EQ(win::LiveContextCount(), 0);
  }
  EXPECT_TRUE(created);
  ztDestroyOffscreenWindow(window);
}

// ---- Lifetime, copies, log ------------------------------------------------------------------

TEST_F(ContextTest, SecondCreationReplacesTheFirst) {
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  {
    CZentraOgl c;
    ASSERT_TRUE(Created(c.CreateContext(window, nullptr)));
    const long afterFirst = orvex::LiveAllocationCount();
    ASSERT_TRUE(Created(c.CreateContext(window, nullptr)));
    EXPECT_EQ(win::LiveContextCount(), 1);
    // An equal block count shows that the first controller and its blocks were released. Comparing
    // pointers would not, since the allocator may hand out the same address again.
    EXPECT_EQ(orvex::LiveAllocationCount(), afterFirst);
    EXPECT_EQ(orvex::CurrentController(), c.GetCurrentControler());
  }
  ztDestroyOffscreenWindow(window);
}

TEST_F(ContextTest, ACopySharesTheHandlesAndNeverReleasesThemTwice) {
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  // Both orders of destruction are tried, because the object that made the controller and the copy
  // that merely shares it must behave differently.
  for (bool originalFirst : {true, false}) {
    auto original = std::make_unique<CZentraOgl>();
    ASSERT_TRUE(Created(original->CreateContext(window, nullptr)));
    auto copy = std::make_unique<CZentraOgl>();
    *copy = *original;
    EXPECT_EQ(copy->GetHGLRC(), original->GetHGLRC());
    EXPECT_EQ(copy->GetCurrentControler(), original->GetCurrentControler());
    if (originalFirst) {
      original.reset();
      // The controller went with the object that made it; the copy does not bring it back.
      copy->MakeCurrent();
      EXPECT_EQ(orvex::CurrentController(), nullptr);
      // The controller that the copy received by assignment no longer exists here, so the call
      // must not write through it.
      copy->SetLogMode(3, "other.txt");
      copy.reset();
    } else {
      copy.reset();
      // The original keeps its controller and its context.
      original->MakeCurrent();
      EXPECT_EQ(orvex::CurrentController(), original->GetCurrentControler());
      EXPECT_EQ(win::wglGetCurrentContext(), original->GetHGLRC());
      original.reset();
    }
    // Checked in each round, after both objects are gone: the shared context must have been
    // released whichever of them went first.
    EXPECT_EQ(win::LiveContextCount(), 0);
  }
  ztDestroyOffscreenWindow(window);
}

TEST_F(ContextTest, AssigningOverAContextReleasesItFirst) {
  HWND a = ztCreateOffscreenWindow(kWidth, kHeight);
  HWND b = ztCreateOffscreenWindow(kWidth, kHeight);
  {
    CZentraOgl first;
    CZentraOgl second;
    ASSERT_TRUE(Created(first.CreateContext(a, nullptr)));
    ASSERT_TRUE(Created(second.CreateContext(b, nullptr)));
    // The context on window b is released and both objects now share the one on window a, so the
    // live count drops from 2 to 1.
    second = first;
    EXPECT_EQ(win::LiveContextCount(), 1);
    CZentraOgl& same = second;
    // Self-assignment. The release that precedes a normal assignment must not destroy the handles
    // that are about to be copied.
    second = same;
    EXPECT_EQ(win::LiveContextCount(), 1);
  }
  ztDestroyOffscreenWindow(a);
  ztDestroyOffscreenWindow(b);
}

TEST_F(ContextTest, SetLogModeChangesOnlyWhatItIsGiven) {
  OffscreenContext gl;
  ASSERT_TRUE(Created(gl.Open(kWidth, kHeight)));
  ztLogD* log = gl.controller()->log;
  gl.context().SetLogMode(0, "trace.txt");
  // Mode 0 is stored like other values and does not mean "leave unchanged". Only a null file name
  // does, as the second call shows.
  EXPECT_EQ(log->mode, 0);
  EXPECT_STREQ(log->fileName, "trace.txt");
  gl.context().SetLogMode(3, nullptr);
  EXPECT_EQ(log->mode, 3);
  EXPECT_STREQ(log->fileName, "trace.txt");
  // An object without a controller ignores it.
  CZentraOgl bare;
  bare.SetLogMode(5, "x.txt");
}

TEST_F(ContextTest, SystemFontsNeedTheFontRecords) {
  OffscreenContext gl;
  ASSERT_TRUE(Created(gl.Open(kWidth, kHeight)));
  CZentraOgl& c = gl.context();
  EXPECT_EQ(c.GetSystemFont(-1), nullptr);
  EXPECT_EQ(c.GetSystemFont(0), nullptr);
  // Creation fails with the allocation code while the controller has no font records, and slot 0
  // must stay empty afterwards.
  EXPECT_EQ(c.CreateSystemFont("font.png", 16, 16, 0), ZT_ERR_ALLOC);
  EXPECT_EQ(c.GetSystemFont(0), nullptr);
}

// ---- Several contexts -----------------------------------------------------------------------

// The clear colour of the current context.
std::array<float, 4> ClearColor() {
  std::array<float, 4> v{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, v.data());
  return v;
}

TEST_F(ContextTest, MakeCurrentSwitchesContextAndController) {
  OffscreenContext a;
  OffscreenContext b;
  ASSERT_TRUE(Created(a.Open(kWidth, kHeight)));
  // The clear colour belongs to each context and starts as zero, so a red of 1 marks context a and
  // a red of 0 marks context b.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(Created(b.Open(kWidth, kHeight)));
  EXPECT_EQ(orvex::CurrentController(), b.controller());
  EXPECT_NE(a.controller(), b.controller());
  EXPECT_EQ(ClearColor()[0], 0.0f);
  a.context().MakeCurrent();
  EXPECT_EQ(orvex::CurrentController(), a.controller());
  EXPECT_EQ(win::wglGetCurrentContext(), a.context().GetHGLRC());
  EXPECT_EQ(ClearColor()[0], 1.0f);
  b.context().MakeCurrent();
  EXPECT_EQ(orvex::CurrentController(), b.controller());
  EXPECT_EQ(win::wglGetCurrentContext(), b.context().GetHGLRC());
  EXPECT_EQ(ClearColor()[0], 0.0f);
}

TEST_F(ContextTest, DestroyingAnotherContextKeepsTheCurrentOne) {
  OffscreenContext a;
  OffscreenContext b;
  ASSERT_TRUE(Created(a.Open(kWidth, kHeight)));
  ASSERT_TRUE(Created(b.Open(kWidth, kHeight)));
  ztZentraControlerD* current = b.controller();
  HGLRC currentContext = b.context().GetHGLRC();
  // Context b was opened last and is current, so closing a must leave both the GL context and the
  // current controller alone. Closing b afterwards clears both.
  a.Close();
  EXPECT_EQ(orvex::CurrentController(), current);
  EXPECT_EQ(win::wglGetCurrentContext(), currentContext);
  b.Close();
  EXPECT_EQ(orvex::CurrentController(), nullptr);
  EXPECT_EQ(win::wglGetCurrentContext(), nullptr);
}

TEST_F(ContextTest, ReleaseContextDeletesTheContextButNotTheController) {
  OffscreenContext gl;
  ASSERT_TRUE(Created(gl.Open(kWidth, kHeight)));
  gl.context().ReleaseContext();
  EXPECT_EQ(gl.context().GetHGLRC(), nullptr);
  EXPECT_EQ(win::wglGetCurrentContext(), nullptr);
  EXPECT_EQ(win::LiveContextCount(), 0);
  // The controller outlives its context here. It goes when gl is destroyed, and TearDown relies on
  // that when it expects no current controller.
  EXPECT_NE(orvex::CurrentController(), nullptr);
}

TEST_F(ContextTest, ATextureMadeInOneContextIsSeenInTheSharedOne) {
  OffscreenContext owner;
  ASSERT_TRUE(Created(owner.Open(kWidth, kHeight)));
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const uint8_t red[4] = {255, 0, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
  // GL promises that another context sees a change to a shared object only once the change is
  // complete and the object is bound again there. This call gives the first half, the
  // glBindTexture in the shared context the second.
  glFinish();

  HWND second = ztCreateOffscreenWindow(32, 32);
  {
    CZentraOgl shared;
    ASSERT_EQ(shared.CreateSharedContext(&owner.context(), second), ZT_OK);
    EXPECT_EQ(win::wglGetCurrentContext(), shared.GetHGLRC());
    // Sharing needs compatible pixel formats, so the new window takes the owner's format number
    // although its size is different.
    EXPECT_EQ(shared.GetPfdIndex(), owner.context().GetPfdIndex());
    // The shared object has no controller of its own and switches none.
    EXPECT_EQ(shared.GetCurrentControler(), nullptr);
    EXPECT_EQ(orvex::CurrentController(), owner.controller());
    // The default state was applied on the new context.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsTexture(name));
    glBindTexture(GL_TEXTURE_2D, name);
    uint8_t seen[4] = {0, 0, 0, 0};
    // Reads level 0 directly, so the texture needs no mipmaps or filter settings, which sampling
    // it with the default filter would.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, seen);
    EXPECT_EQ(std::memcmp(seen, red, 4), 0);
    shared.MakeCurrent();
    EXPECT_EQ(orvex::CurrentController(), owner.controller());
  }
  EXPECT_EQ(orvex::CurrentController(), owner.controller());
  // The shared context was current when it was destroyed, so the owner must be made current again
  // before the texture can be deleted. The texture itself lives on because the owner still shares
  // it.
  owner.context().MakeCurrent();
  glDeleteTextures(1, &name);
  ztDestroyOffscreenWindow(second);
}

TEST_F(ContextTest, SharedContextFailuresLeaveNothingHalfMade) {
  OffscreenContext owner;
  ASSERT_TRUE(Created(owner.Open(kWidth, kHeight)));
  HWND second = ztCreateOffscreenWindow(32, 32);
  struct Case {
    win::Call call;
    int expected;
  };
  // A failure to create the context and a failure to share the lists give the same code; only the
  // pixel format step has its own.
  for (const Case& k : {Case{win::Call::kSetPixelFormat, ZT_ERR_CTX_SET_FORMAT},
                        Case{win::Call::kCreateContext, ZT_ERR_CTX_SHARE_LISTS},
                        Case{win::Call::kShareLists, ZT_ERR_CTX_SHARE_LISTS}}) {
    {
      CZentraOgl shared;
      win::FailCallForTesting(k.call, 1);
      EXPECT_EQ(shared.CreateSharedContext(&owner.context(), second), k.expected);
      win::FailCallForTesting(win::Call::kNone, 0);
    }
    // The one context left is the owner's.
    EXPECT_EQ(win::LiveContextCount(), 1);
    EXPECT_EQ(orvex::CurrentController(), owner.controller());
  }
  CZentraOgl shared;
  EXPECT_EQ(shared.CreateSharedContext(nullptr, second), ZT_ERR_INVALID_ARG);
  // A null window is reported as a pixel format failure here, not with the no-window code that
  // CreateContext uses.
  EXPECT_EQ(shared.CreateSharedContext(&owner.context(), nullptr), ZT_ERR_CTX_SET_FORMAT);
  ztDestroyOffscreenWindow(second);
}

// ---- Size, swaps and display modes of offscreen windows -------------------------------------

TEST_F(ContextTest, ResizeGivesTheOffscreenWindowTheNewSize) {
  OffscreenContext gl;
  ASSERT_TRUE(Created(gl.Open(kWidth, kHeight)));
  gl.context().ResizeContext(100, 30);
  EXPECT_EQ(gl.controller()->windowWidth, 100);
  EXPECT_EQ(gl.controller()->windowHeight, 30);
  // The order is left, top, right, bottom, so the width is the third value minus the first.
  int rect[4] = {};
  ASSERT_TRUE(win::GetWindowRect(gl.window(), rect));
  EXPECT_EQ(rect[2] - rect[0], 100);
  EXPECT_EQ(rect[3] - rect[1], 30);
  // The context stays current on the new surface: a pixel beyond the old width can be drawn.
  EXPECT_EQ(win::wglGetCurrentContext(), gl.context().GetHGLRC());
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t px[4] = {};
  // Pixel 99, 29 is the last one of a 100 by 30 surface and lies beyond the old width of 64. The
  // buffer starts at zero, so a read that fails cannot pass as blue.
  glReadPixels(99, 29, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[2], 255);
  // A size below 1 is stored but leaves the surface as it is.
  gl.context().ResizeContext(0, -4);
  ASSERT_TRUE(win::GetWindowRect(gl.window(), rect));
  EXPECT_EQ(rect[2], 100);
  gl.context().SwapBuffer(0);
}

// A window resized while another context is current: its own context, made current later,
// draws on the new surface, and the other keeps drawing on its window.
TEST_F(ContextTest, ResizeWhileAnotherContextIsCurrent) {
  OffscreenContext resized;
  OffscreenContext other;
  ASSERT_TRUE(Created(resized.Open(kWidth, kHeight)));
  ASSERT_TRUE(Created(other.Open(kWidth, kHeight)));
  ASSERT_EQ(win::wglGetCurrentContext(), other.context().GetHGLRC());
  // Two resizes in a row while the context is not current: only the last size, 120 by 20, may be
  // in force when it is made current.
  resized.context().ResizeContext(100, 30);
  resized.context().ResizeContext(120, 20);
  EXPECT_EQ(win::wglGetCurrentContext(), other.context().GetHGLRC());
  uint8_t px[4] = {};
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Pixel 63, 47 is the far corner of the other window, which must have kept its surface and size
  // through both resizes.
  glReadPixels(kWidth - 1, kHeight - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255) << "the other window";
  resized.context().MakeCurrent();
  ASSERT_EQ(win::wglGetCurrentContext(), resized.context().GetHGLRC());
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Column 119 exists only at the last size, since the first resize stopped at 100 columns.
  glReadPixels(119, 19, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[1], 255) << "the far corner of the last size";
  int rect[4] = {};
  ASSERT_TRUE(win::GetWindowRect(resized.window(), rect));
  EXPECT_EQ(rect[2] - rect[0], 120);
  EXPECT_EQ(rect[3] - rect[1], 20);
}

#if defined(_WIN32)
// Reaches the device contexts the class took from its window.
class DeviceContextProbe : public CZentraOgl {
 public:
  HDC First() const { return firstDeviceContext; }
  HDC Current() const { return deviceContext; }
};

// A hidden host window of a class without device contexts of its own: those it gives out are
// lent from the system's cache until they are given back.
HWND CreateHostWindow() {
  constexpr const char* kClass = "OrvexTestHostWindow";
  // The style stays 0, so the class has neither CS_OWNDC nor CS_CLASSDC. With either, ReleaseDC
  // would have no effect and the test could not tell whether a device context was given back.
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = kClass;
  RegisterClassA(&c);  // fails harmlessly when an earlier test registered it
  // Works whether or not the registration just succeeded, because the window is made from the
  // class name. Without WS_VISIBLE it stays hidden.
  return CreateWindowExA(0, kClass, "host", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, c.hInstance, nullptr);
}

TEST_F(ContextTest, DeviceContextsOfAHostWindowAreGivenBack) {
  HWND host = CreateHostWindow();
  ASSERT_NE(host, nullptr);
  HDC first = nullptr;
  HDC current = nullptr;
  {
    DeviceContextProbe c;
    ASSERT_TRUE(Created(c.CreateContext(host, nullptr)));
    // The handles are copied out now because the object is gone when they are checked.
    first = c.First();
    current = c.Current();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(win::wglGetCurrentContext(), c.GetHGLRC());
  }
  // A device context still lent out could be given back here; one already given back cannot.
  EXPECT_EQ(::ReleaseDC(host, current), 0) << "the context's device context was kept";
  EXPECT_EQ(::ReleaseDC(host, first), 0) << "the first device context was kept";
  DestroyWindow(host);
}
#endif

TEST_F(ContextTest, OffscreenWindowsHaveNoDisplayModeToChange) {
  OffscreenContext gl;
  ASSERT_TRUE(Created(gl.Open(kWidth, kHeight)));
  gl.context().RestoreDevMode();  // nothing was changed: nothing happens
  EXPECT_EQ(gl.context().ChangeDevMode(), ZT_ERR_CTX_DISPLAY_MODE);
  gl.context().SetDevMode(kWidth, kHeight, 32, 0);
  // Asking for a mode first, even one of the window's own size, does not change the refusal.
  EXPECT_EQ(gl.context().ChangeDevMode(), ZT_ERR_CTX_DISPLAY_MODE);
}

// ---- Palettes -------------------------------------------------------------------------------

// Reaches the protected palette helpers.
class PaletteProbe : public CZentraOgl {
 public:
  using CZentraOgl::ComponentFromIndex;
  HPALETTE Palette() const { return palette; }
};

TEST_F(ContextTest, ComponentFromIndexSpreadsTheLevels) {
  PaletteProbe p;
  struct Case {
    int index;
    unsigned bits, shift;
    int expected;
  };
  // The level is (index >> shift) cut to the given bits, then spread over 0 to 255. Index 2 with 2
  // bits is level 2 of 3, so 170 or 0xAA; index 5 with 3 bits is 5 * 255 / 7, cut down to 182 or
  // 0xB6. A width of 4 bits and a shift of 40 are outside what is handled and give 0.
  for (const Case& k : {Case{1, 1, 0, 255}, Case{2, 1, 0, 0}, Case{2, 2, 0, 0xAA}, Case{0xC0, 2, 6, 0xFF},
                        Case{5, 3, 0, 0xB6}, Case{0x38, 3, 3, 0xFF}, Case{7, 4, 0, 0}, Case{7, 3, 40, 0}}) {
    EXPECT_EQ(p.ComponentFromIndex(k.index, k.bits, k.shift), k.expected) << k.index << " " << k.bits << " " << k.shift;
  }
}

TEST_F(ContextTest, PaletteOfThe332FormatHoldsTheSystemColours) {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.dwFlags = PFD_NEED_PALETTE;
  pfd.cColorBits = 8;
  // The layout is red in bits 0 to 2, green in bits 3 to 5 and blue in bits 6 and 7; cRedShift
  // stays 0 from the initialiser.
  pfd.cRedBits = 3;
  pfd.cGreenBits = 3;
  pfd.cGreenShift = 3;
  pfd.cBlueBits = 2;
  pfd.cBlueShift = 6;
  win::PaletteEntry entries[256];
  ASSERT_EQ(win::PaletteForFormat(pfd, entries), 256);
  // Index 3 has red level 3, which spreads to 3 * 255 / 7 = 109, so 128 shows that a system colour
  // replaced the computed one. Likewise index 236 has blue level 3, which would spread to 255 and
  // not 240, and index 91 has green level 3, again 109 and not 128.
  EXPECT_EQ(entries[3].red, 128);
  EXPECT_EQ(entries[236].blue, 240);
  EXPECT_EQ(entries[91].green, 128);
  EXPECT_EQ(entries[255].red, 255);
  EXPECT_EQ(entries[255].blue, 255);
  // Without the palette flag, or beyond 8 bits, there is no palette.
  pfd.dwFlags = 0;
  EXPECT_EQ(win::PaletteForFormat(pfd, entries), 0);
  // The flag is set again so that the colour depth alone is the reason for the second refusal.
  pfd.dwFlags = PFD_NEED_PALETTE;
  pfd.cColorBits = 16;
  EXPECT_EQ(win::PaletteForFormat(pfd, entries), 0);
}

TEST_F(ContextTest, RgbaFormatsNeedNoPalette) {
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  {
    PaletteProbe p;
    ASSERT_TRUE(Created(p.CreateContext(window, nullptr)));
    EXPECT_EQ(p.Palette(), nullptr);
  }
  ztDestroyOffscreenWindow(window);
}

// ---- Message box ----------------------------------------------------------------------------

TEST(MessageBoxTest, CaptionAndTextGoToStandardError) {
  ::testing::internal::CaptureStderr();
  orvex::ShowMessage("Impossible to create 3D DataBase - Hardware failure");
  // A null text must print as an empty one, with the caption and the line end still written.
  orvex::ShowMessage(nullptr);
  // Fetching the text also ends the capture, so both messages are compared in one string, which
  // fixes their order too.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Orvex Message: Impossible to create 3D DataBase - Hardware failure\nOrvex Message: \n");
}

}  // namespace
