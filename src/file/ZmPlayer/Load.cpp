// Start-up: the script from the package, the side files beside the application, the scene cursor,
// the masks, the font and text formats, the progress store and the script variables.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file/SaveFile.h"
#include "file/UnlockTables.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "file/ZmUtill.h"
#include "stage/sys/Files.h"
#include "stage/text/TextLayout.h"

namespace {

constexpr std::string_view kFallbackFont = "나눔고딕";

// UTF-8 text with an optional byte-order mark. Text that is not well-formed XML gives an empty
// document and one trace line: a broken side file must not stop the player.
void parseXml(ZmPlayer& player, pugi::xml_document& doc, const std::vector<uint8_t>& bytes, const std::string& what) {
    size_t skip = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) skip = 3;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data() + skip, bytes.size() - skip, pugi::parse_default, pugi::encoding_utf8);
    if (result) return;
    doc.reset();
    player.report(what + " is not well-formed XML (" + result.description() + " at byte " +
                 std::to_string(result.offset + static_cast<ptrdiff_t>(skip)) + "); taken as empty");
}

// A side file beside the application; a missing one leaves the document empty.
void readSideFile(ZmPlayer& player, pugi::xml_document& doc, const std::string& name) {
    doc.reset();
    const std::filesystem::path file = player.m_pFolders.application / name;
    if (auto bytes = stage::files::readWhole(file)) parseXml(player, doc, *bytes, file.string());
}

// Slots 1 to 19 the PNG masks, 21 to 39 the same names as JPEG.
std::vector<std::pair<size_t, std::filesystem::path>> maskLoads(const std::string& folder) {
    std::vector<std::pair<size_t, std::filesystem::path>> loads;
    const std::pair<size_t, std::string> sets[] = {{0, ".png"}, {20, ".jpg"}};
    for (const auto& [base, extension] : sets) {
        for (int i = 1; i <= 17; ++i) {
            const std::string number = (i < 10 ? "00" : "0") + std::to_string(i);
            loads.emplace_back(base + i, folder + "B" + number + extension);
        }
        loads.emplace_back(base + 18, folder + "W001" + extension);
        loads.emplace_back(base + 19, folder + "W002" + extension);
    }
    return loads;
}

stage::TextFormat textFormat(const ZmPlayer& player, double size) {
    stage::TextFormat format = player.m_pText->MyTest->defaultFormat();
    format.font = player.m_strFont;
    format.bold = true;
    format.letterSpacing = 1;
    format.size = size;
    return format;
}

}  // namespace

void ZmPlayer::load(std::shared_ptr<ZmFile> pack) {
    pack->m_pParent = this;
    m_pQvn = std::move(pack);

    m_iBody_Speed = 1;
    m_iBody_Event = 0;
    m_iFX = 0;
    m_iLOW = 0;
    m_iVolumeB = 0.5;
    m_iVolumeF = 1;
    m_iVolumeGH = 1;
    m_iVolumeYU = 1;
    m_iVolumeEX1 = 1;

    qvscript.reset();
    std::vector<uint8_t> script;
    if (m_pQvn->getStream(script, "script.xml")) parseXml(*this, qvscript, script, "script.xml of the package");
    readSideFile(*this, dbscript, "debug.xml");
    // A debug start also asks for the developer's trace lines.
    const pugi::xml_node first = dbscript.child("dbscript").child("first");
    if (std::string_view(first.attribute("type").value()) == "debug") m_bTrace = true;
    readSideFile(*this, txscript, "text.xml");

    const double size =
        m_pUtill->QV_Str_To_Number(txscript.first_child().child("text").attribute("size").value(), 18);
    m_iNormalFontsize = size;
    m_iDefaultFontsize = size;

    m_strScene = "";
    m_strSceneNext = "intro";
    m_iPage = 0;
    m_iInst = 0;
    m_bMulti = true;
    m_bSceneInit = true;
    m_bScenePlay = false;
    m_iState = 1;

    // Slots 1 to 39; slot 20 is never loaded.
    m_pMask.assign(40, nullptr);
    m_pMaskLoader.start(m_pMask, maskLoads(m_pMaskPath));

    m_pUtill->setXML(qvscript);
    m_pVar.clear();

    const auto& fonts = stage::embeddedFonts();
    const std::string fallback(kFallbackFont);
    m_strFont = m_pUtill->QV_Font_Embeded(fallback) && !fonts.empty() ? fonts.front() : fallback;

    if (m_pUI->m_pMenu) {
        for (int i = 0; i <= 6; ++i) {
            const std::string path = "MyPre.MyLog.MyText" + std::to_string(i);
            if (auto* row = dynamic_cast<stage::TextField*>(m_pUI->m_pMenu->find(path))) {
                row->setDefaultFormat(textFormat(*this, 18));
            }
        }
    }
    setFontSize(m_iDefaultFontsize);
    const double choiceSize = m_pUtill->QV_Font_Size(m_strFont);
    stage::TextFormat head = textFormat(*this, choiceSize + 12);
    head.align = stage::TextAlign::Center;
    m_pSelect->MyHead->setDefaultFormat(head);
    stage::TextFormat option = textFormat(*this, choiceSize + 6);
    option.align = stage::TextAlign::Center;
    for (int i = 1; i <= ZmSelectState::kCases; ++i) m_pSelect->MySelect[i]->setDefaultFormat(option);

    // The game's unlock tables beside the application, else the built-in rows.
    m_pSav = std::make_shared<SaveFile>(m_pSavPath, this,
                                        UnlockTables::load(m_pFolders.application / "res" / "tables"));
    // The read-page marks read the scene and page being played.
    m_pSav->m_fnPlace = [this] {
        return SaveFile::Place{m_bSkipRead, m_pUtill->QV_Get_Scene_str2ID(m_strScene), m_iPage};
    };
    // A picture shown for the first time posts its CG notice.
    m_pSav->m_fnNotice = [this](const std::string& strNotice) { m_pUI->setNotice(strNotice); };
    m_strLast = m_pSav->getLastplay();
    m_pUI->setMyData();
    m_pUtill->QV_Init_Var();
}

void ZmPlayer::setFontSize(double size) {
    m_iNormalFontsize = size;
    stage::TextFormat format = textFormat(*this, size);
    format.font = m_pUtill->QV_Font_Name(m_strFont);
    for (const auto& field : {m_pText->MyTest, m_pText->MyTestCursor, m_pText->MyText}) {
        field->setDefaultFormat(format);
    }
    format.leading = 5;
    for (const auto& field : {m_pText->MyText_Body, m_pText->MyText_Line}) field->setDefaultFormat(format);
}
