// ContentCache.cpp: file reading of content objects, names the cache accepts, key hashes.
#include "lumvex/ContentCache.hpp"

#include "lumvex/core/Platform.hpp"

#include <boost/filesystem/path.hpp>
#include <cstring>
#include <iostream>

namespace lumvex {

namespace detail {

// HashDouble compares with == 0 first because +0.0 and -0.0 compare equal but have different bit
// patterns. Returning 0 for both lets keys that compare equal hash equally.
std::size_t HashDouble(double value) {
    if (value == 0)
        return 0;
    std::uint64_t bits = 0;
    // memcpy reads the double's bit pattern without breaking the language's type-aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<std::size_t>(bits);
}

std::size_t HashName(const std::string& name) {
    std::size_t seed = 0;
    // A byte of 0xC3 becomes the signed char -61 and then the size_t 2^64-61, so the result
    // depends on the bytes and not on char's signedness.
    for (char c : name)
        seed = HashCombine(
            seed, static_cast<std::size_t>(static_cast<std::int64_t>(static_cast<signed char>(c))));
    return seed;
}

} // namespace detail

void ApplicationContentObject::Init(const char* path, const AnyKey& key) {
    char* bytes = nullptr;
    std::int64_t count = platform::ReadFile(path, bytes);
    // Here data stays null and size stays 0, which GetImpl takes as failure and does not cache.
    if (count == 0) {
        delete[] bytes; // the zero-length array of an empty file
        std::cerr << "NOT FOUND: " << path << '\n' << std::flush;
        return;
    }
    // From here the object owns the array, and the destructor or DropData frees it with delete[].
    data = bytes;
    size = count;
}

void ApplicationContentObject::DropData() {
    delete[] data;
    // Resetting both fields makes GetImpl's null-or-zero check discard the object, and stops the
    // destructor from freeing the array a second time.
    data = nullptr;
    size = 0;
}

ApplicationContentCache& ApplicationContentCache::Empty() {
    // As a function-local static, this cache is built on the first call, and that first call is
    // thread-safe.
    static ApplicationContentCache empty(".");
    return empty;
}

bool ApplicationContentCache::AcceptsName(const std::string& name) {
    if (name.empty())
        return false;
    boost::filesystem::path relative(name);
    bool leaves = relative.has_root_path();
    // Every component is checked, so "a/../b" is refused even though it resolves inside the
    // folder.
    for (const boost::filesystem::path& part : relative)
        leaves = leaves || part == "..";
    if (leaves)
        std::cerr << "REFUSED: " << name << " is outside the Icons folder\n" << std::flush;
    return !leaves;
}

} // namespace lumvex
