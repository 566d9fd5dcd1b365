// The image catalogue's table and the ZmFile lookups over the player's image library.

#include "file/ZmCatalogue.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "file/ZmFile.h"
#include "file/ZmPlayer.h"
#include "stage/media/ImageLibrary.h"
#include "stage/sys/Files.h"

namespace {

// The same rows as res/tables/catalogue.txt.
constexpr const char* kRows = R"(
back_01.jpg##c_back_01_j
back_02.jpg##c_back_02_j
back_03.jpg##c_back_03_j
back_04.jpg##c_back_04_j
back_05.jpg##c_back_05_j
back_06.jpg##c_back_06_j
back_06_07.jpg##c_back_06_07_j
back_cover_03.png##c_back_cover_03_p
char_g_n_01.png##c_char_g_n_01_p
char_g_n_02.png##c_char_g_n_02_p##char_g_n_01.png##210##140
char_g_n_03.png##c_char_g_n_03_p##char_g_n_01.png##210##140
char_g_n_04.png##c_char_g_n_04_p##char_g_n_01.png##210##140
char_g_l_01.png##c_char_g_l_01_p
char_g_l_02.png##c_char_g_l_02_p##char_g_l_01.png##248##116
char_g_l_03.png##c_char_g_l_03_p
char_g_l_04.png##c_char_g_l_04_p##char_g_l_03.png##192##80
char_g_l_18.png##c_char_g_l_18_p##char_g_l_03.png##123##1
char_g2_n_01.png##c_char_g2_n_01_p
char_g2_n_02.png##c_char_g2_n_02_p##char_g2_n_01.png##167##72
char_y_n_01.png##c_char_y_n_01_p
char_y_n_02.png##c_char_y_n_02_p##char_y_n_01.png##210##140
char_y_n_03.png##c_char_y_n_03_p##char_y_n_01.png##210##140
char_y2_l_12.png##c_char_y2_l_12_p
char_m_n_01.png##c_char_m_n_01_p
char_m_n_02.png##c_char_m_n_02_p##char_m_n_01.png##210##140
char_m_n_03.png##c_char_m_n_03_p##char_m_n_01.png##210##140
char_light_in.png##c_char_light_in_p
char_light_out.png##c_char_light_out_p
staff_00.jpg##c_staff_00_j
staff_01.jpg##c_staff_01_j##staff_00.jpg##523##287
staff_02.jpg##c_staff_02_j
staff_03.jpg##c_staff_03_j
staff_04.jpg##c_staff_04_j
staff_05.jpg##c_staff_05_j
staff_06.jpg##c_staff_06_j
staff_07.jpg##c_staff_07_j
staff_08.jpg##c_staff_08_j
staff_09.jpg##c_staff_09_j
staff_10.jpg##c_staff_10_j
staff_11.jpg##c_staff_11_j
staff_12.jpg##c_staff_12_j
staff_13.jpg##c_staff_13_j##staff_00.jpg##242##290
staff_14.jpg##c_staff_14_j
staff_15.jpg##c_staff_15_j
staff_16.jpg##c_staff_16_j
staff_17.jpg##c_staff_17_j
staff_18.jpg##c_staff_18_j
staff_19.jpg##c_staff_19_j
staff_20.jpg##c_staff_20_j
effect_01.png##c_effect_01_p
ecg_01.png##c_ecg_01_p
ecg_01.jpg##c_ecg_01_j
ecg_02.jpg##c_ecg_02_j
ecg_03_02.jpg##c_ecg_03_02_j
ecg_03_03.jpg##c_ecg_03_03_j##ecg_03_02.jpg##318##36
ecg_05.jpg##c_ecg_05_j
ecg_05_04.jpg##c_ecg_05_04_j##ecg_05.jpg##546##152
subcg_01.png##c_subcg_01_p
subcg_02.png##c_subcg_02_p
subcg_03.png##c_subcg_03_p
subcg_04.png##c_subcg_04_p
subcg_05.png##c_subcg_05_p
subcg_06.png##c_subcg_06_p
subcg_07.png##c_subcg_07_p
subcg_08.png##c_subcg_08_p
subcg_09.png##c_subcg_09_p
subcg_10.png##c_subcg_10_p
sub_cg_02_02.jpg##c_sub_cg_02_02_j
sub_cg_02_03.jpg##c_sub_cg_02_03_j
icatch_01.jpg##c_icatch_01_j
icatch_02.jpg##c_icatch_02_j
icatch_03.jpg##c_icatch_03_j
icatch_04.jpg##c_icatch_04_j
icatch_05.jpg##c_icatch_05_j
icatch_06.jpg##c_icatch_06_j
blank.png##c_blank_p
blank[1].png##c_blank_p
blank[2].png##c_blank_p
title_01.jpg##c_title_01_j
title_02.jpg##c_title_02_j
title_03.jpg##c_title_03_j
intro.jpg##c_intro_j
logo.png##c_logo_p
red.jpg##c_red_j
white.jpg##c_white_j
)";

std::vector<std::string> fields(const std::string& row) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = row.find("##", start);
        out.push_back(row.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 2;
    }
}

std::optional<double> offset(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

ZmCatalogue ZmCatalogue::builtIn() { return parse(kRows); }

ZmCatalogue ZmCatalogue::load(const std::filesystem::path& folder) {
    const auto bytes = stage::files::readWhole(folder / "catalogue.txt");
    if (!bytes) return builtIn();
    return parse(std::string(bytes->begin(), bytes->end()));
}

ZmCatalogue ZmCatalogue::parse(const std::string& text) {
    ZmCatalogue catalogue;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        start = end + 1;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        const std::vector<std::string> f = fields(row);
        if (f.size() != 2 && f.size() != 5) continue;
        if (f[0].empty() || f[1].empty()) continue;
        if (f.size() == 5) {
            const auto x = offset(f[3]);
            const auto y = offset(f[4]);
            if (f[2].empty() || !x || !y) continue;
            catalogue.m_pPartial[f[0]] = {f[2], *x, *y};
        }
        catalogue.m_pClass[f[0]] = f[1];
    }
    // A base must be a plain catalogue picture.
    std::erase_if(catalogue.m_pPartial, [&](const auto& entry) {
        return !catalogue.m_pClass.contains(entry.second.strBase) || catalogue.m_pPartial.contains(entry.second.strBase);
    });
    return catalogue;
}

std::optional<std::string> ZmCatalogue::classFor(const std::string& strFile) const {
    const auto it = m_pClass.find(strFile);
    if (it == m_pClass.end()) return std::nullopt;
    return it->second;
}

const ZmCatalogue::Partial* ZmCatalogue::partial(const std::string& strFile) const {
    const auto it = m_pPartial.find(strFile);
    return it == m_pPartial.end() ? nullptr : &it->second;
}

const ZmCatalogue& ZmFile::catalogue() const {
    if (!m_pCatalogue) {
        m_pCatalogue = std::make_shared<ZmCatalogue>(
            m_pParent ? ZmCatalogue::load(m_pParent->m_pFolders.application / "res" / "tables")
                      : ZmCatalogue::builtIn());
    }
    return *m_pCatalogue;
}

std::shared_ptr<stage::Picture> ZmFile::getClass(const std::string& str) const {
    if (!m_pParent || !m_pParent->m_pPakClass || !m_pParent->m_pPakClass->hasClass(str)) return nullptr;
    return m_pParent->m_pPakClass->newPicture(str);
}

std::shared_ptr<stage::Picture> ZmFile::getBitmapdata(const std::string& str) const {
    if (m_pParent) m_pParent->trace(str);
    const auto name = catalogue().classFor(str);
    return name ? getClass(*name) : nullptr;
}

// Every picture comes from the image library.
bool ZmFile::getBitmapCheck(const std::string&) const { return true; }

std::shared_ptr<stage::Picture> ZmFile::getBitmapbase(const std::string& str) const {
    if (m_pParent) m_pParent->trace("b:" + str);
    const ZmCatalogue::Partial* part = catalogue().partial(str);
    if (!part) return nullptr;
    const auto name = catalogue().classFor(part->strBase);
    return name ? getClass(*name) : nullptr;
}

double ZmFile::getBitmapdataX(const std::string& str) const {
    const ZmCatalogue::Partial* part = catalogue().partial(str);
    return part ? part->iX : 0;
}

double ZmFile::getBitmapdataY(const std::string& str) const {
    const ZmCatalogue::Partial* part = catalogue().partial(str);
    return part ? part->iY : 0;
}
