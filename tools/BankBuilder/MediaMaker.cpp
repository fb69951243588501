#include "MediaMaker.h"

#include "OggVorbisFile.h"
#include "PcmWave.h"
#include "WavWriter.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Content {

namespace {

constexpr const char* Rate = "48000";

// The markers at sample frames of the made media's rate.
std::vector<SE::Tools::WavMarker> MarkersAt(const PlannedMedia& media, uint32_t rate)
{
    std::vector<SE::Tools::WavMarker> markers = media.markers;
    for (SE::Tools::WavMarker& marker : markers)
        marker.position = static_cast<uint32_t>(static_cast<uint64_t>(marker.position) * rate / 1000);
    return markers;
}

}

MediaMaker::MediaMaker(std::filesystem::path workFolder) : m_work(std::move(workFolder))
{
}

bool MediaMaker::Run(const std::vector<std::string>& command, std::string& error)
{
    // Run directly, never through a shell: the description's words are arguments, nothing more.
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = command[0] + " cannot be started (is it installed? scripts/setup installs it)";
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "lost " + command[0];
            return false;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = command[0] + " failed";
        return false;
    }
    return true;
}

bool MediaMaker::ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no output in " + path.string();
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool MediaMaker::Make(const PlannedMedia& media, MadeMedia& made, std::string& error)
{
    made = {media.name, media.kind == MediaKind::Stream, {}, 0.0};
    std::error_code code;
    std::filesystem::create_directories(m_work, code);
    const std::filesystem::path wav = m_work / (media.name + ".wav");
    if (media.kind == MediaKind::Speech) {
        const std::filesystem::path spoken = m_work / (media.name + ".speech.wav");
        if (!Run({"espeak-ng", "-w", spoken.string(), media.arguments[0]}, error)
            || !Run({"sox", "-V1", "--norm=-1", spoken.string(), "-r", Rate, "-b", "16", "-e", "signed-integer",
                        wav.string()},
                error))
            return false;
    } else {
        const bool streamed = media.kind == MediaKind::Stream;
        const std::filesystem::path out = streamed ? m_work / (media.name + ".ogg") : wav;
        // Every media is made to peak just under full scale; sounds set their loudness.
        std::vector<std::string> command = {"sox", "-V1", "--norm=-1", "-n", "-r", Rate};
        if (!streamed)
            command.insert(command.end(), {"-b", "16", "-e", "signed-integer"});
        command.push_back(out.string());
        command.insert(command.end(), media.arguments.begin(), media.arguments.end());
        if (!Run(command, error))
            return false;
        if (streamed) {
            std::vector<uint8_t> ogg;
            if (!ReadFile(out, ogg, error))
                return false;
            SE::Tools::OggVorbisStream stream;
            SE::Tools::EngineMedia engine;
            error = SE::Tools::ReadOggVorbis(ogg, stream);
            SE::Tools::EngineMediaOptions options;
            options.markers = MarkersAt(media, stream.sampleRate);
            if (error.empty())
                error = SE::Tools::ConvertToEngineMedia(stream, options, engine);
            if (!error.empty())
                return false;
            made.bytes = std::move(engine.riff);
            made.lengthMs = 1000.0 * engine.totalFrames / std::max<uint32_t>(1, stream.sampleRate);
            return true;
        }
    }
    std::vector<uint8_t> bytes;
    if (!ReadFile(wav, bytes, error))
        return false;
    PcmWave pcm;
    error = ReadPcmWave(bytes, pcm);
    if (!error.empty())
        return false;
    SE::Tools::WavDescription description;
    description.channels = pcm.channels;
    description.channelMask = pcm.channels == 1 ? 4u : 3u;
    description.sampleRate = pcm.sampleRate;
    description.markers = MarkersAt(media, pcm.sampleRate);
    made.lengthMs = 1000.0 * static_cast<double>(pcm.data.size()) / (2.0 * pcm.channels * pcm.sampleRate);
    description.data = std::move(pcm.data);
    made.bytes = SE::Tools::WriteWav(description);
    return true;
}

}
