// Entry points the scene machine and the executor call whose bodies come with their own issues.
// Each issue moves its entry out of this file into its own source.

#include "MyParticle.h"
#include "file/SaveFile/NumberList.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"

// The reserve timers' issue fills this.
void ZmUtill::QV_Render_Reserve(double) {}

// The reserve timers' issue fills this.
void ZmUtill::QV_Reset_Page_Reserve() {}

// The save data's issue fills this; until then the string holds the scene and the page only.
std::string ZmUtill::QV_Get_Savedata() {
    return "scene_11e8_" + m_pParent->m_strScene + "#11e8#page_11e8_" + savefile::numberText(m_pParent->m_iPage);
}

// The call sets' issue fills this.
void ZmUtill::QV_Call_Set(const std::string&) {}

// The notices' issue fills this.
void ZmUI::setNotice(const std::string&) {}

// The particle layer's issue fills this.
void MyParticle::setParticleType(int iType) { m_iType = iType; }
