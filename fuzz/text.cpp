// Text preparation: substitution of variables, tag assembly, colour markup and the field's own
// reading of that markup, and typed text as a variable holds it.
#include "FuzzSupport.h"
#include "file/ZmTextState.h"
#include "file/ZmUtill.h"
#include "stage/text/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZmPlayer& player = fuzzing::player();
    ZmUtill& utill = *player.m_pUtill;
    if (player.m_pVar.empty()) {
        player.m_pVar.push_back({"$name", "string", "하늘", "하늘", 0});
        player.m_pVar.push_back({"$n", "number", "3", "3", 3});
    }
    const std::string input = fuzzing::text(data, size);
    player.m_pVar[0].strData = ZmUtill::QV_Typed_Value(input.substr(0, input.size() / 2));
    const std::string replaced = utill.QV_Replace_Var(input);
    ZmTextState record;
    const std::string assembled = utill.QV_Assemble(replaced, record);
    const std::string shown = ZmUtill::QV_Literal_Text(assembled);
    stage::parseHtml(utill.QV_Replace_Color({"1", "", "0", "2"}, shown));
    stage::parseHtml(input);
    return 0;
}
