#pragma once
// The script runtime library: reads the scenario script for the rest of the engine and keeps the
// layer table in order. It raises no errors: whatever is missing yields the caller's default.
//
// Sources, by theme, in ZmUtill/:
//   Script.cpp       construction, the script document, scene, page and object lookups
//   Accessors.cpp    the QV_Get_Inst_* family, QV_Str_To_Number, QV_Color
//   Layers.cpp       depth table, call base, layer lookups
//   Activity.cpp     activity queries and the skip target
//   Reset.cpp        render reset
//   Fonts.cpp        font constants
//   Variables.cpp    the variable table, statements and functions
//   Conditions.cpp   conditions and condition blocks
//   TextPrep.cpp     text.xml, substitution, colour markup
//   LineBreak.cpp    line breaking
//   TextQueries.cpp  line and cursor queries, box continuity
//   Jumps.cpp        jumps and scene numbers
//   SaveData.cpp     the save-data string
//   Tags.cpp         the inline tag language
//   ImageTags.cpp    the show and hide tags' images, characters
//   CallSets.cpp     call sets
//   Reserve.cpp      reserve timers and the images a scene start keeps
//   Voices.cpp       voice lines and the backlog
//   Pictures.cpp     picture attachment and frame animation
//   Sounds.cpp       music and effect sounds
//   Backgrounds.cpp  background pictures and wipe masks
//   Widgets.cpp      input boxes, output panels and countdowns

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "file/ZmInstNode.h"
#include "file/ZmLayer.h"
#include "file/ZmTextConfig.h"
#include "stage/display/Container.h"
#include "stage/text/TextLayout.h"

class ZmPlayer;
struct ZmBackSlot;
struct ZmTextState;
struct ZmSoundSlot;
struct ZmImageLayer;
namespace stage {
class Picture;
}

class ZmUtill {
public:
    using Text = std::optional<std::string>;  // nothing: the caller's marker of an absent value

    explicit ZmUtill(ZmPlayer* pParent);

    // Script document.
    void setXML(pugi::xml_document& pXML);
    pugi::xml_document& script() const { return *qvscript; }
    // The mask list, fetched from the player on first use (it exists only after load).
    std::vector<std::shared_ptr<stage::Picture>>& mask();

    // Accessors of a wrapped instruction. Several matching elements give their texts joined in
    // document order; an empty text (missing or "") gives the default as the caller passed it.
    Text QV_Get_Inst_Node_String(const ZmInstNode& pNode, const std::string& strAttr, Text strDefault) const;
    // Also the default for text that is not a number.
    double QV_Get_Inst_Node_Number(const ZmInstNode& pNode, const std::string& strAttr, double iDefault) const;
    bool QV_Get_Inst_Sub_Check(const ZmInstNode& pNode, const std::string& strSub) const;
    Text QV_Get_Inst_Sub_String(const ZmInstNode& pNode, const std::string& strSub, const std::string& strAttr,
                                Text strDefault) const;
    // Text that is not a number gives NaN.
    double QV_Get_Inst_Sub_Number(const ZmInstNode& pNode, const std::string& strSub, const std::string& strAttr,
                                  double iDefault) const;
    // "50%" (any last character) gives iDefault * 50 / 100.
    double QV_Get_Inst_Sub_Persent(const ZmInstNode& pNode, const std::string& strSub,
                                   const std::string& strAttr, double iDefault) const;
    // n counts from 1.
    bool QV_Get_Inst_SubA_Check(const ZmInstNode& pNode, const std::string& strSub, int n) const;
    Text QV_Get_Inst_SubA_String(const ZmInstNode& pNode, const std::string& strSub, int n,
                                 const std::string& strAttr, Text strDefault) const;
    double QV_Get_Inst_SubA_Number(const ZmInstNode& pNode, const std::string& strSub, int n,
                                   const std::string& strAttr, double iDefault) const;
    // n >= 1: the grandchildren under the n-th child; n == 0: under every child.
    Text QV_Get_Inst_SubS_String(const ZmInstNode& pNode, const std::string& strSub, int n,
                                 const std::string& strSubS, const std::string& strAttr, Text strDefault) const;
    double QV_Get_Inst_SubS_Number(const ZmInstNode& pNode, const std::string& strSub, int n,
                                   const std::string& strSubS, const std::string& strAttr, double iDefault) const;

    // Lookups in the current scene (an empty wrapper or false for what is not there).
    ZmInstNode QV_Get_Inst_Node(double iPage, double iIndex) const;
    bool QV_Check_Inst(double iPage, const std::string& strName) const;
    ZmInstNode QV_Get_Object_Node(const std::string& strName) const;

    // The default for "" and for text that is not a number.
    double QV_Str_To_Number(const std::string& str, double iDefault) const;
    // Exchanges the blue and red bytes; 0 for a colour that is not a whole number in 0..0xFFFFFFFF.
    uint32_t QV_Color(double iColor) const;

    // Layer table.
    int QV_Get_Layer_Depth(const std::string& strName);
    void QV_Reset_Layer_Depth();
    // The first depth at or above the call base that is empty or holds that object: the slot of an
    // unnamed image and of a call-set entry.
    int QV_Get_Layer_Max(const std::string& strObject);
    // One above the scene's layers, a folder counting its nested layers, plus one.
    int callBase() const;
    // Where a display object of that name stacks in MyView: its layer's depth, and for a call image
    // ("__Call__" + depth) its call depth, above every layer of the scene.
    int QV_Get_View_Depth(const std::string& strName);
    std::string QV_Get_Layer(const std::string& strName, const std::string& strAttr) const;
    std::shared_ptr<ZmLayer> QV_Get_Layer_From_ID(const std::string& strID) const;

    bool QV_Render_Active(const std::string& strNode) const;
    bool QV_Render_Active_Multi(const std::string& strNode) const;
    bool QV_Render_Active_ID(const std::string& strID) const;
    bool QV_Check_Now_Active() const;
    int64_t QV_Check_Page_Active() const;
    int64_t QV_Check_Page_Active_Check(int64_t iFirst, int64_t iEnd, bool bKnown) const;

    void QV_Render_Reset(bool bRemove, bool bLoad);

    // Font constants; the font name argument is not looked at.
    double QV_Font_Size(const std::string& strFont) const;
    bool QV_Font_Embeded(const std::string& strFont) const;  // every field draws with the embedded font
    std::string QV_Font_Name(const std::string& strFont) const;

    // Fills the player's variable table from the script's declarations.
    void QV_Init_Var();

    // Text preparation
    // Sources: ZmUtill/TextPrep.cpp (text.xml, substitution, colour markup), ZmUtill/LineBreak.cpp,
    // ZmUtill/TextQueries.cpp (line and cursor queries, box continuity).
    // Positions count code points.
    ZmTextConfig QV_Text_Config() const;
    // Every token replaced by the value; after a "$" token the particle that follows a value agrees
    // with the value's last syllable.
    std::string QV_Replace(const std::string& strText, const std::string& strToken,
                           const std::string& strValue) const;
    // The content text's substitution: every variable in table order, then "#p" as a line feed.
    // A "#" of a value never starts a tag: it stays a stand-in until QV_Literal_Text, which the
    // caller applies to what the tag assembly leaves (text and speaker).
    std::string QV_Replace_Var(const std::string& strText) const;
    static std::string QV_Literal_Text(const std::string& strText);
    // Typed text as a variable may hold it: never with the save-data separators.
    static std::string QV_Typed_Value(std::string strText);
    // Markup for the text fields: the text escaped, colour digits as font spans.
    std::string QV_Replace_Color(const std::vector<std::string>& pColor, const std::string& strText) const;
    // Lays the text out in at most iLines lines of iWidth pixels as MyTest measures them; fills
    // MyLineWidth and moves the tags past every break it inserts.
    std::string QV_Line(const std::string& strText, double iLines, double iWidth);
    void QV_Assemble_Pop(int64_t iPos);
    // Line feeds and carriage returns at positions 0 to iPos.
    int64_t QV_Get_Line(int64_t iPos, const std::string& strText) const;
    // Where the click cursor stands after the character at iPos, by MyText and the alignment.
    double QV_Get_CursorX(int64_t iPos, const std::string& strText) const;
    double QV_Get_CursorY(int64_t iPos, const std::string& strText) const;
    // 1 when the neighbouring content text uses the same box, else 0.
    int QV_Past_TextLine(const ZmTextState& pText) const;
    int QV_Next_TextLine(const ZmTextState& pText) const;

    // Jumps
    // Sources: ZmUtill/Jumps.cpp.
    void QV_Goto_Set(const std::string& strScene, double iPage);
    // 1-based position among the script's scenes; 0 for none.
    int64_t QV_Get_Scene_str2ID(const std::string& strName) const;

    ZmPlayer* m_pParent;
    pugi::xml_document* qvscript;
    std::vector<std::shared_ptr<ZmLayer>>& m_pLayer;  // the player's own table
    std::shared_ptr<stage::Container> m_pView;
    std::vector<std::shared_ptr<stage::Picture>>* m_pMask = nullptr;
    std::shared_ptr<stage::Container> m_pResource;
    int If_Depth = 0;
    std::vector<std::string> m_pLayer_Depth;
    std::string m_pLayer_Scene;

    // Text box
    // What the text box calls of the tag language and the voices (ZmUtill/Tags.cpp, ZmUtill/Voices.cpp).
    // Takes the tags out of a text and records them by position on the record.
    std::string QV_Assemble(const std::string& strText, ZmTextState& pText);
    // Runs the tags recorded at a position of the typed text, once per position.
    void QV_ActionTag(const std::string& strTags, int64_t iPos);
    void QV_Voice_Proc(bool iSub);
    void QV_Voice_Stop();
    // Gallery voice iID from the extra voice archive, at full volume; strID is not used.
    void QV_Voice_Extra(const std::string& strID, int iID);
    // The main loop's per-frame voice hook; voices need nothing per frame.
    void QV_Voice_Update();
    void QV_Log_Add(const std::string& strHead, const std::string& strText, int iEventLine);

    // Instruction executor
    // What the scene machine and the executor call of the variables, save data and jump actions:
    // ZmUtill/Variables.cpp, ZmUtill/Conditions.cpp and ZmUtill/Tags.cpp.
    // Every variable back to its initial value.
    void QV_Reset_Var();
    // The save-data string of the current place and variables (ZmUtill/SaveData.cpp).
    std::string QV_Get_Savedata();
    // Sets every variable the string names and the script declares, by its stored type and without
    // the tip search; every other record's first value goes into result under its key.
    void QV_Get_Loaddata(std::map<std::string, std::string>& result, const std::string& strData);
    // The records QV_Get_Loaddata would hand back, without touching a variable.
    static std::map<std::string, std::string> QV_Get_Saveplace(const std::string& strData);
    void QV_Func_Set(const std::string& strName);
    void QV_If_Set(const std::string& strName);
    void QV_ProcTag(const std::string& strTags);

    // Reserve timers
    // Sources: ZmUtill/Reserve.cpp. Their state is written into their own script nodes only.
    // Once per frame while a scene plays, after the scene machine and before the executor.
    void QV_Global_Reserve();
    // Page entry: an armed timer counts its end time from its last arming or firing.
    void QV_Reset_Page_Reserve();
    // Idle or stopped timers of that name become idle; armed ones go on.
    void QV_Set_Reserve(const std::string& strName);
    void QV_Unset_Reserve(const std::string& strName);
    // Marks the images that a page from iPage on fades out, so that the coming render reset keeps them.
    void QV_Render_Reserve(double iPage);

    // Call sets
    // Sources: ZmUtill/CallSets.cpp. A stop leaves music or a sound that something else has replaced
    // since the start alone.
    void QV_Call_Set(const std::string& strName);
    void QV_Call_Del(const std::string& strName);
    // The member at iIndex (from 0) of the first call set of that name; empty beyond the members.
    ZmInstNode QV_Get_Call_Node(const std::string& strName, int64_t iIndex) const;

    // Inline tags
    // Sources: ZmUtill/Tags.cpp (assembly, the runner, tag lists), ZmUtill/ImageTags.cpp (what the
    // tags start in images); call sets and reserve timers have sections of their own.
    // One tag without its "#".
    void QV_ActionTagOne(const std::string& strTag);
    // The same as QV_ProcTag; condition blocks and reserve timers call this one.
    void QV_ProcTag_NC(const std::string& strTags);
    void QV_Render_View(const std::string& strID);
    void QV_Render_Hide(const std::string& strID);
    void QV_Set_Character(const std::shared_ptr<stage::Node>& pImg, const std::string& strID, double iCloth,
                          double iFace);

    // Voices and backlog
    // Sources: ZmUtill/Voices.cpp.
    // The end of every voice clip: no voice is current, and an auto end waiting for it goes on a
    // second later.
    void QV_Voice_End();

    // Picture attachment and frame animation
    // Sources: ZmUtill/Pictures.cpp.
    // Builds the display object of an image layer and inserts it into MyView by depth.
    std::shared_ptr<stage::Node> QV_Attach_Img(ZmImageLayer& pImage, const std::string& strObject,
                                               const std::string& strID, int iDepth, double iAlpha, double iX,
                                               double iY);
    // Before the first child of MyView at this depth or above, else on top.
    void QV_Insert_By_Depth(const std::shared_ptr<stage::Node>& pImg, int iDepth);
    void QV_Set_Ani(ZmImageLayer& pImage, const std::string& strObject);
    void QV_Set_Button(ZmImageLayer& pImage, const std::string& strObject);
    // The part pasted onto the base at the offset, its rectangle cleared first; halved offsets with
    // low-resolution art.
    static void QV_Paste_Part(stage::Picture& pBase, const stage::Picture& pPart, double iX, double iY, bool bLow);
    // The show and hide tags' re-run (ZmUtill/ImageTags.cpp): the nearest image instruction of that
    // name, set up again and stored at its layer's depth.
    std::shared_ptr<ZmImageLayer> QV_Render_Again(const std::string& strID);
    // One of the game's character objects or its large form.
    static bool QV_Is_Character(const std::string& strID);

    // Variables, statements and conditions
    // Sources: ZmUtill/Variables.cpp (the table, statements, functions), ZmUtill/Conditions.cpp
    // (conditions and condition blocks). An index outside the table reads "" or NaN and sets nothing.
    size_t QV_Get_Var_Num() const;
    std::string QV_Get_Var_Name(int64_t iIndex) const;
    std::string QV_Get_Var_Type(int64_t iIndex) const;
    std::string QV_Get_Var_Data_String(int64_t iIndex) const;
    double QV_Get_Var_Data_Number(int64_t iIndex) const;
    // strData for type "string", the number as text for any other type.
    std::string QV_Get_Var_Data(int64_t iIndex) const;
    // The first exact match of the name with its "$"; -1 for none.
    int64_t QV_Get_Var_Name2ID(const std::string& strName) const;
    // bCheck runs the tip search; a clear-flag variable set to 1 counts its ending either way.
    void QV_Set_Var_Data_String(int64_t iIndex, const std::string& strText, bool bCheck = true);
    void QV_Set_Var_Data_Number(int64_t iIndex, double iNumber, bool bCheck = true);
    // The attribute of every function node of that name, joined end to end.
    std::string QV_Get_Func_Data(const std::string& strName, const std::string& strAttr) const;
    void QV_Cal_Var(const std::string& strStatement);
    bool QV_Global_If(const std::string& strCond);
    bool QV_Global_If_One(const std::string& strTerm);
    // True when the engine answers the block name itself, after doing so.
    bool QV_If_User(const std::string& strName);

    // Music and effect sounds
    // Sources: ZmUtill/Sounds.cpp. A script file name is read only when it is one plain file name;
    // any other gives a trace line and no sound.
    // The music of the object into MySound; the main loop pauses until its load event.
    void QV_Attach_BGM(ZmSoundSlot& pObj, const std::string& strObject);
    void QV_Attach_BGM_COMPLETE();
    // The end of a music's first play: its repeats, unless it is an ending theme.
    void QV_Attach_BGM_END();
    void QV_Attach_FX(ZmSoundSlot& pObj, const std::string& strObject);
    // strCh is "#ef1", "#ef2" or "#ef3"; an object without a file leaves that channel without a sound.
    void QV_Attach_FXCh(ZmSoundSlot& pObj, const std::string& strCh, const std::string& strObject);
    void QV_Attach_FXUI(ZmSoundSlot& pObj, const std::string& strObject);
    void QV_Set_FXUI();
    // How many times a channel started with this count plays: the count, at least once.
    static int QV_Get_Plays(const std::optional<double>& iCount);
    // The file an effect of this script file name is read as: "fx" + its row in three digits +
    // ".mp3", or the name itself when no row holds it.
    std::string QV_FX_Name(const std::string& strFile);
    // Rows of the rename table, from res/tables/fx.txt on first use.
    std::optional<std::vector<std::string>> m_pFXRename;

    // Background pictures and wipe masks
    // Sources: ZmUtill/Backgrounds.cpp.
    // The object's picture stretched to the screen in a new container at iAlpha, at child position 1
    // of the slot's root in place of the one there; an empty container when there is no picture.
    void QV_Attach_Background(ZmBackSlot& pObj, const std::string& strObject, double iAlpha);
    // Mask iEffect's red channel as alpha, drawn four times its size into the slot's MyMask, which
    // is left hidden; MyMask is left empty when that mask has no picture.
    void QV_Attach_Mask(ZmBackSlot& pObj, double iEffect);
    // End of background pictures and wipe masks.

    // Input, output and countdown widgets
    // Sources: ZmUtill/Widgets.cpp. The parts follow the background child of the record's display
    // object; they are made when it has only its background, else hidden and bound again.
    void QV_Set_Input_Pre(ZmImageLayer& pImage);
    void QV_Set_Output_Pre(ZmImageLayer& pImage);
    void QV_Set_Timer_Pre(ZmImageLayer& pImage);
    // Lay the parts out inside iW x iH from the object's attributes.
    void QV_Set_Input(ZmImageLayer& pImage, const std::string& strObject);
    void QV_Set_Output(ZmImageLayer& pImage, const std::string& strObject);
    void QV_Set_Timer(ZmImageLayer& pImage, const std::string& strObject);
    // A widget's text: "#p" as a line break, then every variable's value; shown as plain text.
    std::string QV_Widget_Text(const std::string& strText) const;
    // Output panels that are laid out show their variables' current values.
    void QV_Render_Output_Update();
    double QV_Font_Size_14(const std::string& strFont) const;
    double QV_Font_Space(const std::string& strFont) const;
    // End of the widgets.

private:
    pugi::xml_node currentScene() const;
    pugi::xml_node page(double iPage) const;  // by position in the current scene
    std::vector<pugi::xml_node> topLayers() const;

    struct WidgetLayout;
    WidgetLayout widgetLayout(ZmImageLayer& pImage) const;
    void QV_Widget_Title(const WidgetLayout& l, const ZmInstNode& object, double x, double width, double& d,
                         double emptyPlain, double emptyBacked) const;
    void QV_Output_Rows(ZmImageLayer& pImage, const std::string& strObject);
    std::string QV_Output_Values(const ZmImageLayer& pImage) const;

    // The cursor's place is asked every frame while the typewriter waits; its line rarely changes.
    mutable stage::LastTextWidth m_CursorLineWidth;
};
