#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class World;
class InputSystem;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // A hidden window still gives the renderer its context: screenshots need no display of their own.
    bool visible = true;
    bool vsync = true;
    std::string title = "Tarn";
};

// A desktop window with an OpenGL 3.3 core context. Its events feed the world's keyboard, mouse, focus
// and quit; the world's cursor state goes back to it.
class Window {
public:
    // Nothing, with the reason in error, when there is no display or no suitable context.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    Window(const Window&) = delete;
    ~Window();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Visible() const { return visible_; }

    // Takes every waiting event into the world's input layer, focus and quit.
    void PumpEvents(World& world);
    // Shows or hides and locks or frees the pointer as the input layer asks. A pointer the platform
    // refuses to lock is handed back unlocked, and further cursor changes are refused.
    void ApplyCursor(InputSystem& input);
    void Present();

private:
    Window() = default;
    void OnKey(int scancode, bool down);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool relative_ = false;
    bool cursorShown_ = true;
};

}  // namespace engine
