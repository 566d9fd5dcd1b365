#pragma once
// A player with a script of variables, functions and condition blocks, a progress store with four
// endings and eighteen episodes, and a random source the test sets.

#include <cmath>
#include <memory>
#include <string>

#include "PlayerFixture.h"
#include "file/SaveFile.h"
#include "support/TempFolder.h"

class VariablesFixture : public PlayerFixture {
protected:
    void start(const std::string& global, const std::string& scenes = "") {
        loadScript("<qvscript><scene>" + scenes + "</scene><global>" + global + "</global></qvscript>");
        openStore();
        player->m_fnRandom = [this] { return r; };
        utill.QV_Init_Var();
    }

    void openStore() {
        UnlockTables tables;
        tables.strEnd.assign(4, "t##go##1##s##1##");
        tables.strEp.assign(18, "t##go##1##s##1##");
        player->m_pSav = std::make_shared<SaveFile>((temp.path() / "save").string() + "/", player.get(), tables);
    }

    double number(const std::string& name) const { return utill.QV_Get_Var_Data_Number(id(name)); }
    std::string text(const std::string& name) const { return utill.QV_Get_Var_Data_String(id(name)); }
    int64_t id(const std::string& name) const { return utill.QV_Get_Var_Name2ID(name); }

    double r = 0;
    TempFolder temp;
};
