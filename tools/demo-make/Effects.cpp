/*
 * Synthesises each effect as a function of time that gives one mono sample. synthesiseEffect picks
 * the voice by kind, and the voice passes its function and sometimes a pan curve to render, which
 * samples both at 44100 Hz, spreads the result over two channels and normalises it. Noisy voices
 * share a SoftNoise by reference, so render has to call them once per frame in time order. The
 * same parameters and seed therefore retrace the same sequence of calls.
 */
#include "demo-make/Effects.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include "demo-make/Random.h"

namespace demomake {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int kRate = 44100;

// Renders a mono voice to stereo with a pan that may move over time (-1 left .. 1 right).
Audio render(double seconds, const std::function<double(double)>& voice,
             const std::function<double(double)>& pan = [](double) { return 0.0; }) {
    Audio audio{kRate, 2, {}};
    const auto frames = static_cast<size_t>(seconds * kRate);
    audio.samples.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Pan -1..1 maps to an angle of 0..pi/2, and as cos² + sin² = 1 the power stays constant
        // while the sound moves. A centred sound gets 0.707 on each side.
        const double value = voice(t), p = (pan(t) + 1) * std::numbers::pi / 4;
        audio.samples.push_back(static_cast<float>(value * std::cos(p)));
        audio.samples.push_back(static_cast<float>(value * std::sin(p)));
    }
    // Voices may add up partials freely, since only their shape matters: the peak ends at 0.7
    // whatever they return.
    normalise(audio, 0.7f);
    return audio;
}

// One-pole low-pass filtered noise, so noise sounds like air instead of hiss.
class SoftNoise {
public:
    explicit SoftNoise(unsigned seed) : random_(seed) {}
    double next(double smoothing) {
        // Moves the state a fraction of the way to a new random value. A smoothing of 1 would pass
        // the noise unchanged; smaller values make it duller and quieter.
        state_ += (random_.between(-1, 1) - state_) * smoothing;
        return state_;
    }

private:
    Random random_;
    double state_ = 0;
};

Audio click(double pitch, unsigned seed) {
    SoftNoise noise(seed);
    // The noise is captured by reference because its filter state must advance between samples;
    // render finishes before the local goes away.
    return render(0.08, [=, &noise](double t) {
        return std::exp(-t / 0.008) * (std::sin(kTau * pitch * t) + 0.5 * noise.next(0.6));
    });
}

Audio chime(double pitch) {
    return render(1.6, [=](double t) {
        double value = 0;
        const double notes[] = {1.0, 1.25, 1.5};  // a rising major arpeggio
        for (int i = 0; i < 3; ++i) {
            // With a pitch of 880 the notes are 880, 1100 and 1320 Hz, entering at 0, 0.12 and
            // 0.24 seconds and ringing over one another.
            const double start = i * 0.12;
            if (t < start) continue;
            const double u = t - start;
            value += std::exp(-u / 0.5) * (std::sin(kTau * pitch * notes[i] * u) +
                                            0.3 * std::sin(kTau * pitch * notes[i] * 2.76 * u) * std::exp(-u / 0.15));
        }
        return value * std::min(1.0, t / 0.002);
    }, [](double t) { return -0.3 + 0.4 * t; });
}

Audio knock(double pitch, unsigned seed) {
    SoftNoise noise(seed);
    return render(0.75, [=, &noise](double t) {
        double value = 0;
        for (const double start : {0.0, 0.2, 0.36}) {
            if (t < start) continue;
            const double u = t - start;
            // The extra term decays quickly, so each knock starts at 1.6 times the pitch, 176 Hz
            // for 110, and drops towards it.
            const double thump = std::sin(kTau * pitch * u * (1 + 0.6 * std::exp(-u / 0.01)));
            value += std::exp(-u / 0.045) * (thump + 0.4 * noise.next(0.3) * std::exp(-u / 0.01));
        }
        return value;
    });
}

Audio whoosh(unsigned seed) {
    SoftNoise noise(seed);
    return render(0.8, [&noise](double t) {
        // One half sine over the 0.8 seconds drives both loudness and smoothing, so the noise is
        // brightest, at 0.30, when it is loudest. The pan meanwhile goes from -0.8 to 0.8.
        const double shape = std::sin(std::numbers::pi * t / 0.8);
        return shape * shape * noise.next(0.05 + 0.25 * shape);
    }, [](double t) { return -0.8 + 2 * t; });
}

Audio pop(double pitch) {
    return render(0.18, [=](double t) {
        // The tone starts at 2.5 times the pitch, 1500 Hz for 600, and falls within a few
        // hundredths of a second.
        return std::exp(-t / 0.03) * std::sin(kTau * pitch * t * (1 + 1.5 * std::exp(-t / 0.015)));
    });
}

Audio bell(double pitch) {
    return render(2.4, [=](double t) {
        // The 2 ms ramp softens the onset. The higher partials fade faster than the fundamental,
        // so the tone mellows as it rings.
        return std::min(1.0, t / 0.002) * std::exp(-t / 0.8) *
               (std::sin(kTau * pitch * t) + 0.5 * std::sin(kTau * pitch * 2.0 * t) * std::exp(-t / 0.4) +
                0.25 * std::sin(kTau * pitch * 3.01 * t) * std::exp(-t / 0.2));
    });
}

double pitchOr(double pitch, double fallback) { return pitch > 0 ? pitch : fallback; }

}  // namespace

Audio synthesiseEffect(const EffectParams& params) {
    if (params.kind == "click") return click(pitchOr(params.pitch, 2200), params.seed);
    if (params.kind == "chime") return chime(pitchOr(params.pitch, 880));
    if (params.kind == "knock") return knock(pitchOr(params.pitch, 110), params.seed);
    if (params.kind == "whoosh") return whoosh(params.seed);
    if (params.kind == "pop") return pop(pitchOr(params.pitch, 600));
    if (params.kind == "bell") return bell(pitchOr(params.pitch, 660));
    throw std::invalid_argument("unknown effect kind " + params.kind);
}

}  // namespace demomake
