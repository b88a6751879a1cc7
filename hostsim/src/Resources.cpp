// Resources.cpp: the add-on's own location, its resource file and the calls that read it.
#include "hostsim/Resources.hpp"

#include "APIBase.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Host.hpp"

#include <boost/filesystem/path.hpp>
#include <cstring>
#include <pugixml.hpp>

namespace hostsim {
namespace {

// Strings must fit the add-on's 1,024-unit buffers with their terminator.
constexpr std::size_t kMaxStringUnits = 1023;
// The module that ACAPI_GetOwnResModule hands out. Find and RSHasDialog reject any other.
constexpr GSResModule kAddOnModule = 0x504D; // the add-on's only module

// The module path set by SetAddOnLocation and the resources parsed last. A reset empties both.
struct ResourceState {
    std::string addOnLocation;
    Resources resources;
};

ResourceState& RState() {
    static ResourceState state;
    return state;
}

const bool registered = detail::OnReset([] { RState() = ResourceState(); });

std::u16string Utf16(const char* utf8) { return GS::UniString(utf8).Units(); }

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
    throw ResourceFileError("Resource file " + source + ": " + what);
}

// A missing attribute throws through Fail, naming the element and the attribute. A present but
// non-numeric value reads as 0, and the result is cut to short.
short ShortAttribute(const pugi::xml_node& node, const char* name, const std::string& source) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        Fail(source, std::string("<") + node.name() + "> without " + name);
    return static_cast<short>(a.as_int());
}

// Builds a fresh Resources from the document. A repeated string id/index, dialog id or icon id
// keeps the last one read.
Resources Parse(const pugi::xml_document& document, const std::string& source,
                const boost::filesystem::path& folder) {
    Resources r;
    pugi::xml_node root = document.child("Resources");
    if (!root)
        Fail(source, "no <Resources> element");
    for (pugi::xml_node list : root.children("StringList")) {
        short id = ShortAttribute(list, "id", source);
        for (pugi::xml_node s : list.children("String")) {
            short index = ShortAttribute(s, "index", source);
            // The length is checked in UTF-16 units after conversion: 1,023 units pass and 1,024
            // throw.
            std::u16string text = Utf16(s.text().as_string(""));
            if (text.size() > kMaxStringUnits)
                Fail(source, "string " + std::to_string(id) + "/" + std::to_string(index) +
                                 " has " + std::to_string(text.size()) +
                                 " units; strings must be shorter than 1024");
            r.strings[{id, index}] = text;
        }
    }
    for (pugi::xml_node d : root.children("Dialog")) {
        DialogResource dialog;
        dialog.id = ShortAttribute(d, "id", source);
        dialog.title = Utf16(d.attribute("title").as_string(""));
        // Optional attributes fall back to 0, false or an empty string when absent.
        dialog.width = d.attribute("width").as_int();
        dialog.height = d.attribute("height").as_int();
        for (pugi::xml_node i : d.children("Item")) {
            DialogItemResource item;
            item.id = ShortAttribute(i, "id", source);
            item.kind = i.attribute("kind").as_string("");
            item.left = i.attribute("left").as_int();
            item.top = i.attribute("top").as_int();
            item.width = i.attribute("width").as_int();
            item.height = i.attribute("height").as_int();
            item.hidden = i.attribute("hidden").as_bool();
            item.disabled = i.attribute("disabled").as_bool();
            item.itemWidth = i.attribute("itemWidth").as_int();
            item.itemHeight = i.attribute("itemHeight").as_int();
            item.text = Utf16(i.text().as_string(""));
            dialog.items.push_back(item);
        }
        r.dialogs[dialog.id] = dialog;
    }
    for (pugi::xml_node i : root.children("Icon")) {
        IconResource icon;
        icon.id = ShortAttribute(i, "id", source);
        boost::filesystem::path file(i.attribute("file").as_string(""));
        // A relative icon path is resolved against the resource file's folder. Text loads pass an
        // empty folder, so their paths stay as written.
        icon.path = (folder.empty() || file.is_absolute() ? file : folder / file).string();
        r.icons[icon.id] = icon;
    }
    return r;
}

// Parse errors throw with pugixml's description and byte offset. The stored resources are replaced
// only after Parse succeeds, so a throw keeps the previous set.
void Load(const pugi::xml_parse_result& parsed, const pugi::xml_document& document,
          const std::string& source, const boost::filesystem::path& folder) {
    if (!parsed)
        Fail(source,
             std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));
    RState().resources = Parse(document, source, folder);
}

// A resource read by the add-on: its module must be the add-on's own.
const std::u16string* Find(const char* call, short resID, short index, GSResModule module) {
    if (module != kAddOnModule) {
        detail::RecordMisuse(std::string(call) + " with a module that is not the add-on's");
        return nullptr;
    }
    // A missing string gives null, and every caller then returns false.
    auto found = RState().resources.strings.find({resID, index});
    return found == RState().resources.strings.end() ? nullptr : &found->second;
}

// The 8-bit reads get no buffer size; the add-on's buffers hold 1,024 bytes. A longer UTF-8
// form is cut (at a character boundary) rather than overrun, and recorded as misuse.
void CopyBytes(const char* call, const std::u16string& text, char* buffer) {
    // The limit is checked on the UTF-8 bytes that are copied. A string within 1,023 UTF-16 units
    // can still exceed 1,023 bytes.
    GS::UniString::CStr bytes = GS::UniString(text).ToCStr();
    if (bytes.GetLength() > kMaxStringUnits)
        detail::RecordMisuse(std::string(call) + ": the UTF-8 text does not fit 1024 bytes");
    // The size passed counts the terminator.
    CHTruncate(bytes.Get(), buffer, static_cast<Int32>(kMaxStringUnits + 1), CC_UTF8);
}

} // namespace

// Stored as given; ACAPI_GetOwnLocation fails while it is empty.
void SetAddOnLocation(const std::string& utf8ModulePath) {
    RState().addOnLocation = utf8ModulePath;
}

std::string AddOnLocation() { return RState().addOnLocation; }

void LoadResourceFile(const std::string& utf8Path) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(utf8Path.c_str());
    // Only a missing or unreadable file gets this message. Bad content is reported by Load with
    // the parser's description.
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
        Fail(utf8Path, "cannot be read");
    Load(parsed, document, utf8Path, boost::filesystem::path(utf8Path).parent_path());
}

void LoadResourceText(const std::string& xml) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    // "(text)" names the source in error messages, and relative icon paths stay unresolved.
    Load(parsed, document, "(text)", boost::filesystem::path());
}

// Adds or replaces one string and leaves dialogs and icons alone. It does not go through Parse's
// length check.
void SetResourceString(short resID, short index, const std::u16string& text) {
    RState().resources.strings[{resID, index}] = text;
}

const Resources& AddOnResources() { return RState().resources; }

// Returns a pointer into the stored map. It stays valid until the resources are loaded again or
// reset.
const DialogResource* FindDialog(short id) {
    auto found = RState().resources.dialogs.find(id);
    return found == RState().resources.dialogs.end() ? nullptr : &found->second;
}

const IconResource* FindIcon(short id) {
    auto found = RState().resources.icons.find(id);
    return found == RState().resources.icons.end() ? nullptr : &found->second;
}

} // namespace hostsim

GSErrCode ACAPI_GetOwnLocation(IO::Location* location) {
    // Enter runs first, so an error it returns comes back before the parameters are checked.
    if (GSErrCode e = hostsim::detail::Enter("ACAPI_GetOwnLocation"))
        return e;
    if (location == nullptr)
        return APIERR_BADPARS;
    // With no location set, or after a reset, the call fails with APIERR_GENERAL.
    if (hostsim::RState().addOnLocation.empty())
        return APIERR_GENERAL;
    *location = IO::Location(hostsim::RState().addOnLocation.c_str());
    return NoError;
}

GSResModule ACAPI_GetOwnResModule() { return hostsim::kAddOnModule; }

// The copy length comes only from the stored string, terminator included. Strings that went
// through Parse are at most 1,023 units.
bool ACAPI_Resource_GetLocUStr(GS::uchar_t* buffer, short resID, short index, GSResModule module) {
    if (hostsim::detail::Enter("ACAPI_Resource_GetLocUStr") != 0)
        return false;
    const std::u16string* text = hostsim::Find("ACAPI_Resource_GetLocUStr", resID, index, module);
    if (text == nullptr)
        return false;
    std::memcpy(buffer, text->c_str(), (text->size() + 1) * sizeof(GS::uchar_t));
    return true;
}

bool ACAPI_Resource_GetLocStr(char* buffer, short resID, short index, GSResModule module) {
    if (hostsim::detail::Enter("ACAPI_Resource_GetLocStr") != 0)
        return false;
    const std::u16string* text = hostsim::Find("ACAPI_Resource_GetLocStr", resID, index, module);
    if (text == nullptr)
        return false;
    hostsim::CopyBytes("ACAPI_Resource_GetLocStr", *text, buffer);
    return true;
}

// Same look-up as the other reads: a foreign module or an unknown string returns false, and the
// string is copied whole into the UniString.
bool RSGetIndString(GS::UniString* result, short resID, short index, GSResModule module) {
    if (hostsim::detail::Enter("RSGetIndString") != 0)
        return false;
    const std::u16string* text = hostsim::Find("RSGetIndString", resID, index, module);
    if (text == nullptr)
        return false;
    *result = GS::UniString(*text);
    return true;
}

bool RSGetIndString(char* buffer, short resID, short index, GSResModule module) {
    if (hostsim::detail::Enter("RSGetIndString") != 0)
        return false;
    const std::u16string* text = hostsim::Find("RSGetIndString", resID, index, module);
    if (text == nullptr)
        return false;
    hostsim::CopyBytes("RSGetIndString", *text, buffer);
    return true;
}

bool RSHasDialog(short resID, GSResModule module) {
    if (hostsim::detail::Enter("RSHasDialog") != 0)
        return false;
    // The same module rule as Find; a dialog look-up takes the place of the string look-up.
    if (module != hostsim::kAddOnModule) {
        hostsim::detail::RecordMisuse("RSHasDialog with a module that is not the add-on's");
        return false;
    }
    return hostsim::FindDialog(resID) != nullptr;
}
