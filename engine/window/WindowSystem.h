#pragma once

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/window/GLRenderer.h"
#include "engine/window/Window.h"

namespace engine {

class AudioOutput;

// The desktop layer of a world: nothing until Open is called, so a world without it runs headless.
// Once open, the window's events enter the frame at its top, the frame is drawn after the
// before-render callbacks and shown at its end.
class WindowSystem final : public Subsystem {
public:
    explicit WindowSystem(World& world);
    ~WindowSystem() override;
    static WindowSystem* Of(World& world) { return world.GetSubsystem<WindowSystem>(); }

    // False, with the reason, when no window or context can be had; the world stays headless.
    bool Open(const WindowOptions& options, std::string& error);
    bool IsOpen() const { return renderer_ != nullptr; }
    void Close();
    engine::Window* GetWindow() const { return window_.get(); }
    GLRenderer* Renderer() const { return renderer_.get(); }

    // Plays the world's audio sources on a device from now on.
    void SetAudio(std::unique_ptr<AudioOutput> audio);
    AudioOutput* Audio() const { return audio_.get(); }

    // The last drawn frame as a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    void FrameBegin() override;
    void Render() override;
    void FrameEnd() override;

private:
    World& world_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<GLRenderer> renderer_;
    std::unique_ptr<AudioOutput> audio_;
    bool drawn_ = false;
};

}  // namespace engine
