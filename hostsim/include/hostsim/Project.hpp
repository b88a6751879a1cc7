// Project.hpp: the test-facing API of the open project: build attributes and elements, read
// back what the add-on wrote, and count what the disposal calls release.
#pragma once

#include "APIAttributes.hpp"
#include "APIElements.hpp"
#include "GSRoot.hpp"

#include <optional>
#include <string>
#include <vector>

namespace hostsim {

// The variable-length parts of an attribute, held by the project as plain data.
struct AttributeParts {
    std::vector<API_FillLine> fillLines;
    std::vector<double> fillParts;
    std::vector<API_SymbolFillItem> symbolItems;
    std::vector<API_CompositeSkin> skins;
    std::vector<API_CompositeLine> lineComponents;
    // The zone-category parameters as a handle of the host's own (copied in and out); empty
    // when the attribute has none.
    std::vector<char> zoneParamBytes;
    std::vector<std::vector<char>> zoneParamArrays; // the array handle of each parameter
};

// One stored attribute, as the project holds it.
struct StoredAttribute {
    API_Attribute record; // the header's index and guid are the stored ones
    std::u16string name;
    std::string name8; // the 8-bit name; a fill's may differ from the Unicode one
    AttributeParts parts;
    // Building materials: the three texts the record's text pointers carry.
    std::u16string texts[3];
    // Surface materials: the path of the texture file, empty when it has none.
    std::string texturePath;
};

// Adds an attribute of the record's type as the next index, whatever the undo scope. The name
// must be new for the type; name8 defaults to the UTF-8 form of name. Returns the index.
// Throws std::invalid_argument for a name in use or a zero type.
Int32 AddAttribute(const API_Attribute& record, const std::u16string& name,
                   const AttributeParts& parts = {}, const std::string& name8 = {});
// Creates the attribute, or replaces the record of the one of that type and name (keeping its
// index, guid and names), as the host's own library scripts do. Returns the index.
Int32 DefineAttribute(const API_Attribute& record, const std::u16string& name);
// A convenience for the common ones.
Int32 AddSolidFill(const std::u16string& name, const std::string& name8 = {});
Int32 AddFill(API_FillSubtype subType, const std::u16string& name, const std::string& name8 = {});
Int32 AddPen(const API_RGBColor& rgb);
// Sets the texture file that a read of a surface material allocates a location for.
void SetTextureFile(Int32 materialIndex, const std::string& utf8Path);
// Leaves an empty (deleted) slot of the type at the next index; returns the index.
Int32 AddDeletedSlot(API_AttributeTypeID typeID);

// The stored attribute of a type and index; empty for a free or deleted slot.
std::optional<StoredAttribute> Attribute(API_AttributeTypeID typeID, Int32 index);
std::optional<StoredAttribute> AttributeByName(API_AttributeTypeID typeID,
                                               const std::u16string& name);
// The highest index in use of the type, and the number of live attributes.
Int32 AttributeSlots(API_AttributeTypeID typeID);
int AttributeCount(API_AttributeTypeID typeID);

// ---- Elements ----

// The memo parts of an element, held by the project as plain data.
struct ElementParts {
    std::vector<API_Coord> coords;
    std::vector<Int32> pends;
    std::vector<API_PolyArc> parcs;
    std::vector<char> paramBytes;               // the parameter handle's bytes
    std::vector<std::vector<char>> paramArrays; // the array handle of each parameter
    std::vector<char> textContent;              // bytes with the terminator
    std::vector<API_CWFrameType> cWallFrames;
    std::vector<API_CWFrameType> cWallFrameDefaults;
    std::vector<API_CWPanelType> cWallPanels;
    std::vector<API_CWPanelType> cWallPanelDefaults;
};

struct StoredElement {
    API_Element record; // header guid and has-memo flag as stored
    ElementParts parts;
};

// Adds an element of the header's type, whatever the undo scope; returns its new guid.
// Throws std::invalid_argument for a zero type.
API_Guid AddElement(const API_Element& record, const ElementParts& parts = {});
std::optional<StoredElement> Element(const API_Guid& guid);
// Guids of the elements in creation order.
std::vector<API_Guid> Elements();
int ElementCount();

// The defaults ACAPI_Element_GetDefaults gives for a type (zero-filled apart from the type
// until set). The record's type decides which defaults are replaced.
void SetElementDefaults(const API_Element& record, const ElementParts& parts = {});
StoredElement ElementDefaults(API_ElemTypeID typeID);

// Reads the units of a fixed text field up to its first zero unit or its end.
template <std::size_t N> std::u16string FieldText(const GS::uchar_t (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != 0)
        ++length;
    return std::u16string(field, length);
}

// ---- What the disposal calls released ----

// Handles and pointers released by ACAPI_DisposeAttrDefsHdlsExt and ACAPI_DisposeElemMemoHdls
// since the last Reset (a parameter handle counts as one, its array handles each as one).
int ReleasedByAttrDefsDispose();
int ReleasedByMemoDispose();

} // namespace hostsim
