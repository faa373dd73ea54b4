// viewport.cpp - the ordered viewport list of an engine instance: adding, removing and
// moving viewports, their order values and the stable sort by them, visibility, the
// pixel/percent rectangles and the point tests that find the viewport under a point.
// The operations that make a viewport current (and so call glViewport) live apart.
#include "view/view.h"

#include "core/list.h"

#include <climits>
#include <cmath>
#include <cstdarg>

namespace {

constexpr float kPercentFactor = 0.01f;  // percent to fraction, in single precision as published
constexpr double kPercentScale = 100.0;  // fraction to percent

// counter + 1, held at INT_MAX rather than overflowing.
int Incremented(int counter) { return counter < INT_MAX ? counter + 1 : counter; }

// Truncates towards zero, clamping to the int range; NaN gives 0.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Pixels from a percentage of a main size.
int PixelsOf(int mainSize, float percent) {
  return TruncToInt(static_cast<double>(mainSize) * percent * static_cast<double>(kPercentFactor));
}

// A percentage of a main size; the old percentage stays when the main size is zero.
float PercentOf(int pixels, int mainSize, float old) {
  if (mainSize == 0) return old;
  return static_cast<float>(static_cast<double>(pixels) / mainSize * kPercentScale);
}

// True when vp is in the list (the list module's membership test).
bool Holds(const ztViewPortListD* list, const ztViewPortD* vp) {
  return orvex::ListHolds(list, vp, &ztViewPortD::next, &ztViewPortD::previous);
}

// Links vp (in no list) after a member of the list.
void LinkAfter(ztViewPortListD* list, ztViewPortD* vp, ztViewPortD* after) {
  ztViewPortD* oldNext = after->next;
  vp->previous = after;
  vp->next = oldNext;
  after->next = vp;
  if (oldNext != nullptr) oldNext->previous = vp;
  if (list->last == after) list->last = vp;
  list->count += 1;
}

// True when the neighbours a, b stand against the sort mode (equal orders never do).
bool OutOfOrder(const ztViewPortD* a, const ztViewPortD* b, int mode) {
  if (mode == ZT_VP_SORT_ASCENDING) return b->order < a->order;
  if (mode == ZT_VP_SORT_DESCENDING) return b->order > a->order;
  return false;
}

// The first member a of the list whose next stands against the mode, or null.
ztViewPortD* FirstOutOfOrder(const ztViewPortListD* list, int mode) {
  ztViewPortD* a = list->first;
  for (int i = 0; a != nullptr && a->next != nullptr && i + 1 < list->count; ++i, a = a->next) {
    if (OutOfOrder(a, a->next, mode)) return a;
  }
  return nullptr;
}

// The point lies in the pixel rectangle, both edges included (no overflow at the far edge).
bool Contains(const ztViewPortD* vp, int x, int y) {
  long long right = static_cast<long long>(vp->x) + vp->width;
  long long top = static_cast<long long>(vp->y) + vp->height;
  return x >= vp->x && x <= right && y >= vp->y && y <= top;
}

// Walks the list for the topmost viewport that the predicate accepts (null accepts all) and
// that contains the point: the largest order wins, the later one among equals.
ztViewPortD* Topmost(ztViewPortListD* list, int x, int y, ztViewPortPredicateD predicate) {
  ztViewPortD* choice = nullptr;
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != nullptr && i < list->count; ++i, vp = vp->next) {
    if (predicate != nullptr && predicate(vp) == 0) continue;
    if (!Contains(vp, x, y)) continue;
    if (choice == nullptr || vp->order >= choice->order) choice = vp;
  }
  return choice;
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Stores the main window size that the percent rectangles refer to.
ZT_API void ztSetWindowsMainCoord(ztViewPortListD* list, int width, int height) {
  if (list == nullptr) return;
  list->mainWidth = width;
  list->mainHeight = height;
}

// Appends a viewport with the next order value and derives its rectangle by mode.
ZT_API void ztVPAdd(ztViewPortListD* list, ztViewPortD* vp, int mode) {
  // A viewport the list holds already keeps its place and its order.
  if (orvex::ListAppend(list, vp, &ztViewPortD::next, &ztViewPortD::previous) != ZT_OK) return;
  vp->owningList = list;
  vp->order = static_cast<float>(list->orderCounter);
  list->orderCounter = Incremented(list->orderCounter);
  ztVPUpDate(vp, mode);
}

// Takes a viewport out of the list; the last one out clears the current viewport too.
ZT_API int ztVPSub(ztViewPortListD* list, ztViewPortD* vp) {
  if (list == nullptr || vp == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (list->count < 1) return ZT_OK;
  int result = orvex::ListRemove(list, vp, &ztViewPortD::next, &ztViewPortD::previous);
  if (result != ZT_OK) return result;
  // A removed viewport is no longer anyone's current one: the host may delete it next.
  if (list->count == 0 || list->current == vp) list->current = nullptr;
  return ZT_OK;
}

// Derives pixels from percent (mode 1) or percent from pixels (mode 2) by the owning list.
ZT_API void ztVPUpDate(ztViewPortD* vp, int mode) {
  if (vp == nullptr || vp->owningList == nullptr || mode == 0) return;
  const int w = vp->owningList->mainWidth;
  const int h = vp->owningList->mainHeight;
  if (mode == ZT_VP_PIXELS_FROM_PERCENT) {
    vp->x = PixelsOf(w, vp->xPercent);
    vp->y = PixelsOf(h, vp->yPercent);
    vp->width = PixelsOf(w, vp->widthPercent);
    vp->height = PixelsOf(h, vp->heightPercent);
  } else if (mode == ZT_VP_PERCENT_FROM_PIXELS) {
    vp->xPercent = PercentOf(vp->x, w, vp->xPercent);
    vp->yPercent = PercentOf(vp->y, h, vp->yPercent);
    vp->widthPercent = PercentOf(vp->width, w, vp->widthPercent);
    vp->heightPercent = PercentOf(vp->height, h, vp->heightPercent);
  }
}

// ztVPUpDate on every viewport, first to last.
ZT_API void ztVPUpDateAll(ztViewPortListD* list, int mode) {
  if (list == nullptr || mode == 0) return;
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != nullptr && i < list->count; ++i, vp = vp->next) ztVPUpDate(vp, mode);
}

// Inserts a viewport after a member of the list; order and owning list are kept.
ZT_API int ztVPInsertAfter(ztViewPortListD* list, ztViewPortD* vp, ztViewPortD* after) {
  if (list == nullptr || vp == nullptr || after == nullptr || vp == after) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  // Inserting after a stranger or inserting a member twice would corrupt the links.
  if (!Holds(list, after) || Holds(list, vp)) return ztReturnError(ZT_ERR_INVALID_ARG);
  LinkAfter(list, vp, after);
  return ZT_OK;
}

// Moves a member of the list after another member.
ZT_API int ztVPMoveAfter(ztViewPortListD* list, ztViewPortD* vp, ztViewPortD* after) {
  if (list == nullptr || vp == nullptr || after == nullptr || vp == after) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  // Checked before the removal, so that a failed insertion cannot lose the viewport.
  if (!Holds(list, vp) || !Holds(list, after)) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztVPSub(list, vp);
  return ztVPInsertAfter(list, vp, after);
}

// Stable sort: repeatedly moves the first out-of-order viewport after its neighbour.
ZT_API void ztVPSort(ztViewPortListD* list, int mode) {
  if (list == nullptr || list->count < 2 || mode == ZT_VP_SORT_NONE) return;
  // Each move undoes one inversion, so a sound list needs at most n(n-1)/2 of them; the
  // bound only matters for a list whose links a host has damaged.
  const long long n = list->count;
  for (long long moves = 0; moves < n * (n - 1) / 2; ++moves) {
    ztViewPortD* a = FirstOutOfOrder(list, mode);
    if (a == nullptr) return;
    ztViewPortD* b = a->next;
    orvex::ListRemove(list, a, &ztViewPortD::next, &ztViewPortD::previous);
    LinkAfter(list, a, b);
  }
}

// Raises every order value and the counter by one.
ZT_API void ztVPRightShift(ztViewPortListD* list) {
  if (list == nullptr) return;
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != nullptr && i < list->count; ++i, vp = vp->next) vp->order += 1.0f;
  list->orderCounter = Incremented(list->orderCounter);
}

// Gives the viewport the next order value of its list.
ZT_API void ztVPSetTopMost(ztViewPortD* vp) {
  if (vp == nullptr || vp->owningList == nullptr) return;
  vp->order = static_cast<float>(vp->owningList->orderCounter);
  vp->owningList->orderCounter = Incremented(vp->owningList->orderCounter);
}

// Shifts the others up and gives the viewport order 0.
ZT_API void ztVPSetBottomMost(ztViewPortD* vp) {
  if (vp == nullptr) return;
  ztVPRightShift(vp->owningList);
  vp->order = 0.0f;
}

// Sets the order value.
ZT_API void ztVPSetOrder(ztViewPortD* vp, int order) {
  if (vp == nullptr) return;
  vp->order = static_cast<float>(order);
}

// Sets the order value and keeps the list's counter above it.
ZT_API void ztVPSetOrderZCounter(ztViewPortD* vp, int order) {
  if (vp == nullptr) return;
  vp->order = static_cast<float>(order);
  ztViewPortListD* list = vp->owningList;
  if (list != nullptr && list->orderCounter <= order) list->orderCounter = Incremented(order);
}

// Every order value and the counter back to 0.
ZT_API void ztVPResetAllOrder(ztViewPortListD* list) {
  if (list == nullptr) return;
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != nullptr && i < list->count; ++i, vp = vp->next) vp->order = 0.0f;
  list->orderCounter = 0;
}

// The current viewport.
ZT_API ztViewPortD* ztVPGetCurrent(ztViewPortListD* list) { return list == nullptr ? nullptr : list->current; }

// Hides every viewport of the list.
ZT_API void ztVPSetAllInvisible(ztViewPortListD* list) {
  if (list == nullptr) return;
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != nullptr && i < list->count; ++i, vp = vp->next) vp->visible = 0;
}

// Hides every viewport, then shows those listed up to the terminating null.
ZT_API void ztVPSetAllInvisibleExcept(ztViewPortListD* list, ...) {
  if (list == nullptr) return;
  ztVPSetAllInvisible(list);
  va_list args;
  va_start(args, list);
  for (ztViewPortD* vp = va_arg(args, ztViewPortD*); vp != nullptr; vp = va_arg(args, ztViewPortD*)) {
    vp->visible = 1;
  }
  va_end(args);
}

// Hides every viewport but one.
ZT_API void ztVPSetVisibleAlone(ztViewPortListD* list, ztViewPortD* vp) {
  if (list == nullptr || vp == nullptr) return;
  ztVPSetAllInvisible(list);
  vp->visible = 1;
}

// 1 when the point lies in the viewport's pixel rectangle.
ZT_API int ztVPPointIn(ztViewPortD* vp, int x, int y) { return vp != nullptr && Contains(vp, x, y) ? 1 : 0; }

// The topmost viewport under the point.
ZT_API ztViewPortD* ztVPSelect(ztViewPortListD* list, int x, int y) {
  if (list == nullptr) return nullptr;
  return Topmost(list, x, y, nullptr);
}

// The topmost viewport under the point that the predicate accepts.
ZT_API ztViewPortD* ztVPSelectMatch(ztViewPortListD* list, int x, int y, ztViewPortPredicateD predicate) {
  if (list == nullptr || predicate == nullptr) return nullptr;
  return Topmost(list, x, y, predicate);
}

// The first viewport in list order under the point that the predicate accepts.
ZT_API ztViewPortD* ztVPSelectCustom(ztViewPortListD* list, int x, int y, ztViewPortPredicateD predicate) {
  if (list == nullptr || predicate == nullptr) return nullptr;
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != nullptr && i < list->count; ++i, vp = vp->next) {
    if (predicate(vp) != 0 && Contains(vp, x, y)) return vp;
  }
  return nullptr;
}
