// Tests of the XML import framework: file and root errors, value importers, required
// queries and the registry of imported objects.
#include "lumvex/XmlImport.hpp"

#include "support/TempFolder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using lumvex::importers::PugiXmlImportException;
using lumvex::importers::ValueImporter;
using lumvex::importers::detail::SelectNodeSafe;
using testing::HasSubstr;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

namespace {

// An empty tag type that selects this file's importer specializations.
struct TestCategory {};

// A polymorphic base, so the registry can hold Colour and Gloss objects under the base type and
// cast them back.
struct Item {
    virtual ~Item() = default;
    std::u16string id;
};
struct Colour : Item {
    double luminance = 0;
};
struct Gloss : Item {
    unsigned short level = 0;
};

struct Book {
    std::vector<std::shared_ptr<Colour>> colours;
    std::vector<std::shared_ptr<Gloss>> glosses;
};

// An import context keyed by UTF-16 ids with Item as its base; copying is deleted, alive counts
// live instances so tests can see the context is destroyed after an import, and rootImports counts
// runs of the root importer.
class TestContext : public lumvex::ImportContext<TestContext, Item, std::u16string, TestCategory> {
public:
    TestContext() { ++alive; }
    ~TestContext() { --alive; }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;
    static int alive;
    static int rootImports;
};
int TestContext::alive = 0;
int TestContext::rootImports = 0;

// Selects the first node matching q and converts it to T; a query without a result throws
// PugiXmlImportException.
template <typename T> T Required(const TestContext& c, const pugi::xml_node& n, const char* q) {
    return ValueImporter<TestContext, T, pugi::xpath_node, TestCategory>()(c,
                                                                           SelectNodeSafe<T>(n, q));
}

} // namespace

namespace lumvex::importers {

// The colour is registered under Item as soon as its id is read, before lum is read, so it is
// already in the registry if reading lum throws; the caller stores it again under Colour using the
// returned key.
template <> struct ObjectImporter<TestContext, Colour, pugi::xml_node, TestCategory> {
    void operator()(TestContext& c, const pugi::xml_node& node, std::shared_ptr<Colour>& out,
                    std::u16string& key) const {
        out = std::make_shared<Colour>();
        out->id = Required<std::u16string>(c, node, "@id");
        c._StoreIfNotNull<TestContext::ObjectImporterTraits<Item>>(out, out->id);
        out->luminance = Required<double>(c, node, "@lum");
        key = out->id;
    }
};

// Colours are imported and registered first, so each gloss can find the colour it names through
// Lookup; swapping the two loops would make every reference unknown.
template <> struct ValueImporter<TestContext, Book, pugi::xml_node, TestCategory> {
    Book operator()(TestContext& c, const pugi::xml_node& root) const {
        ++TestContext::rootImports;
        Book book;
        for (const pugi::xpath_node& n : root.select_nodes("Colours/Colour")) {
            std::shared_ptr<Colour> colour;
            std::u16string key;
            ObjectImporter<TestContext, Colour, pugi::xml_node, TestCategory>()(c, n.node(), colour,
                                                                                key);
            c._StoreIfNotNull<TestContext::ObjectImporterTraits<Colour>>(colour, key);
            book.colours.push_back(colour);
        }
        for (const pugi::xpath_node& n : root.select_nodes("Glosses/Gloss")) {
            auto gloss = std::make_shared<Gloss>();
            gloss->id = Required<std::u16string>(c, n.node(), "@id");
            gloss->level = Required<unsigned short>(c, n.node(), "Level");
            // A gloss may name a colour imported before it.
            std::string colourRef = Required<std::string>(c, n.node(), "@colour");
            // An unknown reference aborts the whole import with a LumvexException; glosses
            // themselves are never registered.
            if (c.Lookup<Colour>(lumvex::U(colourRef)) == nullptr)
                throw lumvex::LumvexException("Unknown colour: " + colourRef);
            book.glosses.push_back(gloss);
        }
        return book;
    }
};

} // namespace lumvex::importers

namespace {

// Writes XML into a temporary folder and imports it with "Root" as the required document element;
// SetUp resets the static import counter, which would otherwise carry over from earlier tests.
class XmlImport : public testing::Test {
protected:
    std::string Write(const std::string& bytes, const std::string& name = "db.xml") {
        return folder.WriteFile(name, bytes).string();
    }
    Book Import(const std::string& path) {
        return lumvex::ImportFromXmlFile<TestContext, Book>(path, "Root");
    }
    void SetUp() override { TestContext::rootImports = 0; }

    TempFolder folder;
};

// The second colour has a non-ASCII id given as a character reference and an empty lum, and the
// Level text has spaces around it.
const char* const kBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Colours>
    <Colour id="C1" lum="0.85"/>
    <Colour id="Caf&#xE9;" lum=""/>
  </Colours>
  <Glosses><Gloss id="G1" colour="C1"><Level> 12 </Level></Gloss></Glosses>
</Root>)";

} // namespace

// Colours keep document order; alive being 0 shows the context was destroyed, and a use count of 1
// shows its registry released every object.
TEST_F(XmlImport, BuildsTheObjectGraphAndDropsTheContext) {
    Book book = Import(Write(kBook));
    ASSERT_EQ(book.colours.size(), 2u);
    EXPECT_EQ(book.colours[0]->id, u"C1");
    EXPECT_EQ(book.colours[0]->luminance, 0.85);
    EXPECT_EQ(book.colours[1]->id, u"Caf\u00E9");
    EXPECT_EQ(book.colours[1]->luminance, 0.0); // empty numeric text reads as 0
    ASSERT_EQ(book.glosses.size(), 1u);
    EXPECT_EQ(book.glosses[0]->level, 12);
    EXPECT_EQ(TestContext::alive, 0);
    // The registry let go: the result holds the only references.
    EXPECT_EQ(book.colours[0].use_count(), 1);
}

TEST_F(XmlImport, DetectsTheDocumentsEncoding) {
    std::u16string text =
        u"\uFEFF<Root><Colours><Colour id=\"\u00E9\" lum=\"1\"/></Colours></Root>";
    std::string utf16le;
    for (char16_t u : text) {
        utf16le.push_back(static_cast<char>(u & 0xFF));
        utf16le.push_back(static_cast<char>(u >> 8));
    }
    Book book = Import(Write(utf16le));
    ASSERT_EQ(book.colours.size(), 1u);
    EXPECT_EQ(book.colours[0]->id, u"\u00E9");
}

// Every failure occurs before the root importer runs. A missing file throws FileNotFoundException;
// a wrong or nested root, an empty file or a file with only a declaration gives "not found", since
// only the document element is checked; parse errors carry pugixml's description and byte offset.
TEST_F(XmlImport, FileAndRootErrors) {
    struct Case {
        const char* name;
        const char* bytes;   // null: no file
        const char* message; // after the path has been put in at %
    };
    const Case cases[] = {
        {"missing file", nullptr, "File not found: %"},
        {"other document element", "<Catalogue/>", "Xml object Root not found in %"},
        {"root below the document element", "<Top><Root/></Top>", "Xml object Root not found in %"},
        {"empty file", "", "Xml object Root not found in %"},
        {"only a declaration and a comment", "<?xml version='1.0'?><!-- none -->",
         "Xml object Root not found in %"},
        {"truncated document", "<Root><Colours>",
         "Malformed XML in %: Start-end tags mismatch at byte 14"},
        {"mismatched tags", "<Root><a></Root>",
         "Malformed XML in %: Start-end tags mismatch at byte 11"},
        {"broken start tag", "<Root",
         "Malformed XML in %: Error parsing start element tag at byte 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path =
            c.bytes != nullptr ? Write(c.bytes) : (folder.Path() / "none.xml").string();
        std::string message = c.message;
        // The placeholder is replaced by the actual temporary path, which differs on each run.
        message.replace(message.find('%'), 1, path);
        EXPECT_THAT([&] { Import(path); }, ThrowsMessage<lumvex::LumvexException>(StrEq(message)));
        EXPECT_EQ(TestContext::rootImports, 0);
    }
    EXPECT_THROW(Import((folder.Path() / "none.xml").string()), lumvex::FileNotFoundException);
}

// Importer exceptions reach the caller unwrapped: a LumvexException from the gloss check, a
// PugiXmlImportException for a missing Level, and a utfcpp exception for a truncated UTF-8 byte;
// the context is destroyed in each case.
TEST_F(XmlImport, ImporterExceptionsPassUnchanged) {
    std::string unknownColour =
        Write("<Root><Glosses><Gloss id='G' colour='C9'><Level>1</Level></Gloss></Glosses></Root>");
    EXPECT_THAT([&] { Import(unknownColour); },
                ThrowsMessage<lumvex::LumvexException>(StrEq("Unknown colour: C9")));
    std::string missingLevel = Write("<Root><Glosses><Gloss id='G' colour='C'/></Glosses></Root>");
    EXPECT_THAT([&] { Import(missingLevel); },
                ThrowsMessage<PugiXmlImportException>(
                    StrEq("Xml ImportError: No  result for query: Level(looking for unsigned "
                          "short)")));
    std::string badUtf8 = Write("<Root><Colours><Colour id='\xC3' lum='1'/></Colours></Root>");
    EXPECT_THROW(Import(badUtf8), utf8::exception);
    EXPECT_EQ(TestContext::alive, 0);
}

// Text is read from attributes, from element text with its spaces kept, from empty elements as ""
// and from CDATA content. Numbers use the classic locale: "0,85" gives 0, "70000" clamps to 65535
// as a short, "1e3" is 1 as a short but 1000 as a double, and " 3.7 " gives 3 and 3.7.
TEST(XmlValueImporters, ReadAttributesAndText) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<C n="0,85" e="" u="Caf&#xE9;" s="70000" d="1e3">
        <T> 3.7 </T><Empty/><Cdata><![CDATA[x<y]]></Cdata></C>)"));
    pugi::xml_node c = doc.child("C");
    TestContext ctx;
    struct TextCase {
        const char* query;
        std::string text;
    };
    const TextCase texts[] = {
        {"@n", "0,85"}, {"@e", ""},    {"@u", "Caf\xC3\xA9"},
        {"T", " 3.7 "}, {"Empty", ""}, {"Cdata", "x<y"},
    };
    for (const TextCase& t : texts) {
        SCOPED_TRACE(t.query);
        EXPECT_EQ(Required<std::string>(ctx, c, t.query), t.text);
        EXPECT_EQ(Required<std::u16string>(ctx, c, t.query), lumvex::U(t.text));
    }
    struct NumberCase {
        const char* query;
        unsigned short asShort;
        double asDouble;
    };
    const NumberCase numbers[] = {
        {"@n", 0, 0.0},    {"@e", 0, 0.0}, {"@s", 65535, 70000.0},
        {"@d", 1, 1000.0}, {"T", 3, 3.7},  {"@u", 0, 0.0},
    };
    for (const NumberCase& n : numbers) {
        SCOPED_TRACE(n.query);
        EXPECT_EQ(Required<unsigned short>(ctx, c, n.query), n.asShort);
        EXPECT_EQ(Required<double>(ctx, c, n.query), n.asDouble);
    }
    // The attribute and text sources read on their own.
    EXPECT_EQ((ValueImporter<TestContext, std::u16string, pugi::xml_attribute, TestCategory>()(
                  ctx, c.attribute("u"))),
              u"Caf\u00E9");
    // The text of an empty element reads as an empty string, not as an error.
    EXPECT_EQ((ValueImporter<TestContext, std::u16string, pugi::xml_text, TestCategory>()(
                  ctx, c.child("Empty").text())),
              u"");
}

// A query with no match reports the query and the wanted type; an empty xpath_node passed in
// directly gives the "Empty node!" message instead. Both messages keep the double space as
// written.
TEST(XmlValueImporters, QueryFailures) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<C a='1'/>"));
    pugi::xml_node c = doc.child("C");
    TestContext ctx;
    struct Case {
        const char* name;
        std::function<void()> read;
        const char* message;
    };
    const Case cases[] = {
        {"double", [&] { Required<double>(ctx, c, "@missing"); },
         "Xml ImportError: No  result for query: @missing(looking for double)"},
        {"unsigned short", [&] { Required<unsigned short>(ctx, c, "X/Y"); },
         "Xml ImportError: No  result for query: X/Y(looking for unsigned short)"},
        {"empty result, text",
         [&] {
             ValueImporter<TestContext, std::string, pugi::xpath_node, TestCategory>()(
                 ctx, pugi::xpath_node());
         },
         "Xml ImportError: Empty node! Maybe empty query result?"},
        {"empty result, UTF-16",
         [&] {
             ValueImporter<TestContext, std::u16string, pugi::xpath_node, TestCategory>()(
                 ctx, pugi::xpath_node());
         },
         "Xml ImportError: Empty node! Maybe empty query result?"},
        {"empty result, number",
         [&] {
             ValueImporter<TestContext, double, pugi::xpath_node, TestCategory>()(
                 ctx, pugi::xpath_node());
         },
         "Xml ImportError: Empty node! Maybe empty query result?"},
        {"empty result, short",
         [&] {
             ValueImporter<TestContext, unsigned short, pugi::xpath_node, TestCategory>()(
                 ctx, pugi::xpath_node());
         },
         "Xml ImportError: Empty node! Maybe empty query result?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_THAT(k.read, ThrowsMessage<PugiXmlImportException>(StrEq(k.message)));
    }
    // The string types' names are the type-information facility's.
    EXPECT_THAT([&] { Required<std::u16string>(ctx, c, "@b"); },
                ThrowsMessage<PugiXmlImportException>(
                    AllOf(StartsWith("Xml ImportError: No  result for query: @b(looking for "),
                          HasSubstr("char16_t"))));
    // A failed query is a runtime error, so the import rules' handlers catch it.
    EXPECT_THROW(Required<std::string>(ctx, c, "@b"), std::runtime_error);
}

// With two matches, SelectNodeSafe returns the first in document order, here the attribute holding
// "1".
TEST(XmlValueImporters, SelectNodeSafeTakesTheFirstInDocumentOrder) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<C><I v='1'/><I v='2'/></C>"));
    pugi::xpath_node first = SelectNodeSafe<std::string>(doc.child("C"), "I/@v");
    EXPECT_STREQ(first.attribute().value(), "1");
}

// A null pointer or an empty key is not stored. One key stored under two types makes two entries,
// and storing again under the same type and key replaces the entry. Lookup matches type and key
// exactly, case included, and gives null when the stored object is not of the requested type.
TEST(ImportRegistry, StoresReplacesAndLooksUpByKeyAndType) {
    TestContext ctx;
    // 1.0 is the standard default maximum load factor for unordered containers.
    EXPECT_EQ(ctx.registry.max_load_factor(), 1.0f);
    auto c1 = std::make_shared<Colour>();
    auto c2 = std::make_shared<Colour>();
    std::shared_ptr<Colour> none;

    ctx._StoreIfNotNull<TestContext::ObjectImporterTraits<Colour>>(c1, u"");
    ctx._StoreIfNotNull<TestContext::ObjectImporterTraits<Colour>>(none, u"K");
    EXPECT_TRUE(ctx.registry.empty());

    ctx._StoreIfNotNull<TestContext::ObjectImporterTraits<Colour>>(c1, u"K");
    ctx._StoreIfNotNull<TestContext::ObjectImporterTraits<Item>>(c1, u"K");
    EXPECT_EQ(ctx.registry.size(), 2u);
    EXPECT_EQ(ctx.Lookup<Colour>(u"K"), c1);
    EXPECT_EQ(std::dynamic_pointer_cast<Colour>(ctx.Lookup<Item>(u"K")), c1);

    ctx._StoreIfNotNull<TestContext::ObjectImporterTraits<Colour>>(c2, u"K");
    EXPECT_EQ(ctx.registry.size(), 2u);
    EXPECT_EQ(ctx.Lookup<Colour>(u"K"), c2);
    EXPECT_EQ(ctx.Lookup<Item>(u"K"), c1);

    // Registered under another type, or absent.
    EXPECT_EQ(ctx.Lookup<Gloss>(u"K"), nullptr);
    EXPECT_EQ(ctx.Lookup<Colour>(u"k"), nullptr);
    // Registered under Gloss's type but holding a Colour: the cast fails.
    ctx._StoreIfNotNull<TestContext::ObjectImporterTraits<Gloss>>(c1, u"G");
    EXPECT_EQ(ctx.Lookup<Gloss>(u"G"), nullptr);
}
