#pragma once

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/rig/ScreenFader.h"

namespace tarn::test {

// A fader that notes every request and every opacity it applies, with the frame it happened in.
class RecordingFader : public Tarn::ScreenFader {
public:
    struct Applied {
        float alpha;
        int frame;
    };
    std::vector<std::string> requests;
    std::vector<Applied> applied;

    void DoFadeIn() override {
        requests.push_back("fade in");
        ScreenFader::DoFadeIn();
    }
    void DoFadeOut() override {
        requests.push_back("fade out");
        ScreenFader::DoFadeOut();
    }

protected:
    void SetFadeAlpha(float alpha) override {
        applied.push_back({alpha, engine::Time::FrameCount()});
        ScreenFader::SetFadeAlpha(alpha);
    }
};

// The fade square a fader built under the main camera, or none.
inline engine::GameObject* FadeSquare(const engine::Transform& camera) {
    engine::Transform* square = camera.Find("ScreenFader");
    return square ? &square->gameObject() : nullptr;
}

// The opacity the player sees through that square: 0 when it is not drawn.
inline float SeenOpacity(const engine::Transform& camera) {
    engine::GameObject* square = FadeSquare(camera);
    if (!square || !square->ActiveInHierarchy()) return 0.0f;
    return square->GetComponent<engine::Image>()->DrawnColor().a;
}

}  // namespace tarn::test
