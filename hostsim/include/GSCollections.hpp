// GSCollections.hpp: the host's hash table and optional value, as far as the add-on uses them.
#pragma once

#include "APIBase.hpp"
#include "GSRoot.hpp"

#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

namespace GS {

// Hash of a key; guids hash over their 16 bytes.
template <typename K> struct Hasher {
    std::size_t operator()(const K& key) const { return std::hash<K>()(key); }
};
template <> struct Hasher<API_Guid> {
    std::size_t operator()(const API_Guid& guid) const {
        unsigned char bytes[sizeof guid];
        std::memcpy(bytes, &guid, sizeof guid);
        std::size_t hash = 14695981039346656037ull;
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
        return hash;
    }
};

template <typename K, typename V> class HashTable {
public:
    // Add keeps the stored value when the key is already present, because emplace does not
    // overwrite; Put replaces it.
    void Add(const K& key, const V& value) { items.emplace(key, value); }
    void Put(const K& key, const V& value) { items[key] = value; }
    bool ContainsKey(const K& key) const { return items.count(key) != 0; }
    // Get goes through at(), so a missing key throws std::out_of_range; call ContainsKey first.
    const V& Get(const K& key) const { return items.at(key); }
    // Delete answers false when the key was not there.
    bool Delete(const K& key) { return items.erase(key) != 0; }
    USize GetSize() const { return static_cast<USize>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    // Iteration yields key/value pairs (first, second) in an unspecified order that may change
    // after any Add or Put.
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::unordered_map<K, V, Hasher<K>> items;
};

template <typename T> class Optional {
public:
    Optional() = default;
    // Not explicit, so a plain T converts to an Optional holding it.
    Optional(const T& value) : value(value) {}
    bool HasValue() const { return value.has_value(); }
    // Get on an empty Optional throws std::bad_optional_access.
    const T& Get() const { return value.value(); }
    void Clear() { value.reset(); }

private:
    std::optional<T> value;
};

} // namespace GS
