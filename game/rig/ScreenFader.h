#pragma once

#include <string>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace engine {
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace Tarn {

// Darkens the whole view with a coloured square just in front of the main camera. Fading in covers
// the view (opacity toward 1), fading out reveals it. Every scene load covers the view at once and
// reveals it after a delay, so each scene's fader shows its own scene.
class ScreenFader : public engine::Behaviour {
public:
    bool FadeOnSceneLoaded = true;
    engine::Color FadeColor = engine::Color::Black();
    float FadeInSpeed = 6.0f;
    float FadeOutSpeed = 6.0f;
    float SceneFadeInDelay = 1.0f;

    virtual void DoFadeIn();
    virtual void DoFadeOut();
    virtual void SetFadeLevel(float fadeLevel);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void SetFadeAlpha(float alpha);
    virtual void CreateFadeCanvas();

private:
    void FadeTo(float target);
    engine::Routine FadeRoutine(float from, float to);
    engine::Routine RevealAfterDelay();
    void OnSceneLoadedFade(engine::Scene& scene, engine::LoadSceneMode mode);

    // A copy of the camera brings a copy of the fade object along, and keeps using that one.
    engine::Ref<engine::GameObject> fadeObject;
    engine::Ref<engine::RectTransform> fadeRect;
    engine::Ref<engine::Canvas> fadeCanvas;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> fadeImage;
    engine::Fresh<engine::Coroutine> currentFade;
    std::string faderName = "ScreenFader";
};

}  // namespace Tarn
