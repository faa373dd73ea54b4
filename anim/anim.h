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

// What the database does first when it goes away as a whole: frees every time line of its
// animation records once (however many records list it), clears the animation field of every
// node of the database, deletes the animation records and empties their list. Its time is
// linear in the records and time lines, where removing the records one by one would check
// every record against every other. Does nothing for null.
void DestroyAnimations(ztDataBaseD* db);

}  // namespace orvex
