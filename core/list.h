// list.h - the one intrusive list discipline shared by every list head of the library.
//
// A head has count, first and last (further words may follow); each element has a next and a
// previous pointer at fields of its own type. Append puts the element at the end; remove
// unlinks it, resetting the head when it was the only element.
#pragma once

#include "core/core.h"

namespace orvex {

// Appends elem to the list whose head is h; next/prev name the element's link fields.
template <class Head, class T>
int ListAppend(Head* h, T* elem, T* T::*next, T* T::*prev) {
  if (h == nullptr || elem == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  elem->*next = nullptr;
  elem->*prev = h->last;
  if (h->last != nullptr) h->last->*next = elem;
  h->last = elem;
  if (h->first == nullptr) h->first = elem;
  h->count += 1;
  return ZT_OK;
}

// Removes elem from the list; -100 for a null head or element or an empty list.
template <class Head, class T>
int ListRemove(Head* h, T* elem, T* T::*next, T* T::*prev) {
  if (h == nullptr || elem == nullptr || h->count < 1) return ztReturnError(ZT_ERR_INVALID_ARG);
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
