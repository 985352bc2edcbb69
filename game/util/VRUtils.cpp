/*
 * Writes debug messages both to the engine log and as lines of text on a panel in the scene, and
 * plays one-shot sounds at a point in the world. Log, Warn and Error differ in log level and
 * colour, then share VRDebugLog, which adds a line or rewrites the newest, culls the panel and
 * stores the message for the next comparison. The repeat count and the culling both rely on child
 * order: the last child is the newest line. The sound methods use none of that state.
 */
#include "game/util/VRUtils.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/Math.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VRUtils);

VRUtils* VRUtils::Instance() {
    return SceneSingleton<VRUtils>::FindOrCreate("VRUtils");
}

void VRUtils::Awake() {
    // A second instance removes only its own component, so whatever else sits on that object
    // stays.
    if (!SceneSingleton<VRUtils>::Claim(*this, SingletonRule::FirstStays)) {
        Destroy(this);
        return;
    }
    if (DebugFont.empty()) Debug::Log("DebugFont not specified for VRUTils component.", this);
}

void VRUtils::Log(const std::string& message) {
    Debug::Log(message, &gameObject());
    VRDebugLog(message, LogTextColor);
}

void VRUtils::Warn(const std::string& message) {
    Debug::LogWarning(message, &gameObject());
    VRDebugLog(message, WarnTextColor);
}

void VRUtils::Error(const std::string& message) {
    Debug::LogError(message, &gameObject());
    VRDebugLog(message, ErrTextColor);
}

void VRUtils::VRDebugLog(const std::string& message, Color color) {
    if (!DebugTextHolder) return;
    Text* newest = message == LastDebugMsg ? NewestLine() : nullptr;
    if (newest) {
        // A repeat keeps the colour of its first writing.
        ++repeatCount_;
        newest->text = Format("({0}) {1}", repeatCount_, message);
    } else {
        // Also when the repeated line is gone (culled by the scene, or the panel emptied).
        AddLine(message, color);
    }
    CullDebugPanel();
    // The bare message is kept, not the numbered text, or a third repeat would no longer match.
    // AddLine sets the count to 1, so the second writing shows "(2) ...".
    LastDebugMsg = message;
}

// The caller must have checked DebugTextHolder. Null when the panel is empty or its last child
// carries no Text; VRDebugLog then adds a fresh line.
Text* VRUtils::NewestLine() const {
    const Transform& holder = *DebugTextHolder;
    if (holder.ChildCount() == 0) return nullptr;
    return holder.GetChild(holder.ChildCount() - 1)->gameObject().GetComponent<Text>();
}

void VRUtils::AddLine(const std::string& message, Color color) {
    GameObject* line = GameObject::Create("Debug Text", DebugTextHolder.Get());
    Transform& t = line->transform();
    t.SetLocalPosition(Vector3(0.0f));
    t.SetLocalScale(Vector3(1.0f));
    Text* text = line->AddComponent<Text>();
    text->text = message;
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->verticalOverflow = VerticalWrapMode::Overflow;
    text->color = color;
    text->fontSize = 32;
    text->font = DebugFont;
    text->raycastTarget = false;
    text->rectTransform();
    t.SetLocalScale(Vector3(1.0f));
    t.SetLocalRotation(Quat::Identity());
    repeatCount_ = 1;
}

void VRUtils::CullDebugPanel() {
    if (!DebugTextHolder) return;
    Transform& holder = *DebugTextHolder;
    // At once, so lines written within one frame count as they are made.
    while (static_cast<float>(holder.ChildCount()) > lineLimit_)
        DestroyImmediate(&holder.GetChild(0)->gameObject());
}

// Adds the spread to the time scale: at scale 0.5 a spread of 0.1 gives 0.4 to 0.6.
float VRUtils::GetRandomizedPitch(float randomizePitch) const {
    return Time::TimeScale() + Random::Range(-randomizePitch, randomizePitch);
}

// Multiplies instead: at scale 0.5 a range of 0.8 to 1.2 gives 0.4 to 0.6. The range 1 to 1 means
// no variation and draws no random number.
float VRUtils::GetRandomizedPitch(float pitchMin, float pitchMax) const {
    const float timeScale = Time::TimeScale();
    if (pitchMin == 1.0f && pitchMax == 1.0f) return timeScale;
    return timeScale * Random::Range(pitchMin, pitchMax);
}

AudioSource* VRUtils::PlaySpatialClipAt(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                        float volume, float spatialBlend, float randomizePitch) {
    return PlaySpatialClipAt(std::move(clip), position, volume, spatialBlend, 1.0f, 1.0f, randomizePitch);
}

AudioSource* VRUtils::PlaySpatialClipAt(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                        float volume, float spatialBlend, float pitchMin, float pitchMax,
                                        float randomizePitch) {
    if (!clip) return nullptr;
    static const std::string kHolderName = "SpatialAudio - Temp";  // made once, not with every sound
    GameObject* holder = GameObject::Create(kHolderName);
    holder->transform().SetPosition(position);
    AudioSource* source = holder->AddComponent<AudioSource>();
    source->clip = clip;
    // A randomizePitch other than 0 wins over the pitch range. Following the time scale keeps
    // sound and game time together: at scale 0.5 a 2 s clip plays for 4 s of real time, which is 2
    // s of game time.
    source->pitch =
        randomizePitch != 0.0f ? GetRandomizedPitch(randomizePitch) : GetRandomizedPitch(pitchMin, pitchMax);
    source->spatialBlend = spatialBlend;
    source->volume = volume;
    source->Play();
    // Game time: a paused game keeps its sounds' objects, slow motion keeps them longer.
    Destroy(holder, clip->Length());
    return source;
}

}  // namespace Tarn
