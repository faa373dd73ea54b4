// node_depth.h - the depth rule that every walk over the node hierarchy shares: drawing,
// counting, the hierarchy operations, recursive removal and the link rules' cycle test all
// stop descending into object nodes nested deeper than kMaxNodeDepth. Only a cycle of links
// (or a host that rewires lists itself) reaches that depth; the bound keeps such a walk from
// running without end or overflowing the stack.
#pragma once

namespace orvex {

// Object nodes visited one inside the other at most by one walk; deeper nesting is skipped.
inline constexpr int kMaxNodeDepth = 1024;

// One level of a walk: entering counts the level on the walk's depth counter, leaving takes
// it off again. A level past kMaxNodeDepth is not entered, and the walk skips that subtree.
// The counter belongs to the walk, so walks that re-enter themselves (through a particle
// system's attached objects, for instance) share one bound.
class NodeDepthLevel {
 public:
  explicit NodeDepthLevel(int& depth) : depth_(depth), entered_(depth < kMaxNodeDepth) {
    if (entered_) ++depth_;
  }
  ~NodeDepthLevel() {
    if (entered_) --depth_;
  }
  NodeDepthLevel(const NodeDepthLevel&) = delete;
  NodeDepthLevel& operator=(const NodeDepthLevel&) = delete;

  // False when the walk is already at the bound and must skip this subtree.
  bool Entered() const { return entered_; }

 private:
  int& depth_;
  bool entered_;
};

}  // namespace orvex
