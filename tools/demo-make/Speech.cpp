/*
 * Gets speech by running an external program and reading back the WAV file it writes. speak
 * reserves a temporary file, run starts the program and waits for it, and only then is the file
 * parsed. The temporary file's owner lives until speak returns or throws, so the file is removed
 * on either path.
 */
#include "demo-make/Speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "demo-make/Wav.h"

extern char** environ;

namespace demomake {
namespace {

// A fresh temporary file name, removed again when it goes out of scope.
class TemporaryWav {
public:
    TemporaryWav() {
        std::string pattern = (std::filesystem::temp_directory_path() / "demo-make-XXXXXX.wav").string();
        // The 4 is the length of ".wav", the suffix to keep. The X's are replaced in place, so
        // pattern then holds the real name, and the file already exists, which reserves it.
        const int fd = ::mkstemps(pattern.data(), 4);
        if (fd < 0) throw SpeechError(std::string("cannot create a temporary file: ") + std::strerror(errno));
        ::close(fd);
        path_ = pattern;
    }
    ~TemporaryWav() {
        // Taking an error code keeps remove from throwing out of the destructor, which may run
        // while another exception is under way.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryWav(const TemporaryWav&) = delete;
    TemporaryWav& operator=(const TemporaryWav&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

int run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from arguments, which outlives the call; the list must end with a null
    // pointer.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == ENOENT)
        throw SpeechError(arguments[0] + " is not installed; the demo voices need it (scripts/setup installs espeak-ng)");
    if (error != 0) throw SpeechError("cannot run " + arguments[0] + ": " + std::strerror(error));
    int status = 0;
    // A signal can interrupt the wait, in which case it is simply repeated.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) throw SpeechError("lost " + arguments[0] + ": " + std::strerror(errno));
    // A child killed by a signal has no exit code and yields -1, which speak treats as a failure
    // like any nonzero status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

Audio speak(const SpeechEngine& engine, const SpokenLine& line) {
    const TemporaryWav wav;
    // The "--" ends the options, so a line that begins with a dash is still spoken as text.
    const int status = run({engine.program, "-v", line.voice, "-p", std::to_string(line.pitch), "-s",
                            std::to_string(line.speed), "-w", wav.path(), "--", line.text});
    if (status != 0) throw SpeechError(engine.program + " failed (status " + std::to_string(status) + ") on: " + line.text);
    std::optional<Audio> audio = parseWav(readAll(wav.path()));
    // An exit status of 0 does not prove there is sound: an unreadable file or one without samples
    // is refused here.
    if (!audio || audio->samples.empty()) throw SpeechError(engine.program + " wrote no usable sound for: " + line.text);
    return std::move(*audio);
}

}  // namespace demomake
