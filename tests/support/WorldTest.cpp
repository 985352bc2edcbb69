/*
 * Gives tests a world of their own: preferences go to a temporary directory, log lines are
 * recorded, and the random seed is fixed. The fixture's members are built in the order prefs, log,
 * world, so the redirect and the capture are in place before the world is created. Teardown runs
 * the other way, with the world gone before both.
 */
#include "tests/support/WorldTest.h"

#include <cstdlib>
#include <filesystem>

#include "engine/prefs/Prefs.h"

namespace tarn::test {

LogCapture::LogCapture() {
    token_ = Debug::AddSink([this](LogLevel level, const std::string& text, const Object*) {
        lines_.push_back({level, text});
    });
}

LogCapture::~LogCapture() {
    // The sink captured this, so it must be gone before lines_ is destroyed.
    Debug::RemoveSink(token_);
}

bool LogCapture::Contains(const std::string& text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}

int LogCapture::Count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

std::vector<std::string> LogCapture::Matching(const std::string& fragment) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) out.push_back(l.text);
    return out;
}

ScopedPrefs::ScopedPrefs() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-prefs.XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    path_ = dir_ + "/prefs.db";
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TARN_PREFS_PATH")) {
        hadPrevious_ = true;
        previous_ = old;
    }
    setenv("TARN_PREFS_PATH", path_.c_str(), 1);
    Prefs::Reopen();
}

ScopedPrefs::~ScopedPrefs() {
    if (hadPrevious_)
        setenv("TARN_PREFS_PATH", previous_.c_str(), 1);
    else
        unsetenv("TARN_PREFS_PATH");
    // Reopened under the restored setting before the temporary directory is deleted.
    Prefs::Reopen();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

WorldTest::WorldTest() : world(std::make_unique<World>()) {
    Random::InitState(20261230);
}

WorldTest::~WorldTest() {
    world.reset();
}

void WorldTest::StepSeconds(float seconds, float frame) {
    // Adding 0.5 rounds to the nearest frame: at 1/90 s per frame, 0.1 s gives 9 frames and 0.005
    // s gives none.
    const int frames = static_cast<int>(seconds / frame + 0.5f);
    world->StepFrames(frames, frame);
}

}  // namespace tarn::test
