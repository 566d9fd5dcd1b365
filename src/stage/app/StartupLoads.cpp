/*
 * Runs the loads in sequence on one thread, started by the constructor. The thread uses
 * glDriverLoaded_, so the latch must stay declared before thread_.
 */
#include "stage/app/StartupLoads.h"

#include "stage/media/MixerLibrary.h"
#include "stage/text/TextLayout.h"

namespace stage {

StartupLoads::StartupLoads(GlApi api, bool audio)
    : thread_([this, api, audio] {
          loadFontConfiguration();
          loadGlDriverLibraries(api);
          // Released before the audio library loads, so waitForGlDriver() does not wait for audio.
          glDriverLoaded_.count_down();
          if (audio) mixerLibrary();
      }) {}

void StartupLoads::finish() {
    if (thread_.joinable()) thread_.join();
}

void StartupLoads::waitForGlDriver() const { glDriverLoaded_.wait(); }

}  // namespace stage
