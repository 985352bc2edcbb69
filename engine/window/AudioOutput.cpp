/*
 * Mirrors the audio system's playing sources onto OpenAL voices. Each Update marks the voices
 * unused, claims one for every clip and one-shot that should sound, and at the end frees those
 * left unclaimed. A voice keeps its OpenAL source for reuse, and a clip's samples are uploaded
 * once and kept in a map keyed by the clip's address. Open sets up the device and context that all
 * other calls work on.
 */
#include "engine/window/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/window/SceneWalk.h"

namespace engine {

namespace {

// The engine's space has +Z ahead and the device's has -Z ahead: z turns round on the way.
void SetVector(ALuint source, ALenum what, const Vector3& v) {
    alSource3f(source, what, v.x, v.y, -v.z);
}

const AudioListener* FindListener(World& world) {
    const AudioListener* found = nullptr;
    ForEachActiveObject(world, [&](const GameObject& g) {
        // The walk goes on after a match, so this return makes the first enabled listener win.
        if (found) return;
        if (const auto* l = g.GetComponent<AudioListener>(); l && l->enabled()) found = l;
    });
    return found;
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device gives no context";
        return nullptr;
    }
    // Gain falls as minDistance / (minDistance + blend * (d - minDistance)), held from maxDistance on.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    std::unique_ptr<AudioOutput> out(new AudioOutput());
    out->device_ = device;
    out->context_ = context;
    out->voices_.reserve(64);
    return out;
}

AudioOutput::~AudioOutput() {
    if (!context_) return;
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source. The context is made non-current before it is destroyed.
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

int AudioOutput::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner; }));
}

uint32_t AudioOutput::BufferOf(const std::shared_ptr<AudioClip>& clip) {
    Buffer& b = buffers_[clip.get()];
    // The key is a bare address that a later clip may reuse, so the weak pointer must still lead
    // to this same clip. Otherwise the samples are uploaded again under the existing buffer id.
    if (b.id && b.clip.lock() == clip) return b.id;
    if (!b.id) alGenBuffers(1, &b.id);
    b.clip = clip;
    const std::vector<float>& data = clip->Data();
    std::vector<int16_t> pcm(data.size());
    // Samples beyond full scale are clamped instead of wrapping: 1.5 becomes 32767 and -1.5
    // becomes -32767.
    for (size_t i = 0; i < data.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    // Stereo clips play as they are; only mono clips can be placed in space.
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b.id, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->Frequency());
    return b.id;
}

AudioOutput::Voice& AudioOutput::VoiceFor(const void* owner, const AudioClip* clip, bool& fresh) {
    fresh = false;
    // Owner and clip must both match. A source that changes its clip therefore gets another voice,
    // and its former one stays unclaimed and is stopped at the end of Update.
    for (Voice& v : voices_)
        if (v.owner == owner && v.clip == clip) {
            v.used = true;
            return v;
        }
    fresh = true;
    for (Voice& v : voices_)
        if (!v.owner) {
            v.owner = owner;
            v.clip = clip;
            v.used = true;
            return v;
        }
    Voice v;
    alGenSources(1, &v.source);
    v.owner = owner;
    v.clip = clip;
    v.used = true;
    // The list may reallocate here, so a reference from an earlier call must not be kept across
    // this one.
    voices_.push_back(v);
    return voices_.back();
}

void AudioOutput::Place(uint32_t source, const AudioSource& s, float volume) {
    // Muting only sets the gain to zero; the voice keeps running and stays in step.
    alSourcef(source, AL_GAIN, s.mute ? 0.0f : std::max(volume, 0.0f));
    alSourcef(source, AL_PITCH, std::max(s.pitch, 0.01f));
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) {
        // A position of zero relative to the listener, with no rolloff, makes the sound
        // independent of where the source is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        return;
    }
    // A partial blend keeps the direction and softens the fall with distance by as much.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    SetVector(source, AL_POSITION, s.transform().Position());
    // With a minimum distance of 1 and a source 5 away, blend 1 gives a gain of 1/5, while blend
    // 0.5 gives 1 / (1 + 0.5 * 4) = 1/3.
    alSourcef(source, AL_ROLLOFF_FACTOR, blend);
    alSourcef(source, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 1e-3f));
    alSourcef(source, AL_MAX_DISTANCE, std::max(s.maxDistance, s.minDistance));
}

void AudioOutput::Update(World& world) {
    const AudioSystem* audio = world.GetSubsystem<AudioSystem>();
    if (!audio) return;
    alListenerf(AL_GAIN, AudioListener::Volume());
    if (const AudioListener* listener = FindListener(world)) {
        const Transform& t = listener->transform();
        const Vector3 p = t.Position(), f = t.Forward(), u = t.Up();
        // The listener needs the same z flip as the sources, or front and back would be swapped
        // between them.
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (Voice& v : voices_) v.used = false;
    const bool paused = AudioListener::Pause();
    for (const Ref<AudioSource>& ref : audio->Sources()) {
        const AudioSource* s = ref.Get();
        if (!s || !s->IsPlaying()) continue;
        // A pitch of zero or less is held as a pause, since Place raises the pitch to at least
        // 0.01 and the voice would creep forward.
        const bool held = (paused && !s->ignoreListenerPause) || s->pitch <= 0.0f;
        auto play = [&](const void* owner, const std::shared_ptr<AudioClip>& clip, float volume, double at,
                        bool loop) {
            if (!clip || clip->Samples() == 0) return;
            bool fresh = false;
            Voice& v = VoiceFor(owner, clip.get(), fresh);
            if (fresh) {
                // OpenAL does not let the buffer of a playing source be changed, so it is stopped
                // first. The offset lets a sound that is already under way join at its current
                // time.
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
                alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(at));
            }
            alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            Place(v.source, *s, volume);
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (held && state == AL_PLAYING) alSourcePause(v.source);
            // A voice that has stopped without being fresh is left alone: the device may reach the
            // clip's end a little before the engine's clock does, and playing again would repeat
            // the start.
            if (!held && (fresh || state == AL_PAUSED)) alSourcePlay(v.source);
        };
        if (s->clip && s->Time() < s->clip->Length()) play(s, s->clip, s->volume, s->Time(), s->loop);
        // One-shots are told apart by their place among the source's one-shots of the same clip.
        const auto& shots = s->OneShots();
        for (size_t i = 0; i < shots.size(); ++i) {
            size_t rank = 0;
            // For the clips A, B, A the ranks are 0, 0, 1. The owners become s + 1, s + 1 and s +
            // 2, where the first two differ by clip and s itself stands for the main clip. These
            // addresses serve only as identities and are not read through.
            for (size_t j = 0; j < i; ++j) rank += shots[j].clip == shots[i].clip;
            const auto* owner = reinterpret_cast<const char*>(s) + 1 + rank;
            play(owner, shots[i].clip, s->volume * shots[i].volumeScale, shots[i].position, false);
        }
    }
    for (Voice& v : voices_)
        if (!v.used && v.owner) {
            // Detaching the buffer lets go of the clip's samples, and the null owner marks the
            // voice as free for VoiceFor.
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            v.owner = nullptr;
            v.clip = nullptr;
        }
}

}  // namespace engine
