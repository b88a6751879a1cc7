// XmlImport.hpp: turns an XML document into an object graph: the import context with its
// registry of imported objects, and the import of a whole file.
#pragma once

#include "lumvex/Exceptions.hpp"
#include "lumvex/core/Platform.hpp"
#include "lumvex/importers/PugiXmlImporters.hpp"

#include <boost/functional/hash.hpp>
#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace lumvex {

// Base of every concrete import context; Derived is the concrete context itself. Element is
// the common base of registered objects, Key their key, Category the tag that selects the
// importer specialisations of this document kind.
template <typename Derived, typename Element, typename Key, typename Category> class ImportContext {
public:
    using ElementType = Element;
    using KeyType = Key;
    using ImportCategory = Category;
    using RegistryKey = std::pair<Key, std::type_index>;

    struct RegistryKeyHash {
        std::size_t operator()(const RegistryKey& k) const {
            std::size_t seed = 0;
            boost::hash_combine(seed, k.first);
            boost::hash_combine(seed, k.second.hash_code());
            return seed;
        }
    };

    // Names the type T an object is registered under and the node type it is imported from.
    template <typename T, typename Source = pugi::xml_node> struct ObjectImporterTraits {
        using Type = T;
        using SourceType = Source;
    };

    ImportContext() { registry.max_load_factor(1.0f); }

    // Registers `obj` under (key, Traits::Type), replacing an earlier entry; a null object or
    // an empty key registers nothing.
    template <typename Traits, typename T>
    void _StoreIfNotNull(std::shared_ptr<T>& obj, const Key& key) {
        if (!obj || key.empty())
            return;
        registry[RegistryKey(key, std::type_index(typeid(typename Traits::Type)))] =
            std::static_pointer_cast<Element>(obj);
    }

    // The object registered under (key, T), or null when there is none or it is not a T.
    template <typename T> std::shared_ptr<T> Lookup(const Key& key) const {
        auto found = registry.find(RegistryKey(key, std::type_index(typeid(T))));
        if (found == registry.end())
            return nullptr;
        return std::dynamic_pointer_cast<T>(found->second);
    }

    std::unordered_map<RegistryKey, std::shared_ptr<Element>, RegistryKeyHash> registry;
};

// Opens the UTF-8 path, parses it, selects the root node with `rootQuery` relative to the
// document and returns what the root value importer of T builds from it with a fresh
// Context. Throws FileNotFoundException when the file cannot be opened, LumvexException for
// a malformed document ("Malformed XML in <path>: <description> at byte <offset>") and when
// the query selects nothing ("Xml object <query> not found in <path>"); the importers'
// exceptions pass unchanged.
template <typename Context, typename T>
T ImportFromXmlFile(const std::string& path, const char* rootQuery) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(
        platform::ToPath(path).c_str(), pugi::parse_default, pugi::encoding_auto);
    if (parsed.status == pugi::status_file_not_found)
        throw FileNotFoundException(path);
    // A document without any element is reported by the root query below.
    if (!parsed && parsed.status != pugi::status_no_document_element)
        throw LumvexException("Malformed XML in " + path + ": " + parsed.description() +
                              " at byte " + std::to_string(parsed.offset));
    pugi::xml_node root = document.root().select_node(rootQuery).node();
    if (!root)
        throw LumvexException(std::string("Xml object ") + rootQuery + " not found in " + path);
    Context context;
    return importers::ValueImporter<Context, T, pugi::xml_node, typename Context::ImportCategory>()(
        context, root);
}

} // namespace lumvex
