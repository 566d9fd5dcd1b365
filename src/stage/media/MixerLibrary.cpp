/*
 * Fills a table of SDL_mixer function pointers from the shared library at run time, the first time
 * mixerLibrary() is called. Later calls return the same table.
 */
#include "stage/media/MixerLibrary.h"


namespace stage {
namespace {

// The chain stops at the first function that fails to bind, leaving the pointers after it null. A
// function added to MixerLibrary needs a line here too.
bool bindAll(const SharedLibrary& library, MixerLibrary& mixer, std::string& error) {
    return library.bind(mixer.init, "Mix_Init", error) && library.bind(mixer.quit, "Mix_Quit", error) &&
           library.bind(mixer.openAudio, "Mix_OpenAudio", error) &&
           library.bind(mixer.closeAudio, "Mix_CloseAudio", error) &&
           library.bind(mixer.querySpec, "Mix_QuerySpec", error) &&
           library.bind(mixer.allocateChannels, "Mix_AllocateChannels", error) &&
           library.bind(mixer.loadWavRw, "Mix_LoadWAV_RW", error) &&
           library.bind(mixer.loadMusRw, "Mix_LoadMUS_RW", error) &&
           library.bind(mixer.freeChunk, "Mix_FreeChunk", error) &&
           library.bind(mixer.freeMusic, "Mix_FreeMusic", error) &&
           library.bind(mixer.musicDuration, "Mix_MusicDuration", error) &&
           library.bind(mixer.channelFinished, "Mix_ChannelFinished", error) &&
           library.bind(mixer.hookMusicFinished, "Mix_HookMusicFinished", error) &&
           library.bind(mixer.playChannel, "Mix_PlayChannel", error) &&
           library.bind(mixer.playMusic, "Mix_PlayMusic", error) &&
           library.bind(mixer.volume, "Mix_Volume", error) &&
           library.bind(mixer.volumeMusic, "Mix_VolumeMusic", error) &&
           library.bind(mixer.haltChannel, "Mix_HaltChannel", error) &&
           library.bind(mixer.haltMusic, "Mix_HaltMusic", error);
}

}  // namespace

const MixerLibrary& mixerLibrary() {
    // A function-local static is initialised once, even with several threads asking. A failed
    // opening is therefore kept and not retried, so callers check loaded() before using the
    // pointers, as the mixer device does.
    static const MixerLibrary mixer = openLibrary<MixerLibrary>("libSDL2_mixer-2.0.so.0", "SDL_mixer", bindAll);
    return mixer;
}

}  // namespace stage
