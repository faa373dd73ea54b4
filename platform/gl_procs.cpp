// gl_procs.cpp - the controller's three entry-point tables, filled by name from the driver.
// A missing entry point gets its fall-back (the OpenGL 1.1 function, or a do-nothing
// function of the slot's signature), so that no slot is ever null and callers never test.
//
// The driver's lookup answers with a dispatch stub for any name, offered or not; an entry
// point therefore counts as present only when the context offers the extension (or the
// OpenGL version) that defines it.
#include "platform/platform.h"

#include "platform/winsys.h"

#include <GL/gl.h>

namespace orvex {
namespace {

// What offers an entry point: an OpenGL version, an extension, either, or (both empty) any driver.
struct Offer {
  float version;          // the OpenGL version that made it core, 0 for none
  const char* extension;  // the extension that defines it, null for none
};

constexpr Offer kAnyDriver{0.0f, nullptr};
constexpr Offer kGL12{1.2f, nullptr};
constexpr Offer kGL14{1.4f, nullptr};
constexpr Offer kImagingOrGL14{1.4f, "GL_ARB_imaging"};
constexpr Offer kImaging{0.0f, "GL_ARB_imaging"};
constexpr Offer kExtBlendMinmax{0.0f, "GL_EXT_blend_minmax"};
constexpr Offer kExtBlendColor{0.0f, "GL_EXT_blend_color"};
constexpr Offer kExtPolygonOffset{0.0f, "GL_EXT_polygon_offset"};
constexpr Offer kExtVertexArray{0.0f, "GL_EXT_vertex_array"};
constexpr Offer kExtTextureObject{0.0f, "GL_EXT_texture_object"};
constexpr Offer kArbMultitexture{0.0f, "GL_ARB_multitexture"};
constexpr Offer kArbPointParameters{0.0f, "GL_ARB_point_parameters"};
constexpr Offer kExtVertexWeighting{0.0f, "GL_EXT_vertex_weighting"};
constexpr Offer kNvEvaluators{0.0f, "GL_NV_evaluators"};
constexpr Offer kNvRegisterCombiners{0.0f, "GL_NV_register_combiners"};
constexpr Offer kNvVertexProgram{0.0f, "GL_NV_vertex_program"};
constexpr Offer kArbVertexBufferObject{0.0f, "GL_ARB_vertex_buffer_object"};
constexpr Offer kWinSwapHint{0.0f, "GL_WIN_swap_hint"};

ProcLookup g_testLookup = nullptr;  // test seam: replaces the driver's lookup and offers

// True when name is one whole word of a space-separated list.
bool HasWord(const char* list, const char* name) {
  if (list == nullptr || name == nullptr) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// Looks entry points up for the context current when it was made.
class Resolver {
 public:
  // Reads what the current context offers.
  Resolver()
      : version_(ReadGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)))),
        extensions_(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {}

  // The entry point of name when the context offers it, else null.
  GLProc Find(const char* name, Offer offer) const {
    if (g_testLookup != nullptr) return g_testLookup(name);
    if (!Offered(offer)) return nullptr;
    return win::wglGetProcAddress(name);
  }

  // Stores the entry point of name in slot; false (slot untouched) when it is missing.
  template <class F>
  bool Take(F& slot, const char* name, Offer offer) const {
    GLProc p = Find(name, offer);
    if (p == nullptr) return false;
    slot = reinterpret_cast<F>(p);
    return true;
  }

 private:
  // True when the context offers what defines an entry point.
  bool Offered(Offer offer) const {
    if (offer.version <= 0.0f && offer.extension == nullptr) return true;
    if (offer.version > 0.0f && version_ >= offer.version) return true;
    return offer.extension != nullptr && HasWord(extensions_, offer.extension);
  }

  float version_;
  const char* extensions_;
};

// A function of a slot's signature that does nothing and returns 0 (or null, or false).
template <class F>
struct NoOp;
template <class R, class... Args>
struct NoOp<R (ZT_GLAPI*)(Args...)> {
  static R ZT_GLAPI Call(Args...) { return R(); }
};

// Fills slot with the entry point of name, or with a no-op.
template <class F>
void TakeOrNoOp(const Resolver& r, F& slot, const char* name, Offer offer) {
  if (!r.Take(slot, name, offer)) slot = &NoOp<F>::Call;
}

// Fills slot with the entry point of name, or with the OpenGL 1.1 function; true when found.
template <class F>
bool TakeOr(const Resolver& r, F& slot, const char* name, Offer offer, F library) {
  if (r.Take(slot, name, offer)) return true;
  slot = library;
  return false;
}

// A later member of a group: the OpenGL 1.1 function when the group's first is missing or
// when it is missing itself.
template <class F>
void GroupMember(bool groupFound, const Resolver& r, F& slot, const char* name, Offer offer, F library) {
  if (!groupFound || !r.Take(slot, name, offer)) slot = library;
}

// glMultiTexCoord2fvARB without multitexture: the unit is ignored.
void ZT_GLAPI MultiTexCoord2fvOnUnitZero(GLenum, const GLfloat* v) { glTexCoord2fv(v); }
// glMultiTexCoord2fARB without multitexture: the unit is ignored.
void ZT_GLAPI MultiTexCoord2fOnUnitZero(GLenum, GLfloat s, GLfloat t) { glTexCoord2f(s, t); }

}  // namespace

// Fills a slot from the entry point of the same name, or a no-op.
#define ORVEX_TAKE_OR_NOOP(slotName, offer) TakeOrNoOp(r, t->slotName, #slotName, offer)
// Fills a group member of the same name (see GroupMember).
#define ORVEX_GROUP_MEMBER(found, slotName, offer, library) \
  GroupMember(found, r, t->slotName, #slotName, offer, library)

void FillVertexArrayProcs(ztVertexArrayProcsD* t) {
  if (t == nullptr) return;
  const Resolver r;
  const bool clientState = TakeOr(r, t->glEnableClientState, "glEnableClientState", kAnyDriver, &::glEnableClientState);
  ORVEX_GROUP_MEMBER(clientState, glDisableClientState, kAnyDriver, &::glDisableClientState);
  const bool pointers = TakeOr(r, t->glVertexPointer, "glVertexPointer", kAnyDriver, &::glVertexPointer);
  ORVEX_GROUP_MEMBER(pointers, glNormalPointer, kAnyDriver, &::glNormalPointer);
  ORVEX_GROUP_MEMBER(pointers, glColorPointer, kAnyDriver, &::glColorPointer);
  ORVEX_GROUP_MEMBER(pointers, glIndexPointer, kAnyDriver, &::glIndexPointer);
  ORVEX_GROUP_MEMBER(pointers, glTexCoordPointer, kAnyDriver, &::glTexCoordPointer);
  ORVEX_GROUP_MEMBER(pointers, glEdgeFlagPointer, kAnyDriver, &::glEdgeFlagPointer);
  ORVEX_GROUP_MEMBER(pointers, glGetPointerv, kAnyDriver, &::glGetPointerv);
  const bool elements = TakeOr(r, t->glArrayElement, "glArrayElement", kAnyDriver, &::glArrayElement);
  const bool drawing = TakeOr(r, t->glDrawArrays, "glDrawArrays", kAnyDriver, &::glDrawArrays);
  ORVEX_GROUP_MEMBER(drawing, glDrawElements, kAnyDriver, &::glDrawElements);
  ORVEX_GROUP_MEMBER(elements, glInterleavedArrays, kAnyDriver, &::glInterleavedArrays);
  ORVEX_TAKE_OR_NOOP(glColorTable, kImaging);
  ORVEX_TAKE_OR_NOOP(glColorTableParameterfv, kImaging);
  ORVEX_TAKE_OR_NOOP(glColorTableParameteriv, kImaging);
  TakeOr(r, t->glDepthMask, "glDepthMask", kAnyDriver, &::glDepthMask);
}

void FillExtensionProcs(ztExtensionProcsD* t) {
  if (t == nullptr) return;
  const Resolver r;
  if (!r.Take(t->glBlendEquation, "glBlendEquation", kImagingOrGL14) &&
      !r.Take(t->glBlendEquation, "glBlendEquationEXT", kExtBlendMinmax)) {
    t->glBlendEquation = &NoOp<decltype(t->glBlendEquation)>::Call;
  }
  if (!r.Take(t->glBlendColor, "glBlendColor", kImagingOrGL14) &&
      !r.Take(t->glBlendColor, "glBlendColorEXT", kExtBlendColor)) {
    t->glBlendColor = &NoOp<decltype(t->glBlendColor)>::Call;
  }
  ORVEX_TAKE_OR_NOOP(glPolygonOffsetEXT, kExtPolygonOffset);
  ORVEX_TAKE_OR_NOOP(glVertexPointerEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glNormalPointerEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glColorPointerEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glIndexPointerEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glTexCoordPointerEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glEdgeFlagPointerEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glGetPointervEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glArrayElementEXT, kExtVertexArray);
  ORVEX_TAKE_OR_NOOP(glDrawArraysEXT, kExtVertexArray);
  const bool textures = TakeOr(r, t->glGenTexturesEXT, "glGenTexturesEXT", kExtTextureObject, &::glGenTextures);
  ORVEX_GROUP_MEMBER(textures, glDeleteTexturesEXT, kExtTextureObject, &::glDeleteTextures);
  ORVEX_GROUP_MEMBER(textures, glBindTextureEXT, kExtTextureObject, &::glBindTexture);
  ORVEX_GROUP_MEMBER(textures, glPrioritizeTexturesEXT, kExtTextureObject, &::glPrioritizeTextures);
  ORVEX_GROUP_MEMBER(textures, glAreTexturesResidentEXT, kExtTextureObject, &::glAreTexturesResident);
  ORVEX_GROUP_MEMBER(textures, glIsTextureEXT, kExtTextureObject, &::glIsTexture);
  TakeOr(r, t->glTexSubImage2D, "glTexSubImage2D", kAnyDriver, &::glTexSubImage2D);
  ORVEX_TAKE_OR_NOOP(glTexImage3D, kGL12);
  ORVEX_TAKE_OR_NOOP(glTexSubImage3D, kGL12);
  ORVEX_TAKE_OR_NOOP(glCopyTexSubImage3D, kGL12);
  ORVEX_TAKE_OR_NOOP(glActiveTextureARB, kArbMultitexture);
  ORVEX_TAKE_OR_NOOP(glClientActiveTextureARB, kArbMultitexture);
  TakeOr(r, t->glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB", kArbMultitexture, &MultiTexCoord2fvOnUnitZero);
  TakeOr(r, t->glMultiTexCoord2fARB, "glMultiTexCoord2fARB", kArbMultitexture, &MultiTexCoord2fOnUnitZero);
  ORVEX_TAKE_OR_NOOP(glPointParameterfARB, kArbPointParameters);
  ORVEX_TAKE_OR_NOOP(glPointParameterfvARB, kArbPointParameters);
  ORVEX_TAKE_OR_NOOP(glConvolutionFilter2D, kImaging);
  ORVEX_TAKE_OR_NOOP(glVertexWeightfEXT, kExtVertexWeighting);
  ORVEX_TAKE_OR_NOOP(glVertexWeightfvEXT, kExtVertexWeighting);
  ORVEX_TAKE_OR_NOOP(glVertexWeightPointerEXT, kExtVertexWeighting);
  ORVEX_TAKE_OR_NOOP(glMapControlPointsNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glMapParameterivNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glMapParameterfvNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glGetMapControlPointsNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glGetMapParameterivNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glGetMapParameterfvNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glGetMapAttribParameterivNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glGetMapAttribParameterfvNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glEvalMapsNV, kNvEvaluators);
  ORVEX_TAKE_OR_NOOP(glCombinerParameterfvNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glCombinerParameterfNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glCombinerParameterivNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glCombinerParameteriNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glCombinerInputNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glCombinerOutputNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glFinalCombinerInputNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glGetCombinerInputParameterfvNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glGetCombinerInputParameterivNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glGetCombinerOutputParameterfvNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glGetCombinerOutputParameterivNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glGetFinalCombinerInputParameterfvNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glGetFinalCombinerInputParameterivNV, kNvRegisterCombiners);
  ORVEX_TAKE_OR_NOOP(glSecondaryColor3fv, kGL14);
  ORVEX_TAKE_OR_NOOP(glAreProgramsResidentNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glBindProgramNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glDeleteProgramsNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glExecuteProgramNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGenProgramsNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetProgramParameterdvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetProgramParameterfvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetProgramivNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetProgramStringNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetTrackMatrixivNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetVertexAttribdvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetVertexAttribfvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetVertexAttribivNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGetVertexAttribPointervNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glIsProgramNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glLoadProgramNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glProgramParameter4dNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glProgramParameter4dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glProgramParameter4fNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glProgramParameter4fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glProgramParameters4dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glProgramParameters4fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glRequestResidentProgramsNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glTrackMatrixNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribPointerNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib1dNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib1dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib1fNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib1fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib1sNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib1svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib2dNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib2dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib2fNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib2fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib2sNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib2svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib3dNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib3dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib3fNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib3fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib3sNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib3svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4dNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4fNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4sNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4ubNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttrib4ubvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs1dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs1fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs1svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs2dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs2fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs2svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs3dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs3fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs3svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs4dvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs4fvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs4svNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glVertexAttribs4ubvNV, kNvVertexProgram);
  ORVEX_TAKE_OR_NOOP(glGenBuffersARB, kArbVertexBufferObject);
  ORVEX_TAKE_OR_NOOP(glBindBufferARB, kArbVertexBufferObject);
  ORVEX_TAKE_OR_NOOP(glBufferDataARB, kArbVertexBufferObject);
  ORVEX_TAKE_OR_NOOP(glDeleteBuffersARB, kArbVertexBufferObject);
}

void FillSwapProcs(ztSwapProcsD* t) {
  if (t == nullptr) return;
  const Resolver r;
  ORVEX_TAKE_OR_NOOP(glAddSwapHintRectWIN, kWinSwapHint);
  ORVEX_TAKE_OR_NOOP(wglGetExtensionsStringARB, kAnyDriver);
}

#undef ORVEX_TAKE_OR_NOOP
#undef ORVEX_GROUP_MEMBER

void SetProcLookupForTesting(ProcLookup lookup) { g_testLookup = lookup; }

}  // namespace orvex
