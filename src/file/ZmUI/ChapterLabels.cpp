// The titles the dialog gives a save slot and an extra story: the game's tables in res/tables/
// (chapter.txt: scene "##" label; extrastory.txt: one title a line), else the rows built in here.

#include "file/UnlockTables.h"
#include "file/ZmPlayer.h"
#include "file/ZmUI.h"
#include "stage/sys/Files.h"

namespace {

// This build's rows, the same as the shipped files.
std::vector<std::string> builtInChapters() {
    std::vector<std::string> rows;
    const auto chapter = [&](const std::string& scene, int number) {
        rows.push_back(scene + "##" + std::to_string(number) + "장");
    };
    for (int n = 1; n <= 13; ++n) chapter((n < 10 ? "0" : "") + std::to_string(n), n);
    for (const char* scene : {"06-1", "06-2", "06-2-1"}) chapter(scene, 6);
    for (const char* scene : {"14-1", "14-2", "14-3"}) chapter(scene, 14);
    for (int n = 15; n <= 22; ++n) chapter(std::to_string(n), n);
    chapter("17-1", 17);
    for (const char* row : {"intro##인트로", "TITLE##타이틀", "EX-1##추가 이야기 / 1", "EX-2##추가 이야기 / 2",
                            "EX-3##추가 이야기 / 3", "23-T##최종장A1", "24-T##최종장A2", "25-T##최종장A3",
                            "26-B##최종장B", "26-B-STAFF##엔딩곡", "24-T-STAFF##엔딩곡"}) {
        rows.emplace_back(row);
    }
    return rows;
}

std::vector<std::string> readRows(const ZmPlayer& player, const char* name, std::vector<std::string> fallback) {
    const auto bytes = stage::files::readWhole(player.m_pFolders.application / "res" / "tables" / name);
    if (!bytes) return fallback;
    return UnlockTables::parse(std::string(bytes->begin(), bytes->end()));
}

}  // namespace

std::string ZmUI::chapterLabel(const std::string& strScene) {
    if (!m_pChapterLabels) {
        m_pChapterLabels.emplace();
        for (const std::string& row : readRows(*m_pParent, "chapter.txt", builtInChapters())) {
            const size_t at = row.find("##");
            // A row without a label is skipped; the first row of a scene wins.
            if (at != std::string::npos) m_pChapterLabels->emplace(row.substr(0, at), row.substr(at + 2));
        }
    }
    const auto found = m_pChapterLabels->find(strScene);
    return found == m_pChapterLabels->end() ? strScene : found->second;
}

std::string ZmUI::extraStoryTitle(int64_t iStory) {
    if (!m_pExtraStories) {
        m_pExtraStories = readRows(*m_pParent, "extrastory.txt", {"용님과 기우제", "별빛 아래의 약속", "마지막 여름"});
    }
    if (iStory < 1 || static_cast<size_t>(iStory) > m_pExtraStories->size()) return "";
    return (*m_pExtraStories)[static_cast<size_t>(iStory - 1)];
}
