// ContentCache.hpp: the content cache: picture files of a content root's Icons folder, loaded
// by name and typed key on first request and shared afterwards.
#pragma once

#include "lumvex/VirtualSharedFromThis.hpp"

#include <boost/core/noncopyable.hpp>
#include <boost/functional/hash.hpp>
#include <boost/optional.hpp>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

namespace lumvex {

namespace detail {

// The key hash's combining step, 64-bit with wrap-around. Written out because Boost's own
// hash_combine mixes 64-bit values differently.
inline std::size_t HashCombine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}
// 0 for plus and minus zero, else the double's bit pattern.
std::size_t HashDouble(double value);
// Each character as a signed char widened to 64 bits, combined from 0.
std::size_t HashName(const std::string& name);

// The hash of a key value; specialised for each value type a key can hold.
template <class T> struct KeyValueHash;

template <> struct KeyValueHash<glm::dvec2> {
    std::size_t operator()(const glm::dvec2& v) const {
        return HashCombine(HashCombine(0, HashDouble(v.x)), HashDouble(v.y));
    }
};

} // namespace detail

// A typed, hashable key: the empty key or a value of any type with a KeyValueHash and ==.
class AnyKey {
public:
    class Concept {
    public:
        virtual std::size_t Hash() const = 0;
        virtual bool Equals(const Concept& other) const = 0;
        virtual Concept* Clone() const = 0; // owned by the caller
        virtual ~Concept() = default;
    };

    template <class T> class Model : public Concept {
    public:
        explicit Model(const T& value) : value(value) {}
        std::size_t Hash() const override {
            return detail::HashCombine(detail::HashCombine(0, typeid(T).hash_code()),
                                       detail::KeyValueHash<T>()(value));
        }
        bool Equals(const Concept& other) const override {
            return typeid(other) == typeid(Model<T>) &&
                   value == static_cast<const Model<T>&>(other).value;
        }
        Concept* Clone() const override { return new Model<T>(value); }

        T value;
    };

    class EmptyKeyModel : public Concept {
    public:
        std::size_t Hash() const override { return 0; }
        bool Equals(const Concept& other) const override {
            return typeid(other) == typeid(EmptyKeyModel);
        }
        Concept* Clone() const override { return new EmptyKeyModel; }
    };

    AnyKey() : concept(new EmptyKeyModel) {} // the empty key
    template <class T, class = std::enable_if_t<!std::is_same<std::decay_t<T>, AnyKey>::value>>
    explicit AnyKey(const T& value) : concept(new Model<T>(value)) {}
    AnyKey(const AnyKey& other) : concept(other.concept->Clone()) {}
    AnyKey& operator=(const AnyKey& other) {
        Concept* copy = other.concept->Clone();
        delete concept;
        concept = copy;
        return *this;
    }
    ~AnyKey() { delete concept; }

    std::size_t Hash() const { return concept->Hash(); }
    bool operator==(const AnyKey& other) const { return concept->Equals(*other.concept); }
    bool operator!=(const AnyKey& other) const { return !(*this == other); }

    bool IsEmpty() const { return typeid(*concept) == typeid(EmptyKeyModel); }
    // The value held; throws std::bad_cast when the key holds no T.
    template <class T> const T& Get() const {
        return dynamic_cast<const Model<T>&>(*concept).value;
    }

    Concept* concept; // owned, never null
};

namespace detail {

struct _CacheKey {
    _CacheKey(const std::string& name, const AnyKey& key) : name(name), key(key) {}

    bool operator==(const _CacheKey& other) const {
        return name == other.name && key.concept->Equals(*other.key.concept);
    }

    std::string name; // the file name in the Icons folder
    AnyKey key;
};

inline std::size_t hash_value(const _CacheKey& key) {
    return HashCombine(HashCombine(0, HashName(key.name)), key.key.Hash());
}

} // namespace detail

// The base of every cached object: the file's bytes.
class ApplicationContentObject : public virtual VirtualSharedFromThis<ApplicationContentObject>,
                                 private boost::noncopyable {
public:
    ~ApplicationContentObject() override { delete[] data; }

    // Reads the file into data and size. A file that gives no bytes (missing, unreadable, a
    // folder, empty) prints "NOT FOUND: " and the path on standard error and leaves data null
    // and size 0. `key` is for the derived class.
    void Init(const char* path, const AnyKey& key);

    char* data = nullptr; // owned (array)
    std::int64_t size = 0;

protected:
    // For a derived class whose bytes turned out unusable: frees them, so the cache discards
    // the object as it does one whose file gave none.
    void DropData();
};

class ApplicationContentCache;

// Makes the object of class T for a path and cache key; specialised for a class whose objects
// are made from other objects of the cache.
template <class T, class = void> struct ContentFactory {
    std::shared_ptr<T> operator()(ApplicationContentCache&, const std::string& path,
                                  const detail::_CacheKey& key) const {
        return std::make_shared<T>(path, key.key);
    }
};

template <class T, class = void> struct ContentPathProvider {
    std::string operator()(const std::string& root, const std::string& name) const {
        return root + "/Icons/" + name;
    }
};

// Each owner holds its own cache; objects handed out outlive it as long as they are held.
// User-interface thread only.
class ApplicationContentCache : private boost::noncopyable {
public:
    explicit ApplicationContentCache(const std::string& root) : root(root) {}

    // A cache rooted at ".", made on first use, living until the add-on is unloaded.
    static ApplicationContentCache& Empty();

    // The object of class T for file `name` and `key`, made and cached on first request. Null
    // when the file gives no usable bytes (nothing is cached then), when `name` is empty, when
    // `name` would leave the Icons folder (printed on standard error), and when an object of
    // another class is cached under the same name and key. A key T does not accept makes T's
    // constructor throw std::bad_cast, which passes out.
    template <class T> std::shared_ptr<T> Find(const std::string& name, const AnyKey& key) {
        return GetImpl<T>(detail::_CacheKey(name, key));
    }
    // The key holds *keyValue when set, else it is the empty key.
    template <class T, class K>
    std::shared_ptr<T> Find(const std::string& name, const boost::optional<K>& keyValue) {
        return Find<T>(name, keyValue ? AnyKey(*keyValue) : AnyKey());
    }

    template <class T> std::shared_ptr<T> GetImpl(const detail::_CacheKey& cacheKey) {
        if (!AcceptsName(cacheKey.name))
            return nullptr;
        const std::string path = ContentPathProvider<T>()(root, cacheKey.name);
        auto found = objects.find(cacheKey);
        if (found != objects.end())
            return std::dynamic_pointer_cast<T>(found->second);
        std::shared_ptr<T> object = ContentFactory<T>()(*this, path, cacheKey);
        if (object->data == nullptr || object->size == 0)
            return nullptr;
        objects[cacheKey] = object;
        return object;
    }

    const std::string& Root() const { return root; }
    std::size_t Count() const { return objects.size(); }

private:
    // False for an empty name and for one that leaves the Icons folder (a ".." part or an
    // absolute path); the latter is printed on standard error.
    static bool AcceptsName(const std::string& name);

    std::unordered_map<detail::_CacheKey, std::shared_ptr<ApplicationContentObject>,
                       boost::hash<detail::_CacheKey>>
        objects;
    std::string root;
};

} // namespace lumvex
