// anim.h - internal interface of the animation records: destroying an animation record's
// time lines, shared by its destructor and the database's recursive removal.
#pragma once

#include "core/core.h"

namespace orvex {

// Deletes every time line of the record (each releasing its shared key-frame list) and
// leaves the record's time-line list empty. Does nothing for null.
void DestroyTimeLines(ztAnimationD* animation);

}  // namespace orvex
