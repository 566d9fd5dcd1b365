// The save folder is made under the system's temporary folder (TMPDIR), which should sit on the
// disk whose flush is to be measured.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "file/SaveFile.h"

namespace {

// Times the writing and loading of save files with the benchmark library. Each benchmark declares
// a SaveFolder before its SaveFile, so the store is destroyed before the folder under it is
// removed. The records come from saveData; SaveSlotWrite and LastplayChanged build theirs inside
// the timed loop, so the string building is part of their figures.
class SaveFolder {
public:
    SaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelmor-save-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so path_ must be taken from pattern after the call.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~SaveFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string savePath() const { return (path_ / "save").string() + "/"; }

private:
    std::filesystem::path path_;
};

// A save-data string of a script with a few dozen variables, about 2 KB.
std::string saveData(int slot) {
    std::string data = "#11e8#scene_11e8_시작장면#11e8#page_11e8_" + std::to_string(slot);
    for (int i = 0; i < 60; ++i)
        data += "#11e8#$변수" + std::to_string(i) + "_11e8_number_11e8_" + std::to_string(i * slot);
    return data;
}

void SaveSlotWrite(benchmark::State& state) {
    SaveFolder folder;
    SaveFile save(folder.savePath(), nullptr);
    for (int slot = 1; slot <= 36; ++slot) save.setNode(slot, "제" + std::to_string(slot) + "장", saveData(slot), "2025/1/2 3:04");
    int slot = 0;
    for (auto _ : state) {
        // Goes round the 36 filled slots: 0 gives 1, 35 gives 36, and 36 gives 1 again.
        slot = slot % 36 + 1;
        // The data is one number ahead of the fill above: slot 1 gets the record of 2, so the
        // first round writes contents that differ from what is stored.
        save.setNode(slot, "제1장 만남", saveData(slot + 1), "2025/12/31 23:59");
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(save.m_pFile));
}
BENCHMARK(SaveSlotWrite)->Unit(benchmark::kMillisecond);

void LastplayChanged(benchmark::State& state) {
    SaveFolder folder;
    SaveFile save(folder.savePath(), nullptr);
    int page = 0;
    // Counting the page up makes each record differ from the one before.
    for (auto _ : state) save.setLastplay(saveData(++page));
}
BENCHMARK(LastplayChanged)->Unit(benchmark::kMillisecond);

// The executor offers the same record every frame while a page stands at its first instruction.
void LastplayUnchanged(benchmark::State& state) {
    SaveFolder folder;
    SaveFile save(folder.savePath(), nullptr);
    const std::string record = saveData(1);
    // Stored once before timing, so that even the first timed call offers a record already set.
    save.setLastplay(record);
    for (auto _ : state) save.setLastplay(record);
}
BENCHMARK(LastplayUnchanged)->Unit(benchmark::kMicrosecond);

void StartWithEveryFile(benchmark::State& state) {
    SaveFolder folder;
    {
        SaveFile save(folder.savePath(), nullptr);
        for (int slot = 1; slot <= 36; ++slot) save.setNode(slot, "제1장", saveData(slot), "2025/1/2 3:04");
        save.setLastplay(saveData(1));
        save.setEndData(1, true);
        save.setEpData(1, true);
        save.setCGDataID(1, true);
        save.setVoiceData(1, true);
        save.setInfoData(1, true);
        save.setArchData(1, true);
        save.m_fnPlace = [] { return SaveFile::Place{true, 1, 3}; };
        save.setSkipPage();
        save.setIniData(4, 0.4);
    }
    for (auto _ : state) {
        SaveFile save(folder.savePath(), nullptr);
        benchmark::DoNotOptimize(save.getTitle(1));
    }
}
BENCHMARK(StartWithEveryFile)->Unit(benchmark::kMillisecond);

}  // namespace
