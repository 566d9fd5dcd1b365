/*
 * Runs a fixed number of sprites through repeated lives: each is placed at random, moved and faded
 * by elapsed time, then placed again. What is drawn sits in the batch and the timing and speeds in
 * m_pRecord, matched by index. setParticleType copies a row of kPresets into the members and fills
 * both, so the preset must be loaded before the first place call. After that update steps every
 * record, or with type -1 fades what is left and then drops the batch.
 */
#include "MyParticle.h"

#include <cmath>

#include "stage/sys/Clock.h"

namespace {

constexpr double kOffFade = 0.05;  // alpha per frame while switched off
constexpr double kFadeInShare = 0.2;

struct Preset {
    const char* symbol;
    int count;
    double vxS, vxE, vyS, vyE;
    double x, y, w, h;
    double sizeS, sizeE;
    double timeS, timeE;
    double startS, startE;
    double rotate;
    double alphaSS, alphaSE, alphaES, alphaEE;
    int fadeIn;
    const char* blend;
};

// The type number is the index into this table, so the rows must keep the order of kLight, kSnow,
// kRain and kFlower.
constexpr Preset kPresets[] = {
    {"particle_light", 12, -40, 40, -40, 40, 400, 160, 400, 240, 0.4, 1.6, 5000, 8000, 0, 5000, 180, 128, 255, 0, 0, 1, "add"},
    {"particle_snow", 24, -40, 40, -40, 40, 400, 120, 400, 240, 0.4, 1, 5000, 8000, 0, 5000, 0, 128, 255, 0, 0, 1, "normal"},
    {"particle_rain", 100, -16, 16, 640, 1600, 320, -240, 640, 240, 0.5, 1, 2000, 6000, 0, 4000, 0, 255, 255, 0, 0, 0, "normal"},
    {"particle_flower", 12, 40, 120, -20, 40, 200, 240, 600, 240, 0.5, 1, 5000, 8000, 0, 5000, 0.5, 128, 255, 0, 0, 1, "normal"},
};

bool outsideField(const stage::Sprite& s) {
    return s.y < 0 || s.y > MyParticle::kFieldHeight || s.x < 0 || s.x > MyParticle::kFieldWidth;
}

// So far out that it will not come back before its life ends.
bool farOut(const stage::Sprite& s) {
    // The margin is one field on each side, x from -800 to 1600 and y from -480 to 960. Rain is
    // placed as high as y = -360, so it must not count as far out.
    return s.y < -MyParticle::kFieldHeight || s.y > 2 * MyParticle::kFieldHeight || s.x < -MyParticle::kFieldWidth ||
           s.x > 2 * MyParticle::kFieldWidth;
}

}  // namespace

MyParticle::MyParticle(int iType, Platform platform) : m_pPlatform(std::move(platform)) {
    m_dNowTime = now();
    setParticleType(iType);
}

const std::vector<stage::Sprite>& MyParticle::sprites() const {
    static const std::vector<stage::Sprite> none;
    return m_pBatch ? m_pBatch->sprites() : none;
}

int64_t MyParticle::now() const { return m_pPlatform.clock ? m_pPlatform.clock->nowMs() : 0; }

// Without a random source the result is the lower bound.
double MyParticle::between(double lower, double upper) {
    const double r = m_pPlatform.random ? m_pPlatform.random() : 0;
    return lower + r * (upper - lower);
}

// Asking for the running type changes nothing, so a preset is not restarted. With -1 the batch
// stays in place for fadeOff to work on.
void MyParticle::setParticleType(int iType) {
    if (iType == m_iType || iType < -1 || iType > kFlower) return;
    m_iType = iType;
    if (iType == -1) return;  // the sprites fade out in the following steps
    removeSprites();
    loadPreset(iType);
    const Preset& preset = kPresets[iType];
    m_pBatch = std::make_shared<stage::SpriteBatch>(m_pPlatform.makeArt ? m_pPlatform.makeArt(preset.symbol) : nullptr);
    m_pBatch->setBlendMode(m_strBlendmode == "add" ? stage::BlendMode::Add : stage::BlendMode::Normal);
    addChild(m_pBatch);
    const int64_t start = now();
    for (int i = 0; i < m_iCount; ++i) {
        const double r = m_pPlatform.random ? m_pPlatform.random() : 0;
        Record record;
        // Spreads the first appearances: rain has a range of 0 to 4000 ms, so r = 0.25 starts a
        // drop 1000 ms from now.
        record.iStartTime = start + static_cast<int64_t>(std::floor(r * (m_iStart_E - m_iStart_S)) + m_iStart_S);
        m_pBatch->addSprite({});
        m_pRecord.push_back(record);
        place(m_pRecord.size() - 1);
    }
}

void MyParticle::stopParticle() {
    if (m_iType != -1) removeSprites();
    m_iType = -1;
}

void MyParticle::loadPreset(int iType) {
    const Preset& p = kPresets[iType];
    m_iCount = p.count;
    m_iV_X_S = p.vxS, m_iV_X_E = p.vxE, m_iV_Y_S = p.vyS, m_iV_Y_E = p.vyE;
    m_iX = p.x, m_iY = p.y, m_iW = p.w, m_iH = p.h;
    m_iSize_S = p.sizeS, m_iSize_E = p.sizeE;
    m_iTime_S = p.timeS, m_iTime_E = p.timeE;
    m_iStart_S = p.startS, m_iStart_E = p.startE;
    m_iRotate = p.rotate;
    m_iAlpha_S_S = p.alphaSS, m_iAlpha_S_E = p.alphaSE, m_iAlpha_E_S = p.alphaES, m_iAlpha_E_E = p.alphaEE;
    m_iStart_Fade = p.fadeIn;
    m_strBlendmode = p.blend;
}

// Sprites and records go together, so they never fall out of step.
void MyParticle::removeSprites() {
    if (m_pBatch) removeChild(m_pBatch.get());
    m_pBatch.reset();
    m_pRecord.clear();
}

// The preset's x and y are the centre of the spawn area. For rain, y = -240 and h = 240 give -360
// up to -121, above the field, so drops fall into view. The sprite stays hidden until step finds
// its life begun.
void MyParticle::place(size_t i) {
    stage::Sprite& s = m_pBatch->editSprites()[i];
    Record& r = m_pRecord[i];
    s.x = m_iX - m_iW / 2 + std::floor(between(0, m_iW));
    s.y = m_iY - m_iH / 2 + std::floor(between(0, m_iH));
    s.scale = between(m_iSize_S, m_iSize_E);
    const int64_t t = now();
    if (r.iStartTime < t) r.iStartTime = t;  // a reborn particle starts at once
    r.m_iTime = between(m_iTime_S, m_iTime_E);
    r.iAlpha_S = between(m_iAlpha_S_S, m_iAlpha_S_E) / 255;
    r.iAlpha_E = between(m_iAlpha_E_S, m_iAlpha_E_E) / 255;
    r.m_iV_X = between(m_iV_X_S, m_iV_X_E);
    r.m_iV_Y = between(m_iV_Y_S, m_iV_Y_E);
    s.alpha = r.iAlpha_S;
    s.rotation = 0;
    s.visible = false;
}

void MyParticle::update(int64_t) {
    if (m_iType == -1) {
        fadeOff();
        return;
    }
    const int64_t t = now();
    const auto dt = static_cast<double>(t - m_dNowTime);
    m_dNowTime = t;
    if (!m_pBatch) return;
    for (size_t i = 0; i < m_pRecord.size(); ++i) step(i, dt);
}

// The first sprite's alpha decides for the whole batch when the fade is over. Positions stand
// still meanwhile, as step is not called.
void MyParticle::fadeOff() {
    if (!m_pBatch) return;
    const std::vector<stage::Sprite>& all = m_pBatch->sprites();
    if (all.empty() || !(all.front().alpha > 0)) {
        removeSprites();
        return;
    }
    for (stage::Sprite& s : m_pBatch->editSprites()) s.alpha -= kOffFade;
}

void MyParticle::step(size_t i, double dt) {
    Record& r = m_pRecord[i];
    // The share of the life that has passed: 1250 ms into a life of 5000 gives 0.25, and a start
    // still ahead gives a negative value.
    const double p = static_cast<double>(m_dNowTime - r.iStartTime) / r.m_iTime;
    if (p > 1) {
        m_pBatch->editSprites()[i].visible = false;
        place(i);
        return;
    }
    if (!(p > 0 && p < 1)) return;  // still waiting out its start delay, or exactly at its end

    stage::Sprite& s = m_pBatch->editSprites()[i];
    s.visible = true;
    s.x += r.m_iV_X * dt / 1000;
    s.y += r.m_iV_Y * dt / 1000;
    if (outsideField(s)) s.visible = false;
    // Its life ends on the next step, however early in the clock this is.
    if (farOut(s)) r.iStartTime = m_dNowTime - static_cast<int64_t>(std::ceil(r.m_iTime)) - 1;
    // A sprite outside the field keeps moving, so it can drift back in, but its turn and alpha
    // wait until then.
    if (!s.visible) return;
    s.rotation = std::fmod(s.rotation + m_iRotate, 360);
    if (m_iStart_Fade == 1) {
        // The factors 5 and 5/4 are 1/0.2 and 1/0.8, so they must change together with
        // kFadeInShare. From iAlpha_S 0.8 to iAlpha_E 0, p = 0.1 gives 0.4, p = 0.2 the full 0.8,
        // and p = 0.6 gives 0.4 again.
        s.alpha = p < kFadeInShare ? r.iAlpha_S * p * 5
                                   : r.iAlpha_S + (r.iAlpha_E - r.iAlpha_S) * (p - kFadeInShare) * 5 / 4;
    } else {
        s.alpha = r.iAlpha_S + (r.iAlpha_E - r.iAlpha_S) * p;
    }
}
