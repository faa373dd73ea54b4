// anim.h - internal interface of the animation records: destroying an animation record's
// time lines, shared by its destructor and the database's removal of the record.
#pragma once

#include "core/core.h"

namespace orvex {

// Deletes every time line of the record (each releasing its shared key-frame list) and
// leaves the record's time-line list empty. A time line that another animation record of the
// database still lists is only unlinked (its links cleared, so that the other record's walk
// stops there instead of running into this record's freed time lines); it goes with the last
// record that lists it. A null database checks no other record. Does nothing for null.
void DestroyTimeLines(ztDataBaseD* db, ztAnimationD* animation);

// What the database does before it deletes an animation record: the record's time lines are
// destroyed as above, and every world, object, model, light, camera and viewport of the
// database whose animation field holds the record gets null there, so that no later tick
// reaches the freed record. Does nothing for a null database or record.
void ReleaseAnimation(ztDataBaseD* db, ztAnimationD* animation);

}  // namespace orvex
