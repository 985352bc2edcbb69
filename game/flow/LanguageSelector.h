#pragma once

#include <string>

#include "engine/core/World.h"

// A language button: stores its language and loads the next scene.
class LanguageSelector : public engine::Behaviour {
public:
    std::string languageIdString;
    int languageIdInt = 0;
    std::string sceneToLoad = "SceneSetHeight";

    void SelectLanguageAndProceed();
};
