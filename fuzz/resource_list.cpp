// The resource list, as the installer reads a cached copy at start: the bytes are the copy.
#include "FuzzSupport.h"
#include "file/Croud.h"
#include "stage/net/NetworkInterfaces.h"
#include "stage/sys/Clock.h"

namespace {

// Reports no interface up whatever the argument, so on every input the installer is told there is
// no network.
class NoNetwork final : public stage::NetworkInterfaces {
public:
    bool isAnyInterfaceUp(bool) const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static stage::VirtualClock clock;
    const std::filesystem::path old = fuzzing::scratch() / "old";
    const std::filesystem::path media = fuzzing::scratch() / "media";
    // One process runs many inputs, so files left here by an earlier one would make the result
    // depend on the order of the inputs. The list itself needs no clearing, as it is written anew
    // below.
    std::filesystem::remove_all(media);
    fuzzing::writeInput("old/resource.xml", data, size);
    Croud::Platform platform;
    platform.quit = [] {};
    platform.trace = [](const std::string&) {};
    platform.network = std::make_shared<NoNetwork>();
    Croud croud("google", 1, "1", old.string() + "/", media.string() + "/", nullptr, "http://127.0.0.1:9", clock,
                platform);
    for (int i = 0; i < 4; ++i) croud.update();
    return 0;
}
