// gl_fixture.cpp - the offscreen GL test fixture.
#include "support/gl_fixture.h"

namespace orvex::test {

int OffscreenContext::Open(int width, int height, ztCreateGLContextParamsD* params) {
  // Closing first lets one object be opened repeatedly without leaking the previous window or
  // context.
  Close();
  window_ = ztCreateOffscreenWindow(width, height);
  if (window_ == nullptr) return ZT_ERR_CTX_NO_WINDOW;
  context_ = std::make_unique<CZentraOgl>();
  // A failure here leaves both members set, so the window is freed only by Close, the next Open or
  // the destructor.
  return context_->CreateContext(window_, params);
}

void OffscreenContext::Close() {
  context_.reset();
  if (window_ != nullptr) ztDestroyOffscreenWindow(window_);
  // Nulling the handle makes a second Close do nothing, as when the destructor runs after
  // TearDown.
  window_ = nullptr;
}

void GLTest::SetUp() {
  const int result = gl_.Open(width_, height_);
  // A failed assertion returns from SetUp with engine_ still null; GoogleTest still calls
  // TearDown, hence its null check.
  ASSERT_TRUE(result == ZT_CONTEXT_ACCELERATED || result == ZT_CONTEXT_NOT_ACCELERATED)
      << "CreateContext gave " << result;
  engine_ = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void GLTest::TearDown() {
  if (engine_ != nullptr) ztDelete(ZT_TYPE_ENGINE, engine_);
  engine_ = nullptr;
  gl_.Close();
}

std::array<uint8_t, 4> GLTest::Pixel(int x, int y) const {
  std::array<uint8_t, 4> rgba{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

std::vector<uint8_t> GLTest::ReadPixels(int x, int y, int width, int height) const {
  // Widening before multiplying keeps the size out of int arithmetic; 64 x 64 gives 16384 bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

float GLTest::Depth(int x, int y) const {
  // Lies outside the 0..1 depth range, so a read that GL rejects shows up as -1.
  float depth = -1.0f;
  glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

int GLTest::GetInt(GLenum pname) {
  GLint v = 0;
  glGetIntegerv(pname, &v);
  return v;
}

std::array<int, 4> GLTest::GetInt4(GLenum pname) {
  // Room for four values only: a pname that returns more would write past the array.
  std::array<GLint, 4> v{};
  glGetIntegerv(pname, v.data());
  return v;
}

float GLTest::GetFloat(GLenum pname) {
  GLfloat v = 0.0f;
  glGetFloatv(pname, &v);
  return v;
}

std::array<float, 4> GLTest::GetFloat4(GLenum pname) {
  std::array<GLfloat, 4> v{};
  glGetFloatv(pname, v.data());
  return v;
}

bool GLTest::IsEnabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

GLenum GLTest::TakeGLError() {
  constexpr int kMaxErrors = 64;
  const GLenum first = glGetError();
  // Drains the remaining errors, with a cap in case glGetError never returns GL_NO_ERROR.
  for (int i = 0; i < kMaxErrors && glGetError() != GL_NO_ERROR; ++i) {
  }
  return first;
}

}  // namespace orvex::test
