/*
 * Checks RandomSource for repeatable sequences, range limits and the shape of its geometric
 * samples. Every generator is built from a fixed seed, so the statistical checks give the same
 * outcome on each run for a given implementation. The bounds on spread and mean are loose enough
 * for a uniform source but would expose a strongly biased one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "MathTestUtil.h"

namespace {

using namespace engine;

// Mixes four kinds of draw so that a difference in the state left behind by one kind shows up in
// the values after it. The generator is taken by reference and advances with each call.
std::vector<float> Draw(RandomSource& random) {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(random.Range(0, 1000)));
        out.push_back(random.Value());
        out.push_back(random.Range(-5.0f, 5.0f));
        out.push_back(random.OnUnitSphere().x);
    }
    return out;
}

TEST(RandomSource, SameSeedSameSequence) {
    RandomSource a(1234), b(1234), other(4321);
    const std::vector<float> first = Draw(a);
    EXPECT_EQ(first, Draw(b));
    EXPECT_NE(first, Draw(other));
    // Drawing has moved the generator on, so seeding again must restore the complete starting
    // state.
    a.Seed(1234);
    EXPECT_EQ(Draw(a), first);
}

struct IntRangeCase {
    int lo, hi;
    std::set<int> expected;
};

TEST(RandomSource, IntegerRangesExcludeTheTopAndInclusiveIncludesIt) {
    RandomSource random(99);
    // An empty or reversed exclusive range yields its first argument, so (5, 2) gives 5, whereas
    // RangeInclusive accepts its ends in either order. With 600 draws over at most three values,
    // missing one by chance is negligible.
    const IntRangeCase exclusive[] = {
        {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}}, {5, 6, {5}}, {5, 5, {5}}, {5, 2, {5}}};
    for (const auto& c : exclusive) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.lo << ", " << c.hi << ")");
        std::set<int> seen;
        for (int i = 0; i < 600; ++i) seen.insert(random.Range(c.lo, c.hi));
        EXPECT_EQ(seen, c.expected);
    }
    const IntRangeCase inclusive[] = {{1, 3, {1, 2, 3}}, {4, 4, {4}}, {3, 1, {1, 2, 3}}};
    for (const auto& c : inclusive) {
        SCOPED_TRACE(testing::Message() << "RangeInclusive(" << c.lo << ", " << c.hi << ")");
        std::set<int> seen;
        for (int i = 0; i < 600; ++i) seen.insert(random.RangeInclusive(c.lo, c.hi));
        EXPECT_EQ(seen, c.expected);
    }
    // The full int span must not overflow.
    for (int i = 0; i < 100; ++i) {
        // The width INT_MAX - INT_MIN does not fit in an int, and the inclusive range has 2^32
        // values, one more than a 32-bit unsigned count can hold.
        const int v = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        random.RangeInclusive(INT_MIN, INT_MAX);
    }
}

TEST(RandomSource, FloatsStayWithinTheirClosedRange) {
    RandomSource random(5);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = Mathf::Min(lowest, v), highest = Mathf::Max(highest, v);
        const float r = random.Range(2.0f, 3.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 3.0f);
        EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
    }
    // These bounds show that the draws spread over the range instead of clustering inside it.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

TEST(RandomSource, GeometricSamples) {
    RandomSource random(11);
    Vector3 meanOnSphere(0.0f);
    for (int i = 0; i < 4000; ++i) {
        ASSERT_LE(Vec3::Magnitude(random.InsideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_LE(Vec2::Magnitude(random.InsideUnitCircle()), 1.0f + 1e-6f);
        const Vector3 on = random.OnUnitSphere();
        ASSERT_NEAR(Vec3::Magnitude(on), 1.0f, 1e-5f);
        meanOnSphere += on;
        ASSERT_NEAR(glm::length(random.Rotation()), 1.0f, 1e-5f);
    }
    // For uniform directions the mean of 4000 unit vectors has a typical length of 1 / sqrt(4000),
    // about 0.016, so 0.05 leaves room for chance while exposing a lopsided distribution.
    EXPECT_LT(Vec3::Magnitude(meanOnSphere / 4000.0f), 0.05f);
}

}  // namespace
