// What the tags start in images, call sets and reserve timers. Each body comes with its own issue,
// which moves it out of this file into its own source.

#include "file/ZmUtill.h"

// The images' issue fills this; until then an image without a record stays unshown.
void ZmUtill::QV_Render_View(const std::string&) {}

// The images' issue fills this.
void ZmUtill::QV_Render_Hide(const std::string&) {}

// The images' issue fills this; until then a face frame changes nothing.
void ZmUtill::QV_Set_Character(const std::shared_ptr<stage::Node>&, const std::string&, double, double) {}

// The call sets' issue fills this.
void ZmUtill::QV_Call_Del(const std::string&) {}

// The reserve timers' issue fills this.
void ZmUtill::QV_Set_Reserve(const std::string&) {}

// The reserve timers' issue fills this.
void ZmUtill::QV_Unset_Reserve(const std::string&) {}
