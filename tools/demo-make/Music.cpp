/*
 * Composes a looping stereo track from a key, a chord progression and a seed. composeMusic() turns
 * the numerals into one triad a bar, then lays pad, bass, an optional arpeggio and the melody into
 * a Mixer exactly as long as the loop. Voices are closures that give a sample for the time since
 * their note began, so they know nothing of the loop; the Mixer does the wrapping. Echo comes
 * after the last note and normalising after the echo, because each works on the finished sum.
 */
#include "demo-make/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "demo-make/Random.h"

namespace demomake {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int kRate = 44100;

// MIDI note 69 is A at 440 Hz and 12 notes double the frequency, so 60 gives about 261.6 Hz.
double frequencyOf(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int tonicOf(const std::string& key) {
    // A, Bb and B lie below middle C, which keeps the tonics within 57..68. Names are matched
    // exactly, and black keys are known only by their flat names.
    static const std::map<std::string, int> tonics = {{"C", 60}, {"Db", 61}, {"D", 62}, {"Eb", 63}, {"E", 64},
                                                      {"F", 65}, {"Gb", 66}, {"G", 67}, {"Ab", 68}, {"A", 57},
                                                      {"Bb", 58}, {"B", 59}};
    const auto found = tonics.find(key);
    if (found == tonics.end()) throw std::invalid_argument("unknown key " + key);
    return found->second;
}

// Semitones of the seven scale degrees above the tonic.
std::array<int, 7> scaleOf(bool minor) {
    return minor ? std::array<int, 7>{0, 2, 3, 5, 7, 8, 10} : std::array<int, 7>{0, 2, 4, 5, 7, 9, 11};
}

int degreeOf(const std::string& numeral) {
    static const std::map<std::string, int> degrees = {{"i", 0}, {"ii", 1}, {"iii", 2}, {"iv", 3}, {"v", 4}, {"vi", 5}, {"vii", 6}};
    std::string lower;
    // Case is dropped: the scale decides whether a chord is major or minor, so "V" and "v" give
    // the same triad.
    for (const char c : numeral) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const auto found = degrees.find(lower);
    if (found == degrees.end()) throw std::invalid_argument("unknown chord " + numeral);
    return found->second;
}

// A triad on a scale degree, as scale steps 0, 2, 4 above it, in MIDI numbers.
std::array<int, 3> triad(int tonic, const std::array<int, 7>& scale, int degree) {
    std::array<int, 3> notes{};
    for (int i = 0; i < 3; ++i) {
        const int step = degree + 2 * i;
        // Steps past the seventh degree move up an octave. For V in C with tonic 48, steps 4, 6
        // and 8 give 55, 59 and 62.
        notes[static_cast<size_t>(i)] = tonic + scale[static_cast<size_t>(step % 7)] + 12 * (step / 7);
    }
    return notes;
}

class Mixer {
public:
    explicit Mixer(size_t frames) : left_(frames), right_(frames) {}

    // Adds a note whose samples wrap round the end of the loop.
    template <typename Voice>
    void add(double start, double length, double pan, double gain, Voice voice) {
        const auto first = static_cast<size_t>(start * kRate);
        const auto count = static_cast<size_t>(length * kRate);
        // Equal-power panning: pan runs from -1 (left) to 1 (right), and 0 gives each side about
        // 0.707 of the gain, so loudness holds across the field.
        const double l = gain * std::cos((pan + 1) * std::numbers::pi / 4), r = gain * std::sin((pan + 1) * std::numbers::pi / 4);
        for (size_t i = 0; i < count; ++i) {
            const double value = voice(static_cast<double>(i) / kRate);
            const size_t at = (first + i) % left_.size();
            left_[at] += static_cast<float>(value * l);
            right_[at] += static_cast<float>(value * r);
        }
    }
    // A ping-pong echo, run twice round the loop so the start hears the end's echo too.
    void echo(double seconds, double feedback) {
        const auto delay = static_cast<size_t>(seconds * kRate);
        const size_t n = left_.size();
        // The echo builds up in separate buffers, so both passes read the dry signal and it is
        // added to only at the end.
        std::vector<float> tapL(n), tapR(n);
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < n; ++i) {
                // Looks back by the delay round the loop; adding n first keeps the unsigned value
                // from going below zero. With n = 100 and a delay of 30, frame 0 reads frame 70.
                const size_t from = (i + n - delay % n) % n;
                // Each side feeds from the other, so repeats swap sides. With feedback 0.3 the
                // first echo has 0.15 of the dry level and the second 0.045.
                tapL[i] = static_cast<float>(feedback) * (right_[from] * 0.5f + tapR[from]);
                tapR[i] = static_cast<float>(feedback) * (left_[from] * 0.5f + tapL[from]);
            }
        for (size_t i = 0; i < n; ++i) {
            left_[i] += tapL[i];
            right_[i] += tapR[i];
        }
    }
    Audio interleaved() const {
        Audio audio{kRate, 2, {}};
        audio.samples.reserve(left_.size() * 2);
        for (size_t i = 0; i < left_.size(); ++i) {
            audio.samples.push_back(left_[i]);
            audio.samples.push_back(right_[i]);
        }
        return audio;
    }

private:
    std::vector<float> left_, right_;
};

auto padVoice(double frequency, double length) {
    return [frequency, length](double t) {
        // Rises over 0.6 s and falls over the last 0.8 s of length, so length has to include the
        // fade.
        const double attack = std::min(1.0, t / 0.6), release = std::min(1.0, (length - t) / 0.8);
        const double env = std::max(0.0, std::min(attack, release));
        const double wobble = 1 + 0.002 * std::sin(kTau * 0.3 * t);
        // The second sine is slightly sharp and beats slowly against the first, at 1.32 Hz for a
        // 440 Hz note.
        return env * (std::sin(kTau * frequency * t * wobble) + 0.6 * std::sin(kTau * frequency * 1.003 * t) +
                      0.2 * std::sin(kTau * frequency * 2 * t));
    };
}

auto pluckVoice(double frequency, double decay) {
    return [frequency, decay](double t) {
        // The 4 ms rise avoids a click at the start. The overtones below have faster decays of
        // their own, so the tone grows duller as it rings.
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / decay);
        return env * (std::sin(kTau * frequency * t) + 0.35 * std::sin(kTau * 2 * frequency * t) * std::exp(-t / 0.2) +
                      0.12 * std::sin(kTau * 3 * frequency * t) * std::exp(-t / 0.1));
    };
}

auto bellVoice(double frequency) {
    return [frequency](double t) {
        const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.7);
        // The partials at 2.76 and 5.4 times the frequency are not whole multiples, which gives
        // the metallic sound.
        return env * (std::sin(kTau * frequency * t) + 0.4 * std::sin(kTau * 2.76 * frequency * t) * std::exp(-t / 0.25) +
                      0.2 * std::sin(kTau * 5.4 * frequency * t) * std::exp(-t / 0.1));
    };
}

// The melody walks mostly by step and lands on a chord note at each bar's start.
void addMelody(Mixer& mixer, const MusicParams& params, const std::vector<std::array<int, 3>>& chords, int tonic,
               const std::array<int, 7>& scale, double beat) {
    // Each draw advances one shared sequence, so adding, dropping or reordering a call to unit()
    // changes the tune of every seed.
    Random random(params.seed);
    int step = 7;  // scale steps above the tonic, an octave up
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        for (int half = 0; half < 8; ++half) {
            if (half == 0) {
                const int chordNote = chords[bar][static_cast<size_t>(random.unit() * 3)] - tonic;
                // Finds the scale degree of the chord note. The chords sit an octave low, so the
                // difference can be negative: 57 - 60 = -3 becomes 9, degree 5 in major, step 12.
                // The search succeeds because the chords are built from this same scale.
                step = 7 + static_cast<int>(std::distance(scale.begin(), std::find(scale.begin(), scale.end(), (chordNote % 12 + 12) % 12)));
            } else if (random.unit() < 0.35) {
                continue;  // rests let the tune breathe
            } else {
                step += random.unit() < 0.5 ? -1 : 1;
                if (random.unit() < 0.15) step += random.unit() < 0.5 ? -2 : 2;
                // Keeps the tune from a fifth above the tonic to a sixth above its octave. A bar
                // may still open on step 13, and the next move is clamped back into range.
                step = std::clamp(step, 4, 12);
            }
            // Step 7 is the tonic an octave up: in C major step 4 gives 67, step 7 gives 72 and
            // step 12 gives 81.
            const int midi = tonic + 12 + scale[static_cast<size_t>(step % 7)] + 12 * (step / 7 - 1);
            const double start = (static_cast<double>(bar) * 4 + half * 0.5) * beat;
            const double length = beat * (half % 2 == 0 ? 1.0 : 0.5);
            if (params.style == "musicbox")
                mixer.add(start, 2.5, 0.2, 0.22, bellVoice(frequencyOf(midi + 12)));
            else
                mixer.add(start, length + 1.5, 0.15, 0.2, pluckVoice(frequencyOf(midi), length * 0.9 + 0.2));
        }
    }
}

}  // namespace

Audio composeMusic(const MusicParams& params) {
    if (params.style != "piano" && params.style != "musicbox" && params.style != "pad")
        throw std::invalid_argument("unknown style " + params.style);
    // Written as negated ranges so that NaN is refused too.
    if (!(params.tempo > 20 && params.tempo < 300) || !(params.seconds > 0 && params.seconds < 600))
        throw std::invalid_argument("tempo or length out of range");
    const int tonic = tonicOf(params.key);
    const std::array<int, 7> scale = scaleOf(params.minor);
    const double beat = 60.0 / params.tempo;
    // At tempo 90 a bar lasts 2.67 s, so 30 s is 11.25 bars and becomes 11, or 29.33 s. Even a
    // very short request gets one bar.
    const int bars = std::max(1, static_cast<int>(std::lround(params.seconds / (4 * beat))));
    std::vector<std::array<int, 3>> chords;
    std::vector<std::string> numerals;
    std::istringstream words(params.progression);
    for (std::string numeral; words >> numeral;) numerals.push_back(numeral);
    if (numerals.empty()) throw std::invalid_argument("empty progression");
    // The progression repeats as often as needed and may be cut off at the loop's end. Numerals
    // beyond the last bar are not looked up, so a bad one there raises no error.
    for (int bar = 0; bar < bars; ++bar)
        chords.push_back(triad(tonic - 12, scale, degreeOf(numerals[static_cast<size_t>(bar) % numerals.size()])));

    Mixer mixer(static_cast<size_t>(std::lround(bars * 4 * beat * kRate)));
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const double start = static_cast<double>(bar) * 4 * beat;
        // The extra 0.8 s equals the pad's release, so each chord fades out under the next one's
        // attack.
        for (size_t n = 0; n < 3; ++n)
            mixer.add(start, 4 * beat + 0.8, -0.4 + 0.4 * static_cast<double>(n), params.style == "pad" ? 0.16 : 0.09,
                      padVoice(frequencyOf(chords[bar][n]), 4 * beat + 0.8));
        for (int b = 0; b < 4; b += 2)
            mixer.add(start + b * beat, 2 * beat + 0.5, 0, 0.3, pluckVoice(frequencyOf(chords[bar][0] - 12), 0.6));
        if (params.style == "piano")
            for (int eighth = 0; eighth < 8; ++eighth) {
                // Plays the chord notes 0, 1, 2, 1 twice a bar.
                const int note = chords[bar][static_cast<size_t>((eighth % 4 == 3) ? 1 : eighth % 4 % 3)] + 12;
                mixer.add(start + eighth * beat / 2, 1.2, eighth % 2 ? 0.35 : -0.35, 0.1, pluckVoice(frequencyOf(note), 0.35));
            }
    }
    addMelody(mixer, params, chords, tonic, scale, beat);
    mixer.echo(beat * 0.75, 0.3);
    Audio audio = mixer.interleaved();
    normalise(audio, 0.8f);
    return audio;
}

}  // namespace demomake
