// The save-data string as a slot or the last-play record gives it back to a load.
#include <map>
#include <pugixml.hpp>

#include "FuzzSupport.h"
#include "file/ZmUtill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZmPlayer& player = fuzzing::player();
    ZmUtill& utill = *player.m_pUtill;
    // A function-local static is initialised once, so the script is parsed and its variables
    // declared on the first input only. The document lives in the shared player, so the later
    // inputs still find it.
    static const bool declared = [&] {
        const char* script =
            "<qvscript><scene><node name=\"01\"><inst><page id=\"0\"/></inst></node></scene><global><var>"
            "<node name=\"$a\" type=\"number\" data=\"2\"/><node name=\"$s\" type=\"string\" data=\"x\"/>"
            "</var></global></qvscript>";
        player.qvscript.load_string(script);
        utill.setXML(player.qvscript);
        utill.QV_Init_Var();
        return true;
    }();
    (void)declared;
    std::map<std::string, std::string> result;
    utill.QV_Get_Loaddata(result, fuzzing::text(data, size));
    // Comes after the load so that the string is built from the state the input left behind.
    utill.QV_Get_Savedata();
    return 0;
}
