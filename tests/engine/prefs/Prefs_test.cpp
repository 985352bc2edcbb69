/*
 * Runs the preferences facade through tables of cases: typed reads, what survives a reopen, odd
 * keys and texts, where the file lives, and stores that cannot be opened. Changes live in memory
 * until Save writes them, and Reopen drops the unsaved ones and loads the file again, so most
 * tests go set, save, reopen, read. Several also read the file directly with ReadPrefsDatabase, to
 * check the disk apart from the facade. The fixture gives each test a fresh directory and restores
 * the environment variables that the location tests change.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsDatabase.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

// Bit-exact, so -0 and +0 differ; any NaN matches any NaN.
bool SameFloat(float a, float b) {
    // NaN compares unequal even to itself, and its bit pattern may vary, so it is settled before
    // the bits are compared.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // The == operator would call -0 and +0 equal, although their bits are 0x80000000 and 0.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A case sets at most one of the three optionals, the one matching the stored type. An empty
// optional means that a read as that type must give the default.
struct Reading {
    const char* name;
    std::function<void()> set;  // writes key "k"
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

// None of these defaults occurs as a value in the table, so a read that falls back cannot be
// mistaken for one that found the key.
constexpr int kIntDefault = -7;
constexpr float kFloatDefault = -1.5f;
const std::string kStringDefault = "default";

// Reads "k" as all three types, whatever was stored. After SetInt("k", 42), GetInt gives 42,
// GetFloat gives -1.5 and GetString gives "default".
void ExpectReading(const Reading& row, const char* when) {
    SCOPED_TRACE(std::string(row.name) + ", " + when);
    EXPECT_EQ(Prefs::GetInt("k", kIntDefault), row.asInt.value_or(kIntDefault));
    const float expectedFloat = row.asFloat.value_or(kFloatDefault);
    const float readFloat = Prefs::GetFloat("k", kFloatDefault);
    EXPECT_TRUE(SameFloat(readFloat, expectedFloat)) << readFloat << " != " << expectedFloat;
    EXPECT_EQ(Prefs::GetString("k", kStringDefault), row.asString.value_or(kStringDefault));
    // Tests whether an optional is filled, not what it holds, so a stored 0 or empty string still
    // counts as present.
    EXPECT_EQ(Prefs::HasKey("k"), row.asInt || row.asFloat || row.asString);
}

TEST_F(PrefsTest, ReadsGiveTheValueOfTheSameTypeAndTheDefaultOtherwise) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Reading> rows = {
        {"missing", [] {}, {}, {}, {}},
        {"int", [] { Prefs::SetInt("k", 42); }, 42, {}, {}},
        {"int zero", [] { Prefs::SetInt("k", 0); }, 0, {}, {}},
        {"int min", [] { Prefs::SetInt("k", INT_MIN); }, INT_MIN, {}, {}},
        {"int max", [] { Prefs::SetInt("k", INT_MAX); }, INT_MAX, {}, {}},
        {"float", [] { Prefs::SetFloat("k", 2.5f); }, {}, 2.5f, {}},
        {"whole float stays a float", [] { Prefs::SetFloat("k", 3.0f); }, {}, 3.0f, {}},
        {"negative zero", [] { Prefs::SetFloat("k", -0.0f); }, {}, -0.0f, {}},
        {"nan", [=] { Prefs::SetFloat("k", kNan); }, {}, kNan, {}},
        {"infinity", [=] { Prefs::SetFloat("k", kInf); }, {}, kInf, {}},
        {"minus infinity", [=] { Prefs::SetFloat("k", -kInf); }, {}, -kInf, {}},
        {"largest float",
         [] { Prefs::SetFloat("k", std::numeric_limits<float>::max()); },
         {},
         std::numeric_limits<float>::max(),
         {}},
        {"smallest denormal",
         [] { Prefs::SetFloat("k", std::numeric_limits<float>::denorm_min()); },
         {},
         std::numeric_limits<float>::denorm_min(),
         {}},
        {"float needing all digits", [] { Prefs::SetFloat("k", 0.1f); }, {}, 0.1f, {}},
        {"string", [] { Prefs::SetString("k", "hello"); }, {}, {}, "hello"},
        {"empty string is a value", [] { Prefs::SetString("k", ""); }, {}, {}, ""},
        {"numeric string is not a number", [] { Prefs::SetString("k", "42"); }, {}, {}, "42"},
        {"int replaced by string",
         [] {
             Prefs::SetInt("k", 1);
             // A key has one value of one type: after this the int 1 is gone and GetInt falls back
             // to the default.
             Prefs::SetString("k", "x");
         },
         {},
         {},
         "x"},
        {"string replaced by float",
         [] {
             Prefs::SetString("k", "x");
             Prefs::SetFloat("k", 0.5f);
         },
         {},
         0.5f,
         {}},
        {"float replaced by int",
         [] {
             Prefs::SetFloat("k", 0.5f);
             Prefs::SetInt("k", 9);
         },
         9,
         {},
         {}},
        {"deleted",
         [] {
             Prefs::SetInt("k", 1);
             Prefs::DeleteKey("k");
         },
         {},
         {},
         {}},
    };
    for (const Reading& row : rows) {
        // Clears the previous row's "k". The deletion reaches the file with this row's own Save,
        // so even the row that sets nothing reopens an empty store.
        Prefs::DeleteAll();
        row.set();
        ExpectReading(row, "in memory");
        Prefs::Save();
        Prefs::Reopen();
        // The same expectations again, now from the file: NaN, -0, 0.1f and the smallest denormal
        // have to come back from the database unchanged.
        ExpectReading(row, "after reopening");
    }
}

// Covers the overloads without a fallback argument, which give zero or an empty string for an
// absent key.
TEST_F(PrefsTest, DefaultsOfTheFacade) {
    EXPECT_EQ(Prefs::GetInt("absent"), 0);
    EXPECT_EQ(Prefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(Prefs::GetString("absent"), "");
}

// The steps decide for themselves whether to call Save; the expected map is the whole content of
// the file, so a leftover key fails the case too.
struct Change {
    const char* name;
    std::function<void()> steps;  // run on a store that has saved kept=1 and other="x"
    PrefsValues expected;         // what a reopened store holds
};

TEST_F(PrefsTest, OnlySavedChangesSurviveReopening) {
    const std::vector<Change> rows = {
        {"unsaved set is dropped",
         [] {
             Prefs::SetInt("kept", 2);
             Prefs::SetInt("new", 3);
         },
         {{"kept", 1}, {"other", "x"}}},
        {"saved set is kept",
         [] {
             Prefs::SetInt("kept", 2);
             Prefs::SetInt("new", 3);
             Prefs::Save();
         },
         {{"kept", 2}, {"new", 3}, {"other", "x"}}},
        {"changes after a save are dropped",
         [] {
             Prefs::SetInt("kept", 2);
             Prefs::Save();
             // This 5 comes after the Save and is never written, so the reopened store holds 2.
             Prefs::SetInt("kept", 5);
         },
         {{"kept", 2}, {"other", "x"}}},
        {"unsaved delete is undone", [] { Prefs::DeleteKey("kept"); }, {{"kept", 1}, {"other", "x"}}},
        {"saved delete",
         [] {
             Prefs::DeleteKey("kept");
             Prefs::Save();
         },
         {{"other", "x"}}},
        {"unsaved delete all is undone", [] { Prefs::DeleteAll(); }, {{"kept", 1}, {"other", "x"}}},
        {"saved delete all",
         [] {
             Prefs::DeleteAll();
             Prefs::Save();
         },
         {}},
        {"delete all then set",
         [] {
             Prefs::DeleteAll();
             // The deletion and the new key go out in one Save. The delete must take kept and
             // other but not the key set after it.
             Prefs::SetString("new", "y");
             Prefs::Save();
         },
         {{"new", "y"}}},
        {"type change",
         [] {
             // The float has to replace the int under the same key; the file must not end up with
             // both.
             Prefs::SetFloat("kept", 1.5f);
             Prefs::Save();
         },
         {{"kept", 1.5f}, {"other", "x"}}},
    };
    for (const Change& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the same two saved keys on disk before each row. They have to be saved, or an
        // unsaved delete would have nothing to come back to.
        Prefs::DeleteAll();
        Prefs::SetInt("kept", 1);
        Prefs::SetString("other", "x");
        Prefs::Save();
        row.steps();
        Prefs::Reopen();

        // Read straight from the file, so that an error in the facade's own loading cannot hide
        // one in its saving.
        PrefsValues onDisk;
        ASSERT_TRUE(ReadPrefsDatabase(Prefs::StorePath(), onDisk).ok);
        EXPECT_EQ(onDisk, row.expected);
        // Checks absence as well as presence: a key missing from the expected map must be missing
        // from the store.
        for (const char* key : {"kept", "other", "new"}) {
            EXPECT_EQ(Prefs::HasKey(key), row.expected.contains(key)) << key;
        }
        // The type change row holds 1.5f here, and std::get<int> would throw on it; the contains
        // test comes first because at throws on a missing key.
        if (row.expected.contains("kept") && std::holds_alternative<int>(row.expected.at("kept"))) {
            EXPECT_EQ(Prefs::GetInt("kept", -1), std::get<int>(row.expected.at("kept")));
        }
    }
}

TEST_F(PrefsTest, KeysAndValuesAreStoredByteForByte) {
    // The texts must stay distinct, since each serves as a key and the final count relies on it.
    // The text with an embedded NUL needs its length, 3 + 1 + 6 = 10, or the string would stop at
    // "nul" and collide with the next entry.
    const std::vector<std::string> texts = {
        "",
        "it's",
        "say \"hi\"",
        "'); DROP TABLE prefs; --",
        "\"; DELETE FROM prefs; SELECT \"",
        "a;b;c",
        "?1",
        ":name",
        "%_*",
        "ключ",
        "鍵🔑",
        "e\u0301",  // the same letter as the next, composed differently: two keys
        "\u00e9",
        "Key",
        "key",
        "key ",
        std::string("nul\0inside", 10),
        std::string("nul"),
        std::string(10000, 'x'),
    };
    // Each key gets the following text as its value, and the last wraps round to the first: "Key"
    // holds "key" and "key" holds "key ". Each text is thus tried as both key and value, and two
    // keys confused with each other give a wrong value.
    for (size_t i = 0; i < texts.size(); ++i) Prefs::SetString(texts[i], texts[(i + 1) % texts.size()]);
    Prefs::Save();
    Prefs::Reopen();

    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(Prefs::GetString(texts[i], "missing"), texts[(i + 1) % texts.size()]) << "key #" << i;
    }
    PrefsValues onDisk;
    ASSERT_TRUE(ReadPrefsDatabase(Prefs::StorePath(), onDisk).ok);
    // Keys merged by case, by trailing space or by Unicode form would leave fewer rows than texts.
    EXPECT_EQ(onDisk.size(), texts.size());
}

// For the three variables an empty optional means unset, which differs from a variable that is set
// but empty.
struct Location {
    const char* name;
    std::optional<std::string> storePath, dataHome, home;  // relative to the test directory; "" set empty
    std::string expected;
};

void SetOrUnset(const char* name, const std::optional<std::string>& value, const std::string& dir) {
    // Three outcomes: no value unsets the variable, an empty value sets it empty, and "data"
    // becomes the test directory plus "/data". Joining an empty value too would turn it into a
    // real path and lose the case.
    if (!value)
        unsetenv(name);
    else
        setenv(name, value->empty() ? "" : (dir + "/" + *value).c_str(), 1);
}

// The explicit path wins over the data home, which wins over the home directory; a variable set to
// empty is passed over like an unset one. Only the explicit path names the file itself, while the
// others get a fixed tail appended.
TEST_F(PrefsTest, StoreLocationComesFromTheEnvironment) {
    const std::vector<Location> rows = {
        {"explicit path", "nested/dir/mine.db", "data", "home", "nested/dir/mine.db"},
        {"empty explicit path", "", "data", "home", "data/tarn/prefs.db"},
        {"data home", {}, "data", "home", "data/tarn/prefs.db"},
        {"empty data home", {}, "", "home", "home/.local/share/tarn/prefs.db"},
        {"home", {}, {}, "home", "home/.local/share/tarn/prefs.db"},
    };
    for (const Location& row : rows) {
        SCOPED_TRACE(row.name);
        // All three are set or unset for each row, so nothing carries over from the row before.
        SetOrUnset("TARN_PREFS_PATH", row.storePath, dir_.string());
        SetOrUnset("XDG_DATA_HOME", row.dataHome, dir_.string());
        SetOrUnset("HOME", row.home, dir_.string());
        // The location is worked out again on reopening, so the variables must be in place by now.
        Prefs::Reopen();
        const std::string expected = Path(row.expected);
        EXPECT_EQ(Prefs::StorePath(), expected);
        // No directory below the test's own exists at first, so the save has to create the
        // parents. Rows two and three share data/tarn/prefs.db; the later one overwrites "where",
        // which keeps the file at a single key.
        Prefs::SetString("where", row.name);
        Prefs::Save();
        PrefsValues onDisk;
        ASSERT_TRUE(ReadPrefsDatabase(expected, onDisk).ok);
        EXPECT_EQ(onDisk, PrefsValues({{"where", row.name}}));
    }
}

// A data home that is not absolute is skipped and the home directory is used, so the store does
// not depend on the working directory.
TEST_F(PrefsTest, RelativeDataHomeIsIgnored) {
    unsetenv("TARN_PREFS_PATH");
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("HOME", Path("home").c_str(), 1);
    Prefs::Reopen();
    EXPECT_EQ(Prefs::StorePath(), Path("home/.local/share/tarn/prefs.db"));
}

// Reads the raw bytes without newline translation; a file that cannot be opened gives an empty
// string.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PrefsTest, AStoreThatCannotBeOpenedKeepsWorkingInMemory) {
    std::filesystem::create_directory(Path("a directory"));
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // store tries to use the file as a directory.
    std::ofstream(Path("a file")) << "plain file";
    const std::string notADatabase(4096, 'z');
    std::ofstream(Path("garbage.db"), std::ios::binary) << notADatabase;

    struct Unopenable {
        const char* name;
        std::string path;
    };
    const std::vector<Unopenable> rows = {
        {"path is a directory", Path("a directory")},
        {"parent is a file", Path("a file/prefs.db")},
        {"file is not a database", Path("garbage.db")},
    };
    for (const Unopenable& row : rows) {
        SCOPED_TRACE(row.name);
        testing::internal::CaptureStderr();
        // Opening fails here, yet the set and get that follow must work from memory alone.
        UseStore(row.path);
        Prefs::SetInt("score", 12);
        EXPECT_EQ(Prefs::GetInt("score"), 12);
        Prefs::Save();
        Prefs::Reopen();
        // The 12 was never written, so reopening loses it; finding it would mean that the store
        // had saved somewhere after all.
        EXPECT_FALSE(Prefs::HasKey("score"));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("warning: preferences kept in memory only, cannot open '" + row.path + "'"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("warning: preferences not saved"), std::string::npos) << log;
    }
    // What we could not read, we must not overwrite.
    EXPECT_EQ(Contents(Path("garbage.db")), notADatabase);
    EXPECT_EQ(Contents(Path("a file")), "plain file");
}

}  // namespace
}  // namespace engine::test
