#pragma once

#include <optional>
#include <utility>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class VRSpecialAttackManager;

// The displays on the player's wrists: health and mana bars, the score and the time left, turned
// towards the head. The game's countdown itself lives here; the game flow writes the values.
class VRWristDisplayManager : public engine::Behaviour {
public:
    static VRWristDisplayManager* Instance();

    engine::Ref<VRSpecialAttackManager> attackManager;  // found in the scene at start when unset
    engine::Ref<engine::Transform> headsetCamera;       // without it the canvases keep their turn
    engine::Ref<engine::Transform> leftWristCanvas;
    engine::Ref<engine::Transform> rightWristCanvas;
    engine::Ref<engine::Image> healthBarFill;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Image> manaBarFill;
    engine::Ref<engine::Text> timerText;
    float currentHealth = 100.0f;
    float maxHealth = 100.0f;
    float gameTimer = 300.0f;  // seconds left in the game

    void Awake() override;
    void Start() override;
    void Update() override;

    // The score with at least six digits, zero-padded.
    void UpdateScoreDisplay(int score);

private:
    void UpdateHealthBar();
    void UpdateManaAndTimer();
    void FaceCanvasesToHeadset();
    void FaceCanvasToHeadset(engine::Transform& canvas);

    // The minutes and seconds last written, and the text they went to.
    engine::Fresh<std::optional<std::pair<int, int>>> shownTime;
    engine::Fresh<engine::Ref<engine::Text>> shownText;
};
