/*
 * Builds a square on a canvas parented to the main camera and fades it by changing the opacity of
 * its canvas group. Fade requests meet in FadeTo, which replaces the running fade with one that
 * starts from the present opacity. Each step goes through SetFadeAlpha, which also switches the
 * square's object on and off. Without a main camera at Awake no square is built, and later fades
 * do nothing.
 */
#include "game/rig/ScreenFader.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(ScreenFader);

namespace {
// The square must lie beyond the camera's near clip plane, or it is not drawn.
constexpr float kDistanceAheadOfCamera = 0.03f;
constexpr int kSortingOrder = 100;
}  // namespace

void ScreenFader::Awake() {
    CreateFadeCanvas();
}

void ScreenFader::OnEnable() {
    SceneManager::SceneLoaded().Add(this, &ScreenFader::OnSceneLoadedFade);
}

void ScreenFader::OnDisable() {
    SceneManager::SceneLoaded().Remove(this, &ScreenFader::OnSceneLoadedFade);
}

void ScreenFader::CreateFadeCanvas() {
    if (fadeObject) return;
    const Canvas* first = GetComponentInChildren<Canvas>();
    if (first && first->gameObject().name == faderName) {
        // Another fader covers this camera already. Only the extra component goes: the object it sits
        // on is the main camera, with the head anchor and that fader's canvas.
        Destroy(this);
        return;
    }
    Camera* mainCamera = Camera::Main();
    if (!mainCamera) return;

    GameObject* fade = GameObject::Create(faderName, &mainCamera->transform());
    fade->transform().SetLocalPosition(Vector3(0.0f, 0.0f, kDistanceAheadOfCamera));
    fade->transform().SetLocalEulerAngles(Vector3(0.0f));

    auto* canvas = fade->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->sortingOrder = kSortingOrder;
    auto* group = fade->AddComponent<CanvasGroup>();
    // Together with raycastTarget below, this keeps the square from taking pointer input meant for
    // the interface behind it.
    group->interactable = false;
    auto* image = fade->AddComponent<Image>();
    image->color = FadeColor;
    image->raycastTarget = false;

    RectTransform& rect = RectTransform::Ensure(*fade);
    rect.anchorMin = Vector2(1.0f, 0.0f);
    rect.anchorMax = Vector2(0.0f, 1.0f);
    rect.pivot = Vector2(0.5f, 0.5f);
    rect.sizeDelta = Vector2(0.2f, 0.2f);
    // The size of 0.2 doubled gives a square 0.4 wide. At 0.03 from the eye its edges lie about 81
    // degrees off centre.
    fade->transform().SetLocalScale(Vector3(2.0f, 2.0f, 0.0f));

    fadeObject = fade;
    fadeRect = &rect;
    fadeCanvas = canvas;
    canvasGroup = group;
    fadeImage = image;
}

void ScreenFader::DoFadeIn() {
    FadeTo(1.0f);
}

void ScreenFader::DoFadeOut() {
    FadeTo(0.0f);
}

void ScreenFader::SetFadeLevel(float fadeLevel) {
    FadeTo(fadeLevel);
}

void ScreenFader::FadeTo(float target) {
    // Two fades at once would both write the opacity. Reversing at 0.4 continues from 0.4, without
    // a jump.
    if (currentFade->IsRunning()) StopCoroutine(currentFade.value);
    if (canvasGroup) currentFade.value = StartCoroutine(FadeRoutine(canvasGroup->alpha, target));
}

void ScreenFader::SetFadeAlpha(float alpha) {
    if (!canvasGroup) return;
    if (fadeObject && !fadeObject->ActiveSelf()) fadeObject->SetActive(true);
    canvasGroup->alpha = alpha;
    // Only a fade that ends on nothing at all stops drawing the square.
    if (alpha == 0.0f && fadeObject && fadeObject->ActiveSelf()) fadeObject->SetActive(false);
}

// Each step reads the speeds afresh, so a caller's change takes effect at once.
Routine ScreenFader::FadeRoutine(float from, float to) {
    SetFadeAlpha(from);
    const bool rising = to > from;
    float alpha = from;
    // The exact comparison ends because min and max land on the target itself. At speed 6 a full
    // fade takes about a sixth of a second; a speed of 0 holds it in place.
    while (alpha != to) {
        if (rising)
            alpha = std::min(alpha + Time::DeltaTime() * FadeInSpeed, to);
        else
            alpha = std::max(alpha - Time::DeltaTime() * FadeOutSpeed, to);
        SetFadeAlpha(alpha);
        co_await WaitForEndOfFrame();
    }
    co_await WaitForEndOfFrame();
    SetFadeAlpha(to);
}

void ScreenFader::OnSceneLoadedFade(Scene&, LoadSceneMode) {
    if (!FadeOnSceneLoaded || !fadeObject) return;
    // Covers the view at once, as opaque as FadeColor's own alpha.
    SetFadeAlpha(FadeColor.a);
    StartCoroutine(RevealAfterDelay());
}

Routine ScreenFader::RevealAfterDelay() {
    co_await WaitForSeconds(SceneFadeInDelay);
    DoFadeOut();
}

}  // namespace Tarn
