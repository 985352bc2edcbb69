#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/prefs/Prefs.h"

namespace engine::test {

// Remembers an environment variable and puts it back when the test ends.
class SavedEnvironment {
public:
    explicit SavedEnvironment(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedEnvironment() {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> value_;
};

// Every test gets a store of its own in a fresh directory, and leaves the environment as it found it.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path base = std::filesystem::temp_directory_path() / "tarn-prefs.XXXXXX";
        std::string pattern = base.string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        UseStore(Path("prefs.db"));
    }

    void TearDown() override {
        Prefs::Reopen();  // leaves nothing unsaved for the exit flush to write into a removed directory
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    static void UseStore(const std::string& path) {
        setenv("TARN_PREFS_PATH", path.c_str(), 1);
        Prefs::Reopen();
    }

    std::filesystem::path dir_;

private:
    SavedEnvironment storePath_{"TARN_PREFS_PATH"};
    SavedEnvironment dataHome_{"XDG_DATA_HOME"};
    SavedEnvironment home_{"HOME"};
};

}  // namespace engine::test
