/*
 * Opens an SDL window with an OpenGL context, turns SDL's events into engine input and mirrors the
 * wanted cursor state back to SDL. Open brings up SDL video once per process, then builds window
 * and context, handing over the Window only if both succeed. After that PumpEvents drains the
 * event queue into the simulated input layer, the screen size and the world's focus and quit
 * requests. ApplyCursor compares the wanted cursor with the state last applied, and Present shows
 * the back buffer.
 */
#include "engine/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <string_view>
#include <utility>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

struct KeyMapping {
    SDL_Scancode scancode;
    KeyCode key;
};

// The keys the engine knows, by their place on the keyboard.
constexpr KeyMapping kNamedKeys[] = {
    {SDL_SCANCODE_SPACE, KeyCode::Space},
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
    {SDL_SCANCODE_RETURN, KeyCode::Return},
    {SDL_SCANCODE_TAB, KeyCode::Tab},
    {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_DELETE, KeyCode::Delete},
    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
    {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
    {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
    {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
    {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    {SDL_SCANCODE_RALT, KeyCode::RightAlt},
    {SDL_SCANCODE_UP, KeyCode::UpArrow},
    {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
    {SDL_SCANCODE_F1, KeyCode::F1},
    {SDL_SCANCODE_F2, KeyCode::F2},
    {SDL_SCANCODE_F3, KeyCode::F3},
    {SDL_SCANCODE_F4, KeyCode::F4},
    {SDL_SCANCODE_F5, KeyCode::F5},
    {SDL_SCANCODE_F6, KeyCode::F6},
    {SDL_SCANCODE_F7, KeyCode::F7},
    {SDL_SCANCODE_F8, KeyCode::F8},
    {SDL_SCANCODE_F9, KeyCode::F9},
    {SDL_SCANCODE_F10, KeyCode::F10},
    {SDL_SCANCODE_F11, KeyCode::F11},
    {SDL_SCANCODE_F12, KeyCode::F12},
    {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
    {SDL_SCANCODE_0, KeyCode::Alpha0},
};

// Letters and the digits 1 to 9 are mapped by offset, which holds only while KeyCode keeps A to Z
// and Alpha1 to Alpha9 consecutive in the same order. SDL_SCANCODE_D lies 3 after SDL_SCANCODE_A,
// so it becomes KeyCode::A + 3. The digit 0 follows 9 in SDL, so it goes through the table with
// the named keys.
KeyCode KeyOf(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    // The digit row runs 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    for (const KeyMapping& m : kNamedKeys)
        if (m.scancode == scancode) return m.key;
    // None tells OnKey to drop the key.
    return KeyCode::None;
}

// Gives -1 for buttons beyond the three mapped ones, such as side buttons, and PumpEvents skips
// those.
int MouseButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return static_cast<int>(MouseButton::Left);
        case SDL_BUTTON_RIGHT:
            return static_cast<int>(MouseButton::Right);
        case SDL_BUTTON_MIDDLE:
            return static_cast<int>(MouseButton::Middle);
        default:
            return -1;
    }
}

bool offscreenOnly = false;  // SDL found no display and draws off screen

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (options.width < 1 || options.height < 1) {
        error = "a window needs a size of at least 1 x 1";
        return nullptr;
    }
    // Video and the GL library stay loaded once opened, for the rest of the process: the drivers keep
    // process-wide state that unloading and loading again would throw away and rebuild each time.
    static bool videoUp = false;
    if (!videoUp) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display for a window: ") + SDL_GetError();
            return nullptr;
        }
        videoUp = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        // Kept at file scope because the driver is looked up only on the first call, while each
        // later Open still has to refuse a visible window on it.
        offscreenOnly = driver && std::string_view(driver) == "offscreen";
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            error = std::string("no OpenGL library: ") + SDL_GetError();
            return nullptr;
        }
    }
    if (options.visible && offscreenOnly) {
        // Drawing still works there, but nobody would see the window.
        error = "no display for a window (set DISPLAY or WAYLAND_DISPLAY)";
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    // The constructor is private, out of reach of make_unique. Owning the object from here lets
    // every early return below clean up through the destructor.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("the window could not be made: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    // Acts on the current context, which SDL_GL_CreateContext has just made this one. The result
    // is not checked: a driver that refuses vsync does not stop the window from opening.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    w->width_ = options.width;
    w->height_ = options.height;
    w->visible_ = options.visible;
    return w;
}

// Also runs on a half-built window when Open fails, hence the null checks. The context goes before
// the window it was made for. Relative mouse mode and cursor visibility belong to SDL as a whole,
// not to this window, so they are put back to normal here.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (relative_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (!cursorShown_) SDL_ShowCursor(SDL_ENABLE);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::OnKey(int scancode, bool down) {
    const KeyCode key = KeyOf(scancode);
    if (key != KeyCode::None) SimulatedInput::SetKey(key, down);
}

void Window::PumpEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world.RequestQuit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key makes SDL send repeated key-downs; only the first press and the
                // release pass on.
                if (!e.key.repeat) OnKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int b = MouseButtonOf(e.button.button);
                if (b >= 0)
                    SimulatedInput::SetMouseButton(static_cast<MouseButton>(b),
                                                   e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_MOUSEMOTION:
                // Screen points count from the bottom left, so the window's downward y turns round.
                SimulatedInput::MoveMouse(
                    {static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
                break;
            case SDL_MOUSEWHEEL:
                SimulatedInput::Scroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.SetFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.SetFocus(false);
                // SIZE_CHANGED comes for resizes by the user and by the program alike. A size with
                // a zero side is ignored, so the last usable one stays in force for drawing.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 &&
                    e.window.data2 > 0) {
                    width_ = e.window.data1;
                    height_ = e.window.data2;
                    Screen::SetResolution(width_, height_);
                }
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) world.RequestQuit();
                break;
            default:
                break;
        }
    }
}

void Window::ApplyCursor(InputSystem& input) {
    const bool wantRelative = input.cursorLock == CursorLockMode::Locked;
    // SDL is called only when the wanted state differs from the one last applied, so an unchanged
    // cursor costs nothing per frame.
    if (wantRelative != relative_) {
        if (SDL_SetRelativeMouseMode(wantRelative ? SDL_TRUE : SDL_FALSE) == 0) {
            relative_ = wantRelative;
        } else {
            // Writing None back makes the next call find nothing to change after a refused lock,
            // instead of asking the platform again each frame.
            input.cursorLock = CursorLockMode::None;
            input.refuseCursor = true;
        }
    }
    // Tests the lock actually reached, not the one asked for: a locked pointer is hidden even with
    // cursorVisible set, while a refused lock leaves it showing.
    const bool wantShown = input.cursorVisible && !relative_;
    if (wantShown != cursorShown_) {
        SDL_ShowCursor(wantShown ? SDL_ENABLE : SDL_DISABLE);
        cursorShown_ = wantShown;
    }
}

// With vsync on, the swap may wait for the display's refresh and so pace the frame loop.
void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine

#if defined(__SANITIZE_ADDRESS__)
// The leak checker runs at exit, while the system's display and bus libraries still hold what they
// allocated for the process; those are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its unmangled name. Each line is one pattern,
    // matched against the module, function and source names in a leak's stack.
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libSDL2-2.0.so\nleak:libLLVM\nleak:swrast_dri.so\n"
           "leak:libgallium\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libopenal.so\n";
}
#endif
