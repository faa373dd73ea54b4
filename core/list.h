// list.h - the one intrusive list discipline shared by every list head of the library.
//
// A head has count, first and last (further words may follow); each element has a next and a
// previous pointer at fields of its own type. Append puts the element at the end; remove
// unlinks it, resetting the head when it was the only element.
//
// Membership rule: an element that is already in a list is not appended to it again (that
// would close the list into a cycle and count it twice), and one that is not in it is not
// removed from it (that would rewire another list, or empty this one). Both refusals are -100.
// The test walks at most count elements from first, so a damaged list cannot make it loop;
// a free element (no neighbours and not first) needs no walk at all, so appending a fresh
// element costs O(1), and removing one costs O(its position). An element's stale links from
// an earlier life are only trusted as far as this list confirms them.
#pragma once

#include "core/core.h"

namespace orvex {

// True when elem is one of the list's elements (walks at most h->count elements).
template <class Head, class T>
bool ListContains(const Head* h, const T* elem, T* T::*next) {
  const T* p = h->first;
  for (int i = 0; p != nullptr && i < h->count; ++i, p = p->*next) {
    if (p == elem) return true;
  }
  return false;
}

// ListContains with the shortcuts a sound list allows: its last element is in it, and an
// element with no neighbours is in it only as its first.
template <class Head, class T>
bool ListHolds(const Head* h, const T* elem, T* T::*next, T* T::*prev) {
  if (h->count < 1) return false;
  if (h->first == elem || h->last == elem) return true;
  if (elem->*next == nullptr && elem->*prev == nullptr) return false;
  return ListContains(h, elem, next);
}

// Calls visit(element) for each element from first to last, at most count of them; the next
// element is read before the visit, so the visit may unlink or delete the one it is given.
template <class Head, class T, class Visit>
void ListForEach(const Head& h, T* T::*next, Visit visit) {
  T* p = h.first;
  for (int i = 0; p != nullptr && i < h.count; ++i) {
    T* following = p->*next;
    visit(p);
    p = following;
  }
}

// ListForEach with visit(element, following): following is how many elements the count still
// allows after this one, for a visit that looks ahead along the live links (never further).
template <class Head, class T, class Visit>
void ListForEachWithFollowing(const Head& h, T* T::*next, Visit visit) {
  T* p = h.first;
  for (int i = 0; p != nullptr && i < h.count; ++i) {
    T* following = p->*next;
    visit(p, h.count - i - 1);
    p = following;
  }
}

// Appends elem to the list whose head is h; next/prev name the element's link fields.
// -100 for a null head or element, or an element the list already holds.
template <class Head, class T>
int ListAppend(Head* h, T* elem, T* T::*next, T* T::*prev) {
  if (h == nullptr || elem == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (ListHolds(h, elem, next, prev)) return ztReturnError(ZT_ERR_INVALID_ARG);
  elem->*next = nullptr;
  elem->*prev = h->last;
  if (h->last != nullptr) h->last->*next = elem;
  h->last = elem;
  if (h->first == nullptr) h->first = elem;
  h->count += 1;
  return ZT_OK;
}

// Removes elem from the list; -100 for a null head or element, an empty list, or an element
// the list does not hold.
template <class Head, class T>
int ListRemove(Head* h, T* elem, T* T::*next, T* T::*prev) {
  if (h == nullptr || elem == nullptr || h->count < 1) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (!ListHolds(h, elem, next, prev)) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (h->count == 1) {
    h->count = 0;
    h->first = nullptr;
    h->last = nullptr;
  } else {
    T* n = elem->*next;
    T* p = elem->*prev;
    if (p != nullptr) p->*next = n;
    if (n != nullptr) n->*prev = p;
    if (h->first == elem) h->first = n;
    if (h->last == elem) h->last = p;
    h->count -= 1;
  }
  elem->*next = nullptr;
  elem->*prev = nullptr;
  return ZT_OK;
}

}  // namespace orvex
