/*
 * Ties window, renderer and audio output to the world's frame: events are pumped in FrameBegin,
 * the scene is drawn in Render and shown in FrameEnd. Window and renderer exist together or not at
 * all, so the frame methods test one and use both.
 */
#include "engine/window/WindowSystem.h"

#include <stb_image_write.h>

#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/window/AudioOutput.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(WindowSystem, 800);

WindowSystem::WindowSystem(World& world) : world_(world) {}

WindowSystem::~WindowSystem() {
    Close();
}

bool WindowSystem::Open(const WindowOptions& options, std::string& error) {
    Close();
    window_ = engine::Window::Open(options, error);
    if (!window_) return false;
    // Needs the context that opening the window has just made current.
    renderer_ = GLRenderer::Create(error);
    if (!renderer_) {
        window_.reset();
        return false;
    }
    Screen::SetResolution(window_->Width(), window_->Height());
    return true;
}

void WindowSystem::Close() {
    renderer_.reset();  // its GL objects go while the context is still there
    window_.reset();
    // Blocks presenting and screenshots after a reopen until Render has run again.
    drawn_ = false;
}

void WindowSystem::SetAudio(std::unique_ptr<AudioOutput> audio) {
    audio_ = std::move(audio);
}

void WindowSystem::FrameBegin() {
    if (window_) window_->PumpEvents(world_);
}

void WindowSystem::Render() {
    // Comes before the renderer check, so sound plays without a window too.
    if (audio_) audio_->Update(world_);
    if (!renderer_) return;
    if (InputSystem* input = world_.GetSubsystem<InputSystem>()) window_->ApplyCursor(*input);
    renderer_->Draw(world_, window_->Width(), window_->Height());
    drawn_ = true;
}

void WindowSystem::FrameEnd() {
    if (!renderer_ || !drawn_) return;
    if (window_->Visible()) {
        renderer_->BlitToWindow(window_->Width(), window_->Height());
        window_->Present();
    }
}

bool WindowSystem::SaveScreenshot(const std::string& path, std::string& error) const {
    if (!renderer_ || !drawn_) {
        error = "no frame has been drawn";
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    renderer_->ReadPixels(rgba, w, h);
    // The last argument is the row stride: four bytes a pixel, so 1280 pixels take 5120 bytes.
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace engine
