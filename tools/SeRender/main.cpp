// SeRender: runs the whole sound engine on the file output in step mode from a script and writes
// the mix to a WAV file. Commands, one per line ('#' starts a comment):
//   bank <file>                    load a bank from a file
//   post <event> [object]          post an event (name or number) on a game object (default 1)
//   say <dialogue> <values> [object] play the line a dialogue event resolves to for its argument
//                                  values (comma-separated, * for any) on the game object's dynamic
//                                  sequence (default 1), after the lines it was given before
//   rtpc <name> <value> [object]   set a game parameter, globally without an object
//   state <group> <state>          set a state
//   switch <group> <value> [object] set a switch on a game object (default 1)
//   trigger <name> [object]        post a trigger on a game object (default 1)
//   seek <event> <object> <ms>     seek the event's sounds on the object
//   stopall [object]               stop everything, or everything on an object
//   render <frames>                render that many 1024-sample buffers
//   until-idle [max]               render until no playing id is left (at most max buffers, 1000)
//   hold <file>                    hold reads of a streamed file (as the bank names it, "<id>.wem")
//                                  back, so that its voices wait for their stream
//   release <file>                 let the held file's reads go on
//   sleep <ms>                     wait in real time, the output standing still, while streams read
// Options: --out file.wav (default render.wav), --rate 48000|24000, --channels 2|6, --float,
// --media folder (where streamed files are read from, default the current folder),
// --device (play on the sound device instead of writing a file; renders pace with real time),
// --log file (one JSON line per command, voice start and stop, a voice made that waits for its
// stream, end of event, marker with its position, duration, and the music's entry, bar, beat, user
// cue with its id and name, exit and switch sync point; "frames" is where the output stood).
// The music engine runs as the game runs it.
// The in-memory and streamed Vorbis codec and the pitch shifter and time-stretch effects are
// registered as the game registers them.
#include "HoldingIOHook.h"

#include "Api/MusicEngine.h"
#include "Api/SoundEngine.h"
#include "Api/SoundEngineBanks.h"
#include "Api/SoundEngineDialogue.h"
#include "Api/SoundEngineDynamicSequence.h"
#include "Api/SoundEnginePlugins.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/SeCallback.h"
#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"
#include "LowerEngine/ISeVoiceLog.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Voice/SeVoiceSourceFactory.h"
#include "LowerEngine/Output/CSeAudioOutput.h"
#include "LowerEngine/Output/CSeFileOutput.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Platform/SeTextConv.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/Devices/SeGameDeviceSettings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace SE;

namespace
{
struct Options
{
    std::string script = "-";
    std::string out = "render.wav";
    std::string log;
    std::string media;
    SeUInt32 rate = 48000;
    SeUInt32 channels = 2;
    bool asFloat = false;
    bool device = false;
};

Options g_options;
CSeFileOutput* g_output = nullptr;
// The buffers rendered on the device, counted by time.
SeUInt64 g_deviceFrames = 0;

SeUInt64 FramesSoFar()
{
    return g_output ? g_output->FramesWritten() : g_deviceFrames;
}

// The JSON lines log, written from the script's thread and from the audio thread's callbacks.
class Log final : public ISeVoiceLog
{
public:
    bool Open(const std::string& path)
    {
        m_file.open(path);
        return m_file.is_open();
    }
    void Line(const std::string& body)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_file.is_open())
            m_file << "{" << body << ",\"frames\":" << FramesSoFar() << "}\n" << std::flush;
    }
    void OnVoiceStarted(SePlayingID id, SeUniqueID sound) override { Voice("voice-start", id, sound); }
    void OnVoiceStopped(SePlayingID id, SeUniqueID sound) override { Voice("voice-stop", id, sound); }
    void OnVoiceWaiting(SePlayingID id, SeUniqueID sound) override { Voice("voice-waiting", id, sound); }

private:
    void Voice(const char* what, SePlayingID id, SeUniqueID sound)
    {
        Line(std::string("\"event\":\"") + what + "\",\"playingId\":" + std::to_string(id)
            + ",\"sound\":" + std::to_string(sound));
    }

    std::mutex m_mutex;
    std::ofstream m_file;
};

Log g_log;
Tools::HoldingIOHook g_io;

// The music callbacks a post asks for, with their names in the log.
constexpr struct
{
    SeUInt32 type;
    const char* name;
} MusicCallbacks[] = {{SeCallback_MusicSyncEntry, "music-entry"}, {SeCallback_MusicSyncBar, "music-bar"},
    {SeCallback_MusicSyncBeat, "music-beat"}, {SeCallback_MusicSyncUserCue, "music-cue"},
    {SeCallback_MusicSyncExit, "music-exit"}, {SeCallback_MusicSyncPoint, "music-sync-point"}};

// A name from a bank as a JSON string: quotes, backslashes and control characters escaped.
std::string JsonString(const char* text)
{
    std::string out = "\"";
    for (const char* c = text ? text : ""; *c; ++c)
    {
        const auto u = static_cast<unsigned char>(*c);
        if (u == '"' || u == '\\')
            out += std::string("\\") + *c;
        else if (u < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        }
        else
            out += *c;
    }
    return out + "\"";
}

SeUInt32 MusicCallbackFlags()
{
    SeUInt32 flags = 0;
    for (const auto& callback : MusicCallbacks)
        flags |= callback.type;
    return flags;
}

void OnCallback(SeUInt32 type, void* data)
{
    if (type & MusicCallbackFlags())
    {
        // Music records carry the segment's meter, not the event.
        const auto* sync = static_cast<const SeMusicSyncCallbackInfo*>(data);
        for (const auto& callback : MusicCallbacks)
            if (type == callback.type)
                g_log.Line(std::string("\"event\":\"") + callback.name
                    + "\",\"playingId\":" + std::to_string(sync->playingId)
                    + (type == SeCallback_MusicSyncUserCue ? ",\"cue\":" + std::to_string(sync->userCueId)
                                + ",\"name\":" + JsonString(sync->userCueName)
                                                           : ""));
        return;
    }
    const auto* info = static_cast<const SeEventCallbackInfo*>(data);
    const std::string head =
        ",\"playingId\":" + std::to_string(info->playingId) + ",\"eventId\":" + std::to_string(info->eventId);
    if (type == SeCallback_EndOfEvent)
    {
        g_log.Line("\"event\":\"end-of-event\"" + head);
    }
    else if (type == SeCallback_Marker)
    {
        const auto* marker = static_cast<const SeMarkerCallbackInfo*>(data);
        g_log.Line("\"event\":\"marker\"" + head + ",\"id\":" + std::to_string(marker->identifier) + ",\"position\":"
            + std::to_string(marker->position) + ",\"label\":\"" + (marker->label ? marker->label : "") + "\"");
    }
    else if (type == SeCallback_Duration)
    {
        const auto* duration = static_cast<const SeDurationCallbackInfo*>(data);
        g_log.Line("\"event\":\"duration\"" + head + ",\"sound\":" + std::to_string(duration->audioNodeId) + ",\"ms\":"
            + std::to_string(duration->duration) + ",\"estimatedMs\":" + std::to_string(duration->estimatedDuration));
    }
}

CSeAudioOutput* MakeOutput(const SePlatformInitSettings&)
{
    g_output = SeNew<CSeFileOutput>(g_LEngineDefaultPoolId, g_options.out.c_str(),
        g_options.channels == 6 ? SE_CHANNEL_MASK_5POINT1 : SE_CHANNEL_MASK_STEREO, CSeAudioClock::SampleRate(),
        g_options.asFloat);
    return g_output;
}

// A name, or a number when the word is all digits.
SeUniqueID Id(const std::string& word)
{
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos)
        return static_cast<SeUniqueID>(std::strtoul(word.c_str(), nullptr, 10));
    return SoundEngine::GetIDFromString(word.c_str());
}

// Lets the engine render count buffers and waits until they are in the file, or on the device
// for as long as they play.
bool Render(SeUInt32 count)
{
    if (!g_output)
    {
        const auto end = std::chrono::steady_clock::now()
            + std::chrono::microseconds(
                static_cast<SeUInt64>(count) * CSeAudioClock::FrameLength * 1000000 / CSeAudioClock::SampleRate());
        while (std::chrono::steady_clock::now() < end)
        {
            SoundEngine::RenderAudio();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        g_deviceFrames += static_cast<SeUInt64>(count) * CSeAudioClock::FrameLength;
        return true;
    }
    const SeUInt64 target = g_output->FramesWritten() + static_cast<SeUInt64>(count) * CSeAudioClock::FrameLength;
    g_output->Grant(count);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 + count / 10);
    while (g_output->FramesWritten() < target)
    {
        SoundEngine::RenderAudio();
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Runner
{
    std::vector<std::vector<uint8_t>*> banks;
    std::vector<SeGameObjectID> objects;
    // Each speaking object's dynamic sequence.
    std::vector<std::pair<SeGameObjectID, SePlayingID>> sequences;

    SePlayingID Sequence(SeGameObjectID object)
    {
        for (const auto& [known, sequence] : sequences)
            if (known == object)
                return sequence;
        const SePlayingID sequence = SoundEngine::DynamicSequence::Open(
            object, 0, nullptr, nullptr, SoundEngine::DynamicSequence::DynamicSequenceType_NormalTransition);
        sequences.emplace_back(object, sequence);
        return sequence;
    }

    // The node the dialogue event resolves to for the comma-separated values, or 0.
    static SeUniqueID Line(const std::string& dialogue, const std::string& values)
    {
        std::vector<SeUInt32> ids;
        std::istringstream list(values);
        for (std::string value; std::getline(list, value, ',');)
            ids.push_back(value == "*" ? 0 : Id(value));
        return SoundEngine::DynamicDialogue::ResolveDialogueEvent(
            Id(dialogue), ids.data(), static_cast<SeUInt32>(ids.size()));
    }

    void Object(SeGameObjectID object)
    {
        for (SeGameObjectID known : objects)
            if (known == object)
                return;
        SoundEngine::RegisterGameObj(object);
        objects.push_back(object);
    }

    void Log(const std::string& command, long long result, const std::string& extra = "")
    {
        g_log.Line("\"cmd\":\"" + command + "\",\"result\":" + std::to_string(result) + extra);
    }

    // Runs one line; false on an error that ends the script.
    bool Line(const std::string& text, int number)
    {
        std::istringstream words(text.substr(0, text.find('#')));
        std::string command;
        if (!(words >> command))
            return true;
        std::string a, b, c;
        words >> a >> b >> c;
        if (command == "bank")
        {
            auto* bytes = new std::vector<uint8_t>(ReadFile(a));
            banks.push_back(bytes);
            SeBankID id = 0;
            const SERESULT result = SoundEngine::LoadBank(bytes->data(), static_cast<SeUInt32>(bytes->size()), id);
            Log(command, result, ",\"bank\":" + std::to_string(id));
            return Check(result == SE_Success, number, "the bank did not load");
        }
        if (command == "post")
        {
            const SeGameObjectID object =
                b.empty() ? 1 : static_cast<SeGameObjectID>(std::strtoul(b.c_str(), nullptr, 10));
            Object(object);
            const SePlayingID id = SoundEngine::PostEvent(Id(a), object,
                SeCallback_EndOfEvent | SeCallback_Marker | SeCallback_Duration | MusicCallbackFlags(), &OnCallback,
                nullptr);
            Log(command, id, ",\"playingId\":" + std::to_string(id));
            return true;
        }
        if (command == "say")
        {
            const SeGameObjectID object =
                c.empty() ? 1 : static_cast<SeGameObjectID>(std::strtoul(c.c_str(), nullptr, 10));
            Object(object);
            const SeUniqueID node = Line(a, b);
            const SePlayingID sequence = Sequence(object);
            if (node != 0 && sequence != SE_INVALID_PLAYING_ID)
            {
                if (SoundEngine::DynamicSequence::Playlist* playlist =
                        SoundEngine::DynamicSequence::LockPlaylist(sequence))
                {
                    playlist->Enqueue(node);
                    SoundEngine::DynamicSequence::UnlockPlaylist(sequence);
                    SoundEngine::DynamicSequence::Play(sequence);
                }
            }
            Log(command, node, ",\"playingId\":" + std::to_string(sequence));
            return Check(node != 0, number, "the dialogue event has no line for these values");
        }
        if (command == "rtpc")
        {
            const SeGameObjectID object =
                c.empty() ? SE_INVALID_GAME_OBJECT : static_cast<SeGameObjectID>(std::strtoul(c.c_str(), nullptr, 10));
            if (!c.empty())
                Object(object);
            Log(command, SoundEngine::SetRTPCValue(Id(a), std::strtof(b.c_str(), nullptr), object));
            return true;
        }
        if (command == "state")
        {
            Log(command, SoundEngine::SetState(Id(a), Id(b)));
            return true;
        }
        if (command == "switch" || command == "trigger")
        {
            const std::string& objectWord = command == "switch" ? c : b;
            const SeGameObjectID object =
                objectWord.empty() ? 1 : static_cast<SeGameObjectID>(std::strtoul(objectWord.c_str(), nullptr, 10));
            Object(object);
            Log(command,
                command == "switch" ? SoundEngine::SetSwitch(Id(a), Id(b), object)
                                    : SoundEngine::PostTrigger(Id(a), object));
            return true;
        }
        if (command == "seek")
        {
            const SeGameObjectID object = static_cast<SeGameObjectID>(std::strtoul(b.c_str(), nullptr, 10));
            Log(command,
                SoundEngine::SeekOnEvent(Id(a), object, static_cast<SeTimeMs>(std::strtol(c.c_str(), nullptr, 10))));
            return true;
        }
        if (command == "stopall")
        {
            Log(command,
                SoundEngine::StopAll(a.empty() ? SE_INVALID_GAME_OBJECT
                                               : static_cast<SeGameObjectID>(std::strtoul(a.c_str(), nullptr, 10))));
            return true;
        }
        if (command == "render")
        {
            const bool done = Render(static_cast<SeUInt32>(std::strtoul(a.c_str(), nullptr, 10)));
            Log(command, done ? SE_Success : SE_Fail);
            return Check(done, number, "rendering stalled");
        }
        if (command == "until-idle")
        {
            const SeUInt32 most = a.empty() ? 1000 : static_cast<SeUInt32>(std::strtoul(a.c_str(), nullptr, 10));
            SeUInt32 rendered = 0;
            while (rendered < most && g_pPlayingIdMgr && g_pPlayingIdMgr->Count() > 0 && Render(1))
                ++rendered;
            Log(command, SE_Success, ",\"buffers\":" + std::to_string(rendered));
            return true;
        }
        if (command == "sleep")
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::strtoul(a.c_str(), nullptr, 10)));
            Log(command, SE_Success);
            return true;
        }
        if (command == "hold" || command == "release")
        {
            if (command == "hold")
                g_io.Hold(a);
            else
                g_io.Release(a);
            Log(command, a.empty() ? SE_InvalidParameter : SE_Success, ",\"file\":\"" + a + "\"");
            return Check(!a.empty(), number, "no file named");
        }
        return Check(false, number, ("unknown command " + command).c_str());
    }

    static bool Check(bool ok, int line, const char* what)
    {
        if (!ok)
            std::fprintf(stderr, "SeRender: line %d: %s\n", line, what);
        return ok;
    }

    ~Runner()
    {
        for (auto* bank : banks)
            delete bank;
    }
};

// The blocking disk device the game uses, reading streamed files from the media folder.
bool StartStreaming()
{
    const SeStreamingDeviceSettings device = GameStreamingDeviceSettings();
    std::vector<SeWChar> base(4 * SE_MAX_PATH);
    const std::string folder =
        g_options.media.empty() || g_options.media.back() == '/' ? g_options.media : g_options.media + "/";
    Utf8ToUtf16(folder.c_str(), base.data(), base.size());
    if (g_io.Start(device) != SE_Success || g_io.SetBasePath(base.data()) != SE_Success)
    {
        std::fprintf(stderr, "SeRender: cannot read streamed files from %s\n", folder.c_str());
        return false;
    }
    return true;
}

// A start that goes no further once the engine runs: the engine and the streams stop.
int GiveUp(const std::string& reason)
{
    std::fprintf(stderr, "SeRender: %s\n", reason.c_str());
    MusicEngine::Term();
    SoundEngine::Term();
    g_io.Term();
    return 1;
}

int Usage()
{
    std::fprintf(stderr,
        "usage: SeRender [--out file.wav | --device] [--rate 48000|24000] [--channels 2|6] [--float] [--media folder] [--log file] [script|-]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)
            g_options.out = argv[++i];
        else if (arg == "--media" && hasValue)
            g_options.media = argv[++i];
        else if (arg == "--log" && hasValue)
            g_options.log = argv[++i];
        else if (arg == "--rate" && hasValue)
            g_options.rate = static_cast<SeUInt32>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--channels" && hasValue)
            g_options.channels = static_cast<SeUInt32>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--float")
            g_options.asFloat = true;
        else if (arg == "--device")
            g_options.device = true;
        else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-')
            return Usage();
        else
            g_options.script = arg;
    }
    if ((g_options.rate != 48000 && g_options.rate != 24000) || (g_options.channels != 2 && g_options.channels != 6))
        return Usage();

    SePoolTableSettings table{20};
    MemoryMgr::Init(&table);
    StreamMgr::CSeStreamMgr::Create(SeStreamingSettings{65536});
    if (!StartStreaming())
        return 1;
    SeInitSettings settings;
    SoundEngine::GetDefaultInitSettings(settings);
    SePlatformInitSettings platform;
    SoundEngine::GetDefaultPlatformInitSettings(platform);
    platform.sampleRateSelector = g_options.rate == 24000 ? 1 : 0;
    platform.channelMask = g_options.channels == 6 ? SE_CHANNEL_MASK_5POINT1 : SE_CHANNEL_MASK_STEREO;
    if (!g_options.device)
        LEngine::SetOutputFactory(&MakeOutput);
    if (SoundEngine::Init(&settings, &platform) != SE_Success || (!g_options.device && !g_output))
    {
        std::fprintf(stderr, "SeRender: the sound engine did not start\n");
        return 1;
    }
    if (MusicEngine::Init(nullptr) != SE_Success)
        return GiveUp("the music engine did not start");
    // Without a device the engine renders on unheard: say so rather than play nothing.
    if (g_options.device && !LEngine::CurrentOutput()->DeviceInterface())
        return GiveUp("no sound device could be opened, so nothing would be heard");
    SoundEngine::RegisterCodec(0, 4, &LEngine::CreateStreamedVorbisCodec, &LEngine::CreateMemoryVorbisCodec);
    SoundEngine::RegisterPlugin(SePluginTypeEffect, 0, CSePitchShiftEffect::PluginId, &CSePitchShiftEffect::Create,
        &CSePitchShiftParams::Create);
    SoundEngine::RegisterPlugin(SePluginTypeEffect, 0, CSeTimeStretchEffect::PluginId, &CSeTimeStretchEffect::Create,
        &CSeTimeStretchParams::Create);
    if (!g_options.log.empty() && !g_log.Open(g_options.log))
        return GiveUp("cannot write " + g_options.log);
    LEngine::SetVoiceLog(&g_log);

    int status = 0;
    {
        Runner runner;
        std::ifstream file;
        std::istream* in = &std::cin;
        if (g_options.script != "-")
        {
            file.open(g_options.script);
            if (!file)
            {
                std::fprintf(stderr, "SeRender: cannot read %s\n", g_options.script.c_str());
                status = 1;
            }
            in = &file;
        }
        std::string line;
        for (int number = 1; status == 0 && std::getline(*in, line); ++number)
            if (!runner.Line(line, number))
                status = 1;
        // A read still held would keep the streams from closing.
        g_io.ReleaseAll();
        MusicEngine::Term();
        SoundEngine::Term();
    }
    LEngine::SetVoiceLog(nullptr);
    LEngine::SetOutputFactory(nullptr);
    g_io.Term();
    if (ISeStreamMgr::Get())
        ISeStreamMgr::Get()->Destroy();
    MemoryMgr::Term();
    return status;
}
