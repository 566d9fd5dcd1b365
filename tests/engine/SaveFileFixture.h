#pragma once
// A save folder under a fresh temporary folder (not created until the store writes), and helpers
// to look at the files the store leaves there.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "file/SaveFile.h"
#include "stage/sys/Files.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

class SaveFileTest : public ::testing::Test {
protected:
    std::string savePath() const { return (temp_.path() / "save").string() + "/"; }
    std::filesystem::path file(const std::string& name) const { return temp_.path() / "save" / name; }

    std::unique_ptr<SaveFile> open(UnlockTables tables = UnlockTables::builtIn()) const {
        return std::make_unique<SaveFile>(savePath(), nullptr, std::move(tables));
    }

    std::string textOf(const std::string& name) const {
        const auto bytes = stage::files::readWhole(file(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
    }

    void put(const std::string& name, const std::string& text) const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        ASSERT_TRUE(stage::files::writeWhole(file(name), std::span(bytes, text.size())));
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    TempFolder temp_;
};
