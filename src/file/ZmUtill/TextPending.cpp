// Entry points the text box calls whose bodies come with the tag language's and the voices' issues.
// Until then a text keeps its tags as written and plays no voice.

#include "file/ZmPlayer.h"
#include "file/ZmTextState.h"
#include "file/ZmUtill.h"
#include "stage/text/Utf8.h"

std::string ZmUtill::QV_Assemble(const std::string& strText, ZmTextState& pText) {
    pText.iEventLine = 1;
    const size_t length = stage::toCodePoints(strText).size();
    pText.actionTag.assign(length + 1, "");
    pText.colorTag.assign(length + 1, "");
    return strText;
}

void ZmUtill::QV_ActionTag(const std::string&, int64_t) {}
void ZmUtill::QV_Voice_Proc(bool) {}
void ZmUtill::QV_Voice_Stop() {}
void ZmUtill::QV_Log_Add(const std::string&, const std::string&, int) {}
