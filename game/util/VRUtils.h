#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace Tarn {

// Scene-wide helper: a debug log mirrored on a world-space panel that can be read in the headset, and
// positional one-shot sounds whose pitch follows the time scale.
class VRUtils : public engine::Behaviour {
public:
    // Never empty: finds the scene's instance, or makes one.
    static VRUtils* Instance();

    std::string DebugFont;  // the font asset's name; empty for none
    engine::Color LogTextColor{0.0f, 1.0f, 1.0f, 1.0f};
    engine::Color WarnTextColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    engine::Color ErrTextColor{1.0f, 0.0f, 0.0f, 1.0f};
    // The panel: lines are its children, oldest first. Without it, messages reach the log only.
    engine::Ref<engine::Transform> DebugTextHolder;
    std::string LastDebugMsg;

    void Log(const std::string& message);
    void Warn(const std::string& message);
    void Error(const std::string& message);
    // A new line in that colour, or the newest line rewritten with a count when the message repeats.
    void VRDebugLog(const std::string& message, engine::Color color);
    void CullDebugPanel();

    // Plays the clip once on a temporary object at the position; nothing without a clip.
    engine::AudioSource* PlaySpatialClipAt(std::shared_ptr<engine::AudioClip> clip,
                                           const engine::Vector3& position, float volume,
                                           float spatialBlend = 1.0f, float randomizePitch = 0.0f);
    engine::AudioSource* PlaySpatialClipAt(std::shared_ptr<engine::AudioClip> clip,
                                           const engine::Vector3& position, float volume, float spatialBlend,
                                           float pitchMin, float pitchMax, float randomizePitch = 0.0f);

    void Awake() override;

private:
    float GetRandomizedPitch(float randomizePitch) const;
    float GetRandomizedPitch(float pitchMin, float pitchMax) const;
    engine::Text* NewestLine() const;
    void AddLine(const std::string& message, engine::Color color);

    float lineLimit_ = 10;
    int repeatCount_ = 0;
};

}  // namespace Tarn
