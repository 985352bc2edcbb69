/*
 * Forwards to the current world; only IsEditor first checks that there is one, answering false
 * without it, so the other calls belong inside a world.
 */
#include "engine/core/Application.h"

#include "engine/core/World.h"

namespace engine {

void Application::Quit() {
    World::Current().RequestQuit();
}
bool Application::IsEditor() {
    return World::HasCurrent() && World::Current().IsEditor();
}
void Application::SetIsEditor(bool editor) {
    World::Current().SetIsEditor(editor);
}
bool Application::IsFocused() {
    return World::Current().IsFocused();
}
Event<>& Application::OnBeforeRender() {
    return World::Current().OnBeforeRender();
}

}  // namespace engine
