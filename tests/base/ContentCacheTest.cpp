// ContentCacheTest.cpp: the content cache with a content class of the test's own that keeps
// the file's bytes: sharing by name and key, files that give no bytes, refused names, keys.
#include "lumvex/ContentCache.hpp"

#include "support/TempFolder.hpp"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <string>

using lumvex::AnyKey;
using lumvex::ApplicationContentCache;
using lumvex::ApplicationContentObject;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Keeps the bytes and the path it was made for; counts constructions.
class RawContent : public ApplicationContentObject {
public:
    // Init receives the full path the cache passes along with the key. made counts every
    // construction, including ones whose file gave no bytes, so tests can tell how often the cache
    // built an object.
    RawContent(const std::string& path, const AnyKey& key) : path(path) {
        Init(path.c_str(), key);
        ++made;
    }
    // data and size are filled by Init; size is cast because the string constructor takes
    // std::size_t.
    std::string Bytes() const { return std::string(data, static_cast<std::size_t>(size)); }

    std::string path;
    static int made;
};
// The count is static and would carry across tests, so SetUp resets it.
int RawContent::made = 0;

// A second content class, used to show that a cached object is found only as its own class.
class OtherContent : public ApplicationContentObject {
public:
    OtherContent(const std::string& path, const AnyKey& key) { Init(path.c_str(), key); }
};

class ContentCacheTest : public testing::Test {
protected:
    // Icons holds a file with bytes, an empty file, and a directory named like an icon; the last
    // two must both count as giving no bytes.
    void SetUp() override {
        RawContent::made = 0;
        folder.WriteFile("Icons/a.png", "AAA");
        folder.WriteFile("Icons/empty.png", "");
        boost::filesystem::create_directories(folder.Path() / "Icons" / "sub.png");
    }
    std::string Root() const { return folder.Path().string(); }

    TempFolder folder;
};

} // namespace

// A second key type with the same numbers as a size.
namespace lumvex::detail {
// The hash reads only x, so keys with equal x collide; equality must still keep them apart by
// type.
template <> struct KeyValueHash<glm::vec2> {
    std::size_t operator()(const glm::vec2& v) const { return HashDouble(v.x); }
};
} // namespace lumvex::detail

TEST(AnyKey, EqualityAndHash) {
    struct Case {
        const char* name;
        AnyKey a, b;
        bool equal;
    };
    // -0.0 and 0.0 compare and hash as equal, while an empty key differs even from a zero size.
    const Case cases[] = {
        {"two empty keys", AnyKey(), AnyKey(), true},
        {"same size", AnyKey(glm::dvec2(16, 16)), AnyKey(glm::dvec2(16, 16)), true},
        {"zero and minus zero", AnyKey(glm::dvec2(0.0, 1)), AnyKey(glm::dvec2(-0.0, 1)), true},
        {"other height", AnyKey(glm::dvec2(16, 16)), AnyKey(glm::dvec2(16, 32)), false},
        {"size and empty key", AnyKey(glm::dvec2(0, 0)), AnyKey(), false},
        {"same numbers, other type", AnyKey(glm::dvec2(1, 2)), AnyKey(glm::vec2(1, 2)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        // Only equal keys need equal hashes; unequal keys may still collide.
        if (c.equal) {
            EXPECT_EQ(c.a.Hash(), c.b.Hash());
        }
    }
    EXPECT_EQ(AnyKey().Hash(), 0u);
}

TEST(AnyKey, CopiesOwnTheirValue) {
    AnyKey copy;
    {
        AnyKey original(glm::dvec2(3, 4));
        copy = original;
        AnyKey again(original);
        // Self-assignment must not free the value before copying it.
        again = again; // self-assignment keeps the value
        EXPECT_EQ(again, original);
    }
    // The copy still holds its value after the original and its other copy are destroyed.
    EXPECT_FALSE(copy.IsEmpty());
    EXPECT_EQ(copy.Get<glm::dvec2>(), glm::dvec2(3, 4));
    // Reading the value as a type other than the stored one throws std::bad_cast.
    EXPECT_THROW(copy.Get<double>(), std::bad_cast);
}

// Known answers of the name hash (64-bit wrap-around, characters as signed chars) with the
// empty key's hash 0.
TEST(CacheKey, HashOfNameAndEmptyKey) {
    struct Case {
        std::string name;
        std::size_t hash;
    };
    const Case cases[] = {
        {"", 0x28cd94bfdeu},
        {"a", 0x51357ed8beu},
        {"a.png", 0x29b552c9c77db250u},
        {"\xc3\xa9", 0xa4c87f0a0e0u}, // bytes above 127 widen as negative numbers
    };
    // With the empty key the expected hash depends on the name alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lumvex::detail::hash_value(lumvex::detail::_CacheKey(c.name, AnyKey())), c.hash);
    }
}

TEST_F(ContentCacheTest, SameNameAndKeyShareOneObject) {
    ApplicationContentCache cache(Root());
    auto first = cache.Find<RawContent>("a.png", AnyKey(glm::dvec2(16, 16)));
    auto again = cache.Find<RawContent>("a.png", AnyKey(glm::dvec2(16, 16)));
    auto otherSize = cache.Find<RawContent>("a.png", AnyKey(glm::dvec2(32, 16)));
    auto noSize = cache.Find<RawContent>("a.png", AnyKey());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Bytes(), "AAA");
    // The path handed to the content is the root, then Icons, then the name.
    EXPECT_EQ(first->path, Root() + "/Icons/a.png");
    EXPECT_EQ(again, first);
    EXPECT_NE(otherSize, first);
    EXPECT_NE(noSize, first);
    EXPECT_NE(noSize, otherSize);
    // Three different keys give three objects, and the repeated request made none.
    EXPECT_EQ(RawContent::made, 3);
    EXPECT_EQ(cache.Count(), 3u);
}

TEST_F(ContentCacheTest, OptionalKeyValue) {
    ApplicationContentCache cache(Root());
    auto sized = cache.Find<RawContent, glm::dvec2>("a.png", glm::dvec2(8, 8));
    auto unsized = cache.Find<RawContent, glm::dvec2>("a.png", boost::none);
    EXPECT_EQ(cache.Find<RawContent>("a.png", AnyKey(glm::dvec2(8, 8))), sized);
    // boost::none finds the same entry as an empty AnyKey, and a value finds the same entry as
    // that value wrapped in AnyKey.
    EXPECT_EQ(cache.Find<RawContent>("a.png", AnyKey()), unsized);
    EXPECT_NE(sized, unsized);
}

TEST_F(ContentCacheTest, FileWithoutBytesIsReportedOnEveryRequestAndNeverCached) {
    ApplicationContentCache cache(Root());
    // Each request builds an object, prints NOT FOUND and returns null, and nothing is cached. So
    // the second request repeats both: three names times two requests makes six constructions, and
    // Count stays zero.
    for (const char* name : {"missing.png", "empty.png", "sub.png"}) {
        SCOPED_TRACE(name);
        std::string line = "NOT FOUND: " + Root() + "/Icons/" + name + "\n";
        CaptureStderr();
        EXPECT_EQ(cache.Find<RawContent>(name, AnyKey()), nullptr);
        EXPECT_EQ(cache.Find<RawContent>(name, AnyKey()), nullptr);
        EXPECT_EQ(GetCapturedStderr(), line + line);
    }
    EXPECT_EQ(RawContent::made, 6);
    EXPECT_EQ(cache.Count(), 0u);

    // A file that appears later is read then.
    folder.WriteFile("Icons/missing.png", "late");
    // Because the failures were not cached, the file written afterwards is read on this request.
    auto late = cache.Find<RawContent>("missing.png", AnyKey());
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->Bytes(), "late");
}

TEST_F(ContentCacheTest, NamesThatAreEmptyOrLeaveTheIconsFolderAreRefused) {
    folder.WriteFile("secret.png", "outside");
    ApplicationContentCache cache(Root());
    CaptureStderr();
    // An empty name is refused silently, with no message at all.
    EXPECT_EQ(cache.Find<RawContent>("", AnyKey()), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "");

    const std::string absolute = (folder.Path() / "secret.png").string();
    // An escape through .., one through a subfolder followed by two steps up, and an absolute path
    // are each refused with a message before any object is built.
    for (const std::string& name :
         {std::string("../secret.png"), std::string("x/../../secret.png"), absolute}) {
        SCOPED_TRACE(name);
        CaptureStderr();
        EXPECT_EQ(cache.Find<RawContent>(name, AnyKey()), nullptr);
        EXPECT_EQ(GetCapturedStderr(), "REFUSED: " + name + " is outside the Icons folder\n");
    }
    EXPECT_EQ(RawContent::made, 0);
}

TEST_F(ContentCacheTest, ObjectOfAnotherClassUnderTheSameKeyGivesNull) {
    ApplicationContentCache cache(Root());
    auto raw = cache.Find<RawContent>("a.png", AnyKey());
    // The same name and key under another class gives null instead of a second object, and the
    // first object stays the only entry.
    EXPECT_EQ(cache.Find<OtherContent>("a.png", AnyKey()), nullptr);
    EXPECT_EQ(cache.Find<RawContent>("a.png", AnyKey()), raw);
    EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(ContentCacheTest, ObjectsOutliveTheirCache) {
    std::shared_ptr<RawContent> kept;
    {
        ApplicationContentCache cache(Root());
        kept = cache.Find<RawContent>("a.png", AnyKey());
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Bytes(), "AAA");
    // shared_from_this yields the same owner as the pointer the cache handed out, even after the
    // cache is gone.
    EXPECT_EQ(kept->shared_from_this(), kept);
}

// Empty() returns one shared instance rooted at ".", so missing files are reported relative to the
// working folder.
TEST(ContentCacheEmpty, IsOneCacheRootedAtTheWorkingFolder) {
    ApplicationContentCache& empty = ApplicationContentCache::Empty();
    EXPECT_EQ(&empty, &ApplicationContentCache::Empty());
    EXPECT_EQ(empty.Root(), ".");
    CaptureStderr();
    EXPECT_EQ(empty.Find<RawContent>("no-such-icon.png", AnyKey()), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "NOT FOUND: ./Icons/no-such-icon.png\n");
}
