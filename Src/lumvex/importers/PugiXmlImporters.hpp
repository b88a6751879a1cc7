// PugiXmlImporters.hpp: importer templates over pugixml nodes and query results: required
// node selection, and the value importers of text, strings and numbers.
#pragma once

#include "lumvex/Converters.hpp"
#include "lumvex/TextConversion.hpp"

#include <boost/core/demangle.hpp>
#include <locale>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace lumvex::importers {

// A failed query or an empty query result inside an import.
class PugiXmlImportException : public std::runtime_error {
public:
    explicit PugiXmlImportException(const std::string& message)
        : std::runtime_error("Xml ImportError: " + message) {}
};

// Yields a value of type T from a source; specialised per value type and source (and per
// context category for the objects of one document kind).
template <typename Context, typename T, typename Source, typename Category, typename = void,
          typename = void, typename = void>
struct ValueImporter;

// Creates and fills one T from a node: operator()(Context&, const pugi::xml_node&,
// std::shared_ptr<T>& out, Key& key) sets `out` and the key to register it under (empty: not
// registered). Specialised per object type by each document kind.
template <typename Context, typename T, typename Source, typename Category, typename = void,
          typename = void, typename = void>
struct ObjectImporter;

namespace detail {

// The first result of `query` relative to `node`, in document order. T names the expected
// value type for the message only. Throws PugiXmlImportException when nothing matches.
template <typename T>
pugi::xpath_node SelectNodeSafe(const pugi::xml_node& node, const std::string& query) {
    pugi::xpath_node result = node.select_node(query.c_str());
    if (!result)
        throw PugiXmlImportException("No  result for query: " + query + "(looking for " +
                                     boost::core::demangle(typeid(T).name()) + ")");
    return result;
}

// The attribute's value, or the text of the node; missing text reads as "".
inline std::string _ReadText(const pugi::xpath_node& result) {
    if (result.attribute())
        return result.attribute().as_string("");
    if (result.node())
        return result.node().text().as_string("");
    throw PugiXmlImportException("Empty node! Maybe empty query result?");
}

} // namespace detail

template <typename Context, typename Category>
struct ValueImporter<Context, std::u16string, pugi::xml_attribute, Category> {
    std::u16string operator()(const Context&, const pugi::xml_attribute& attribute) const {
        return U(std::string(attribute.as_string("")));
    }
};

template <typename Context, typename Category>
struct ValueImporter<Context, std::u16string, pugi::xml_text, Category> {
    std::u16string operator()(const Context&, const pugi::xml_text& text) const {
        return U(std::string(text.as_string("")));
    }
};

// UTF-8 validated to UTF-16; invalid UTF-8 raises utfcpp's exception.
template <typename Context, typename Category>
struct ValueImporter<Context, std::u16string, pugi::xpath_node, Category> {
    std::u16string operator()(const Context& context, const pugi::xpath_node& result) const {
        if (result.attribute())
            return ValueImporter<Context, std::u16string, pugi::xml_attribute, Category>()(
                context, result.attribute());
        if (result.node())
            return ValueImporter<Context, std::u16string, pugi::xml_text, Category>()(
                context, result.node().text());
        throw PugiXmlImportException("Empty node! Maybe empty query result?");
    }
};

// The UTF-8 bytes as they are.
template <typename Context, typename Category>
struct ValueImporter<Context, std::string, pugi::xpath_node, Category> {
    std::string operator()(const Context&, const pugi::xpath_node& result) const {
        return detail::_ReadText(result);
    }
};

// Numbers in the classic locale; text without a number reads as 0.
template <typename Context, typename Category>
struct ValueImporter<Context, unsigned short, pugi::xpath_node, Category> {
    unsigned short operator()(const Context&, const pugi::xpath_node& result) const {
        return converters::RawConverter<unsigned short>()(detail::_ReadText(result).c_str(),
                                                          std::locale::classic());
    }
};

template <typename Context, typename Category>
struct ValueImporter<Context, double, pugi::xpath_node, Category> {
    double operator()(const Context&, const pugi::xpath_node& result) const {
        return converters::RawConverter<double>()(detail::_ReadText(result).c_str(),
                                                  std::locale::classic());
    }
};

} // namespace lumvex::importers
