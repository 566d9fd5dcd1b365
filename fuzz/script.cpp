// The script document: every instruction of every page through the accessors, the object lookups,
// the variable table and the layer table of every scene.
#include <pugixml.hpp>

#include "FuzzSupport.h"
#include "file/ZmUtill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZmPlayer& player = fuzzing::player();
    ZmUtill& utill = *player.m_pUtill;
    // A document that does not parse ends the run here, before setXML hands it to the accessors.
    if (!player.qvscript.load_buffer(data, size)) return 0;
    utill.setXML(player.qvscript);
    utill.QV_Init_Var();
    for (const pugi::xml_node scene : player.qvscript.child("qvscript").child("scene").children("node")) {
        // The layer and instruction calls below take no scene argument, so the current scene has
        // to be set before them.
        player.setScene(scene.attribute("name").value());
        utill.QV_Reset_Layer_Depth();
        for (const pugi::xml_node layer : scene.child("layer").children("layer")) {
            utill.QV_Get_Layer_Depth(layer.attribute("name").value());
            utill.QV_Get_Layer_Max(layer.attribute("object").value());
        }
        // Counts pages by position and ignores their id attribute, since the accessors are given
        // an index.
        int page = 0;
        for (const pugi::xml_node p : scene.child("inst").children("page")) {
            // The first empty node ends the page, and the bound of 64 keeps a very long page from
            // taking up the whole run.
            for (int i = 0; i < 64; ++i) {
                const ZmInstNode inst = utill.QV_Get_Inst_Node(page, i);
                if (inst.empty()) break;
                utill.QV_Get_Inst_Node_Number(inst, "x", 0);
                utill.QV_Get_Inst_Node_String(inst, "name", std::nullopt);
                utill.QV_Get_Inst_Sub_Persent(inst, "fadein", "width", 1280);
                utill.QV_Get_Inst_SubA_Number(inst, "case", 2, "time", 0);
                utill.QV_Get_Inst_SubS_String(inst, "case", 0, "goto", "scene", std::nullopt);
                utill.QV_Color(utill.QV_Get_Inst_Node_Number(inst, "color", 0));
                utill.QV_Get_Object_Node(utill.QV_Get_Inst_Node_String(inst, "object", std::nullopt).value_or(""));
            }
            // On the last page the second argument is one past the end: a scene of two pages gives
            // (0, 1) and then (1, 2).
            utill.QV_Check_Page_Active_Check(page, page + 1, true);
            ++page;
        }
        utill.QV_Get_Scene_str2ID(scene.attribute("name").value());
    }
    return 0;
}
