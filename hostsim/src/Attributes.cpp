// Attributes.cpp: the project's attributes: slots per type, names unique per type, guids from
// the host counter, variable parts held as plain data.
#include "APIAttributes.hpp"
#include "APIErrors.hpp"
#include "APILibPart.hpp"
#include "IOLocation.hpp"
#include "ProjectDetail.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Host.hpp"
#include "hostsim/Project.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace hostsim {
namespace {

// The live attributes of one type by name: Unicode names are unique, 8-bit names may be
// shared (the lowest index is found first).
struct NameIndex {
    // Maps each Unicode name to the one index that carries it, so AddAttribute and
    // ACAPI_Attribute_CreateExt can refuse or report a name already in use before adding.
    std::unordered_map<std::u16string, Int32> unicode;
    // Maps each 8-bit name to every index that carries it. std::set keeps the indices ordered, so
    // begin() is the lowest: for {3, 7}, a lookup gives 3.
    std::unordered_map<std::string, std::set<Int32>> eightBit;
};

// Holds the state that every call in this file reads and writes. It is reached only through
// State(), which the reset hook clears.
struct AttributeState {
    // Slot i holds index i + 1; an empty optional is a deleted slot.
    std::map<Int32, std::vector<std::optional<StoredAttribute>>> slots;
    // Any code that replaces or clears a slot calls UnindexNames on the old content first and
    // IndexNames on the new content after, as RestoreSlot does. A name then never leads to an
    // empty slot or to another attribute's index.
    std::map<Int32, NameIndex> names; // kept in step with slots
    // Running total of handles freed by ACAPI_DisposeAttrDefsHdlsExt, measured as the drop in
    // LiveHandles across each call. It is read back through ReleasedByAttrDefsDispose.
    int releasedByDefsDispose = 0;
    // Set through LeaveIndexUnsetAfterModify. When true, ACAPI_Attribute_ModifyExt zeroes the
    // caller's header index after filling it.
    bool modifyLeavesIndexUnset = false;
};

// The function-local static is built on the first call, so its use from other statics does not
// depend on initialization order across files.
AttributeState& State() {
    static AttributeState state;
    return state;
}

// Registers the reset callback during static initialization; the bool exists only to run that
// call. The callback replaces the whole state, dropping every slot, name index and counter.
const bool registered = detail::OnReset([] { State() = AttributeState(); });

// operator[] creates an empty slot list for a type id not seen before, so every type id gives a
// usable vector.
std::vector<std::optional<StoredAttribute>>& SlotsOf(Int32 typeID) { return State().slots[typeID]; }

// Converts UTF-16 units to UTF-8 through GS::UniString. It is used for stored 8-bit names and for
// messages.
std::string Utf8(const std::u16string& units) { return GS::UniString(units).ToCStr().Get(); }

// Adds both names under the attribute's type and index. A Unicode name that is already present is
// overwritten to point at this index.
void IndexNames(const StoredAttribute& stored) {
    NameIndex& names = State().names[stored.record.header.typeID];
    names.unicode[stored.name] = stored.record.header.index;
    names.eightBit[stored.name8].insert(stored.record.header.index);
}

// The 8-bit entry is erased once its set is empty, so FindByName8 never takes begin() of an empty
// set.
void UnindexNames(const StoredAttribute& stored) {
    NameIndex& names = State().names[stored.record.header.typeID];
    names.unicode.erase(stored.name);
    const auto found = names.eightBit.find(stored.name8);
    if (found == names.eightBit.end())
        return;
    found->second.erase(stored.record.header.index);
    if (found->second.empty())
        names.eightBit.erase(found);
}

// The 8-bit name field holds at most its capacity less the terminator.
void SetName8(API_Attr_Head& head, const std::string& name8) {
    // Zeroing first leaves no bytes of an earlier, longer name after the copied text.
    std::memset(head.name, 0, sizeof head.name);
    CHTruncate(name8.c_str(), head.name, static_cast<Int32>(sizeof head.name));
}

// Reads up to the first zero byte or the end of the field, whichever comes first, so a field with
// no terminator still gives a bounded string.
std::string FieldName8(const API_Attr_Head& head) {
    std::size_t length = 0;
    while (length < sizeof head.name && head.name[length] != 0)
        ++length;
    return std::string(head.name, length);
}

// The name a record names: the Unicode one when set and not empty, else the 8-bit one.
std::u16string RequestedName(const API_Attr_Head& head) {
    // A Unicode name that is set but empty falls through to the 8-bit field, the same rule
    // FindNamed uses.
    if (head.uniNamePtr != nullptr && !head.uniNamePtr->IsEmpty())
        return head.uniNamePtr->Units();
    return GS::UniString(FieldName8(head).c_str()).Units();
}

// 0 means not found; it is never a real index, because slot i holds index i + 1.
Int32 FindByName(Int32 typeID, const std::u16string& name) {
    const NameIndex& names = State().names[typeID];
    const auto found = names.unicode.find(name);
    return found != names.unicode.end() ? found->second : 0;
}

Int32 FindByName8(Int32 typeID, const std::string& name8) {
    const NameIndex& names = State().names[typeID];
    const auto found = names.eightBit.find(name8);
    // With several attributes sharing an 8-bit name, the lowest index wins.
    return found != names.eightBit.end() ? *found->second.begin() : 0;
}

// The attribute a header names: by the Unicode name when it is set and not empty, else by the
// 8-bit name (against the stored 8-bit names).
Int32 FindNamed(const API_Attr_Head& head) {
    if (head.uniNamePtr != nullptr && !head.uniNamePtr->IsEmpty())
        return FindByName(head.typeID, head.uniNamePtr->Units());
    std::string name8 = FieldName8(head);
    // An empty 8-bit name matches nothing, so a header with neither name gives 0 even if some
    // attribute is stored with an empty 8-bit name.
    return name8.empty() ? 0 : FindByName8(head.typeID, name8);
}

// The slot of an index: APIERR_BADINDEX outside the slots, APIERR_DELETED for an empty one.
GSErrCode FindByIndex(Int32 typeID, Int32 index, StoredAttribute*& found) {
    // Indices are 1-based: index 3 reads slots[2]. Index 0, a negative index or any index past the
    // end gives APIERR_BADINDEX.
    auto& slots = SlotsOf(typeID);
    if (index < 1 || static_cast<std::size_t>(index) > slots.size())
        return APIERR_BADINDEX;
    if (!slots[index - 1])
        return APIERR_DELETED;
    // The pointer points into the slot vector, which emplace_back may reallocate. Callers that
    // append afterwards read the slot again by index, as ACAPI_Attribute_CreateExt does.
    found = &*slots[index - 1];
    return NoError;
}

// The slot a header names: by its index when set, else by its name (APIERR_BADNAME when no
// attribute has it); index is set to the slot's index.
GSErrCode FindByHead(const API_Attr_Head& head, Int32& index, StoredAttribute*& found) {
    // A positive header index wins over any name; only 0 or a negative index searches by name.
    index = head.index;
    if (index <= 0) {
        index = FindNamed(head);
        if (index == 0)
            return APIERR_BADNAME;
    }
    return FindByIndex(head.typeID, index, found);
}

// The record as the project keeps it: no pointers of the caller's.
API_Attribute Stripped(const API_Attribute& record) {
    // Copies the whole struct, then clears the caller's pointer fields. The Unicode name and the
    // building-material texts are kept separately in StoredAttribute.
    API_Attribute copy = record;
    copy.header.uniNamePtr = nullptr;
    if (record.header.typeID == API_AttrType_BuildingMaterial) {
        copy.buildingMaterial.idText = nullptr;
        copy.buildingMaterial.manufacturerText = nullptr;
        copy.buildingMaterial.descriptionText = nullptr;
    }
    // The texture file is kept instead as texturePath (set by SetTextureFile), from which
    // ACAPI_Attribute_Get builds a fresh location.
    if (record.header.typeID == API_AttrType_SurfaceMaterial)
        copy.material.texture.fileLoc = nullptr;
    return copy;
}

// The variable parts that a write of the record's type takes from defs; APIERR_BADPARS when
// the record counts more items than the handles hold.
GSErrCode PartsFromDefs(const API_Attribute& record, const API_AttributeDefExt* defs,
                        AttributeParts& parts) {
    // A null defs is read as a zeroed struct, so the checks below see null handles.
    API_AttributeDefExt none{};
    const API_AttributeDefExt& d = defs != nullptr ? *defs : none;
    switch (record.header.typeID) {
    case API_AttrType_Fill: {
        const API_FilltypeType& fill = record.filltype;
        // The counts in the record must fit in the handles. For example, lineCount 4 with a handle
        // of 3 lines fails before anything is copied into parts.
        if (!detail::HandleHolds(d.fillLines, fill.lineCount) ||
            !detail::HandleHolds(d.symbolItems, fill.symbolItemCount))
            return APIERR_BADPARS;
        parts.fillLines = detail::Items(d.fillLines, fill.lineCount);
        // All fill parts are taken, not a counted number, because each line addresses them through
        // firstPart and partCount.
        parts.fillParts = detail::AllItems(d.fillParts);
        parts.symbolItems = detail::Items(d.symbolItems, fill.symbolItemCount);
        // Each line's range must lie inside fillParts: firstPart 2 with partCount 3 needs at least
        // 5 parts. The sum is taken in size_t.
        for (const API_FillLine& line : parts.fillLines)
            if (line.partCount > 0 &&
                static_cast<std::size_t>(line.firstPart) + line.partCount > parts.fillParts.size())
                return APIERR_BADPARS;
        break;
    }
    case API_AttrType_Composite: {
        Int32 skins = record.compWall.skinCount;
        // A composite with n skins takes n + 1 line components; 3 skins need 4.
        if (!detail::HandleHolds(d.skins, skins) ||
            !detail::HandleHolds(d.lineComponents, skins + 1))
            return APIERR_BADPARS;
        parts.skins = detail::Items(d.skins, skins);
        parts.lineComponents = detail::Items(d.lineComponents, skins + 1);
        break;
    }
    case API_AttrType_ZoneCategory:
        // Zone parameters are flattened into bytes and arrays; ACAPI_Attribute_GetDefExt rebuilds
        // them with RestoreParams.
        detail::SaveParams(d.zoneParams, parts.zoneParamBytes, parts.zoneParamArrays);
        break;
    // Other types take no variable parts, so parts stays as the caller passed it.
    // ACAPI_Attribute_CreateExt and ACAPI_Attribute_ModifyExt pass an empty AttributeParts.
    default:
        break;
    }
    return NoError;
}

// A null text pointer stores an empty text.
std::u16string TextOf(const GS::UniString* text) {
    return text != nullptr ? text->Units() : std::u16string();
}

// Only building materials carry texts. Slots 0, 1 and 2 hold the id, manufacturer and description
// texts, in the order ACAPI_Attribute_Get writes them back.
void TakeTexts(const API_Attribute& record, StoredAttribute& stored) {
    if (record.header.typeID != API_AttrType_BuildingMaterial)
        return;
    stored.texts[0] = TextOf(record.buildingMaterial.idText);
    stored.texts[1] = TextOf(record.buildingMaterial.manufacturerText);
    stored.texts[2] = TextOf(record.buildingMaterial.descriptionText);
}

// Only index and guid are written back; the caller's other header fields stay as they were.
void FillHeader(API_Attr_Head& head, const StoredAttribute& stored) {
    head.index = stored.record.header.index;
    head.guid = stored.record.header.guid;
}

// Builds the text for change records, e.g. type 2 index 3 "Brick".
std::string Describe(const StoredAttribute& stored) {
    return "type " + std::to_string(stored.record.header.typeID) + " index " +
           std::to_string(stored.record.header.index) + " \"" + Utf8(stored.name) + "\"";
}

// Frees every handle of defs and sets it to null.
void ReleaseDefs(API_AttributeDefExt& defs) {
    // Passes the address of each field, so the field itself ends up null.
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs.fillLines));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs.fillParts));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs.symbolItems));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs.skins));
    BMKillHandle(reinterpret_cast<GSHandle*>(&defs.lineComponents));
    // The zone parameters are freed by their own call and nulled here.
    detail::DisposeAddPars(defs.zoneParams);
    defs.zoneParams = nullptr;
}

// Puts a slot back as it was before a failed command changed it.
void RestoreSlot(Int32 typeID, Int32 index, const std::optional<StoredAttribute>& old) {
    auto& slots = SlotsOf(typeID);
    // An index outside the slots is left alone instead of being read past the end.
    if (index < 1 || static_cast<std::size_t>(index) > slots.size())
        return;
    auto& slot = slots[static_cast<std::size_t>(index - 1)];
    // The current content's names are removed before the old content goes back and is indexed,
    // keeping the name index in step.
    if (slot)
        UnindexNames(*slot);
    slot = old;
    if (slot)
        IndexNames(*slot);
}

// Journals the slot's content before a change of the running command.
void JournalSlot(Int32 typeID, Int32 index) {
    // The slot is copied by value into the closure, so the undo restores the content as it is now,
    // whatever changes later. The index must lie within the slots.
    std::optional<StoredAttribute> old = SlotsOf(typeID)[static_cast<std::size_t>(index - 1)];
    detail::JournalUndo([typeID, index, old] { RestoreSlot(typeID, index, old); });
}

Int32 Append(StoredAttribute stored) {
    const Int32 typeID = stored.record.header.typeID;
    auto& slots = SlotsOf(typeID);
    // The new index is one past the last slot, deleted slots included: with slots [A, empty], the
    // next index is 3.
    Int32 index = static_cast<Int32>(slots.size() + 1);
    stored.record.header.index = index;
    // Each appended attribute gets a fresh guid from the host counter, whatever guid the record
    // carried.
    stored.record.header.guid = detail::NextGuid();
    // Rewrites the record's 8-bit field from name8, truncated to the field, so ACAPI_Attribute_Get
    // returns it.
    SetName8(stored.record.header, stored.name8);
    slots.emplace_back(std::move(stored));
    // Reads slots.back() because stored has been moved from.
    IndexNames(*slots.back());
    // Undone newest first, so the slot is the last one again.
    detail::JournalUndo([typeID, index] {
        auto& all = SlotsOf(typeID);
        // If the slot is no longer the last one, the undo does nothing.
        if (static_cast<std::size_t>(index) != all.size())
            return;
        if (all.back())
            UnindexNames(*all.back());
        // The slot is removed entirely, so the next Append gives the same index again.
        all.pop_back();
    });
    return index;
}

} // namespace

Int32 AddAttribute(const API_Attribute& record, const std::u16string& name,
                   const AttributeParts& parts, const std::string& name8) {
    Int32 typeID = record.header.typeID;
    // These setup helpers throw std::invalid_argument instead of returning error codes. A type id
    // of 0 or less and a name already in use are both refused.
    if (typeID <= 0)
        throw std::invalid_argument("hostsim::AddAttribute: no attribute type");
    if (FindByName(typeID, name) != 0)
        throw std::invalid_argument("hostsim::AddAttribute: name in use: " + Utf8(name));
    StoredAttribute stored;
    stored.record = Stripped(record);
    stored.name = name;
    // An empty name8 falls back to the UTF-8 form of the Unicode name.
    stored.name8 = name8.empty() ? Utf8(name) : name8;
    stored.parts = parts;
    // Adding through Append journals the add, so an undo takes it back like a command's add.
    return Append(std::move(stored));
}

Int32 AddFill(API_FillSubtype subType, const std::u16string& name, const std::string& name8) {
    API_Attribute record{};
    record.header.typeID = API_AttrType_Fill;
    record.filltype.subType = subType;
    return AddAttribute(record, name, {}, name8);
}

Int32 AddSolidFill(const std::u16string& name, const std::string& name8) {
    return AddFill(APIFill_Solid, name, name8);
}

Int32 AddPen(const API_RGBColor& rgb) {
    API_Attribute record{};
    record.header.typeID = API_AttrType_Pen;
    record.pen.rgb = rgb;
    // The number comes from the slot count, deleted slots included. With 2 slots the new pen is
    // "Pen 3", which matches the index Append gives it.
    Int32 next = static_cast<Int32>(SlotsOf(API_AttrType_Pen).size() + 1);
    return AddAttribute(record, u"Pen " + GS::UniString(std::to_string(next).c_str()).Units());
}

void SetTextureFile(Int32 materialIndex, const std::string& utf8Path) {
    StoredAttribute* stored = nullptr;
    // A deleted or out-of-range material throws.
    if (FindByIndex(API_AttrType_SurfaceMaterial, materialIndex, stored) != NoError)
        throw std::invalid_argument("hostsim::SetTextureFile: no such material");
    // Only the stored path changes, and the change is not journaled. ACAPI_Attribute_Get builds an
    // IO::Location from it.
    stored->texturePath = utf8Path;
}

Int32 AddDeletedSlot(API_AttributeTypeID typeID) {
    auto& slots = SlotsOf(typeID);
    // Appends an empty slot with no name, guid or undo entry. ACAPI_Attribute_Get on its index
    // returns APIERR_DELETED.
    slots.emplace_back();
    return static_cast<Int32>(slots.size());
}

// Returns a copy, or nullopt for an index that is deleted or out of range.
std::optional<StoredAttribute> Attribute(API_AttributeTypeID typeID, Int32 index) {
    StoredAttribute* stored = nullptr;
    if (FindByIndex(typeID, index, stored) != NoError)
        return std::nullopt;
    return *stored;
}

std::optional<StoredAttribute> AttributeByName(API_AttributeTypeID typeID,
                                               const std::u16string& name) {
    Int32 index = FindByName(typeID, name);
    return index != 0 ? Attribute(typeID, index) : std::nullopt;
}

Int32 AttributeSlots(API_AttributeTypeID typeID) {
    const auto& slots = SlotsOf(typeID);
    // Gives the highest live index: slots [A, empty, B, empty] give 3. Deleted slots at the end do
    // not count; deleted slots before a live one do.
    for (std::size_t i = slots.size(); i > 0; --i)
        if (slots[i - 1])
            return static_cast<Int32>(i);
    return 0;
}

int AttributeCount(API_AttributeTypeID typeID) {
    const auto& slots = SlotsOf(typeID);
    // Counts live slots only; for [A, empty, B, empty] that is 2.
    return static_cast<int>(std::count_if(slots.begin(), slots.end(),
                                          [](const auto& slot) { return slot.has_value(); }));
}

int ReleasedByAttrDefsDispose() { return State().releasedByDefsDispose; }

void LeaveIndexUnsetAfterModify(bool leave) { State().modifyLeavesIndexUnset = leave; }

} // namespace hostsim

using namespace hostsim;

GSErrCode ACAPI_Attribute_Get(API_Attribute* attribute) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_Get"))
        return e;
    if (attribute == nullptr)
        return APIERR_BADPARS;
    Int32 typeID = attribute->header.typeID;
    Int32 index = 0;
    StoredAttribute* stored = nullptr;
    // Finds the attribute by index or by name. On any error the caller's struct is left untouched.
    if (GSErrCode e = FindByHead(attribute->header, index, stored))
        return e;

    // The caller's pointers are saved before the stored record, whose pointers are null,
    // overwrites the struct. They are then put back and filled.
    API_Attribute callerPointers = *attribute;
    *attribute = stored->record;
    attribute->header.uniNamePtr = callerPointers.header.uniNamePtr;
    if (attribute->header.uniNamePtr != nullptr)
        *attribute->header.uniNamePtr = GS::UniString(stored->name);
    if (typeID == API_AttrType_BuildingMaterial) {
        API_BuildingMaterialType& bm = attribute->buildingMaterial;
        bm.idText = callerPointers.buildingMaterial.idText;
        bm.manufacturerText = callerPointers.buildingMaterial.manufacturerText;
        bm.descriptionText = callerPointers.buildingMaterial.descriptionText;
        GS::UniString* texts[3] = {bm.idText, bm.manufacturerText, bm.descriptionText};
        // Each text pointer that is not null receives its stored text; null ones are skipped.
        for (int i = 0; i < 3; ++i)
            if (texts[i] != nullptr)
                *texts[i] = GS::UniString(stored->texts[i]);
    }
    if (typeID == API_AttrType_SurfaceMaterial && !stored->texturePath.empty())
        attribute->material.texture.fileLoc = new IO::Location(stored->texturePath.c_str());
    return NoError;
}

GSErrCode ACAPI_Attribute_GetNum(API_AttributeTypeID typeID, Int32& count) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_GetNum"))
        return e;
    // Reports the highest live index, not the number of live attributes.
    count = AttributeSlots(typeID);
    return NoError;
}

GSErrCode ACAPI_Attribute_Search(API_Attr_Head* head) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_Search"))
        return e;
    if (head == nullptr)
        return APIERR_BADPARS;
    // Searches by name only; any index in the header is ignored.
    Int32 index = FindNamed(*head);
    if (index == 0)
        return APIERR_BADNAME;
    // The index found by name always points at a live slot, because deleting a slot unindexes its
    // names.
    FillHeader(*head, *SlotsOf(head->typeID)[index - 1]);
    return NoError;
}

GSErrCode ACAPI_Attribute_GetDefExt(API_AttributeTypeID typeID, Int32 index,
                                    API_AttributeDefExt* defs) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_GetDefExt"))
        return e;
    if (defs == nullptr)
        return APIERR_BADPARS;
    StoredAttribute* stored = nullptr;
    if (GSErrCode e = FindByIndex(typeID, index, stored))
        return e;
    const AttributeParts& parts = stored->parts;
    // The handles are built in a local struct first, so any failure leaves the caller's defs as it
    // was.
    API_AttributeDefExt made{};
    made.fillLines = detail::NewItems(parts.fillLines);
    made.fillParts = detail::NewItems(parts.fillParts);
    made.symbolItems = detail::NewItems(parts.symbolItems);
    made.skins = detail::NewItems(parts.skins);
    made.lineComponents = detail::NewItems(parts.lineComponents);
    made.zoneParams = detail::RestoreParams(parts.zoneParamBytes, parts.zoneParamArrays);
    // Any copy that did not fully fill its handle frees every handle made so far.
    if (!detail::Copied(parts.fillLines, made.fillLines) ||
        !detail::Copied(parts.fillParts, made.fillParts) ||
        !detail::Copied(parts.symbolItems, made.symbolItems) ||
        !detail::Copied(parts.skins, made.skins) ||
        !detail::Copied(parts.lineComponents, made.lineComponents) ||
        !detail::Copied(parts.zoneParamBytes, made.zoneParams)) {
        ReleaseDefs(made);
        return APIERR_MEMFULL; // defs is left as it was
    }
    // The handles are handed over to defs; ACAPI_DisposeAttrDefsHdlsExt frees them.
    defs->fillLines = made.fillLines;
    defs->fillParts = made.fillParts;
    defs->symbolItems = made.symbolItems;
    defs->skins = made.skins;
    defs->lineComponents = made.lineComponents;
    defs->zoneParams = made.zoneParams;
    return NoError;
}

GSErrCode ACAPI_Attribute_CreateExt(API_Attribute* attribute, API_AttributeDefExt* defs) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_CreateExt"))
        return e;
    // Writes are refused outside a write scope, before the arguments are checked.
    if (GSErrCode e = detail::CheckWriteScope())
        return e;
    if (attribute == nullptr)
        return APIERR_BADPARS;
    API_Attr_Head& head = attribute->header;
    if (head.typeID <= 0)
        return APIERR_BADID;
    std::u16string name = RequestedName(head);
    if (name.empty())
        return APIERR_BADNAME;
    // Looks up the requested name first, then the header's own names. An 8-bit field that matches
    // a stored 8-bit name is therefore found even when the Unicode names differ.
    Int32 existing = FindByName(head.typeID, name);
    if (existing == 0)
        existing = FindNamed(head);
    if (existing != 0) {
        // For a name that exists, the caller's header gets that attribute's index and guid and
        // nothing is added.
        FillHeader(head, *SlotsOf(head.typeID)[existing - 1]);
        return APIERR_ATTREXIST;
    }
    StoredAttribute stored;
    // The variable parts are checked before any state changes, so bad defs leave the project
    // unchanged.
    if (GSErrCode e = PartsFromDefs(*attribute, defs, stored.parts))
        return e;
    stored.record = Stripped(*attribute);
    stored.name = name;
    // name8 is the UTF-8 form of the Unicode name when one is given; otherwise it is the 8-bit
    // field as passed.
    stored.name8 =
        head.uniNamePtr != nullptr && !head.uniNamePtr->IsEmpty() ? Utf8(name) : FieldName8(head);
    TakeTexts(*attribute, stored);
    Int32 index = Append(std::move(stored));
    // Reads the slot again because stored was moved into Append.
    const StoredAttribute& added = *SlotsOf(head.typeID)[index - 1];
    FillHeader(head, added);
    detail::RecordChange("ACAPI_Attribute_CreateExt", Describe(added));
    return NoError;
}

GSErrCode ACAPI_Attribute_ModifyExt(API_Attribute* attribute, API_AttributeDefExt* defs) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_ModifyExt"))
        return e;
    if (GSErrCode e = detail::CheckWriteScope())
        return e;
    if (attribute == nullptr)
        return APIERR_BADPARS;
    API_Attr_Head& head = attribute->header;
    // An empty requested name keeps the current name.
    std::u16string name = RequestedName(head);
    Int32 index = 0;
    StoredAttribute* stored = nullptr;
    if (GSErrCode e = FindByHead(head, index, stored))
        return e;
    // Renaming to a name another attribute holds fails; repeating the attribute's own name is
    // fine.
    if (!name.empty() && name != stored->name && FindByName(head.typeID, name) != 0)
        return APIERR_NAMEALREADYUSED;
    AttributeParts parts;
    if (GSErrCode e = PartsFromDefs(*attribute, defs, parts))
        return e;

    // Journals the slot before the first write, so an undo restores record, names, parts and texts
    // together.
    JournalSlot(head.typeID, index);
    // The index and guid survive the overwrite; the values in the caller's header for them are
    // ignored.
    API_Guid guid = stored->record.header.guid;
    stored->record = Stripped(*attribute);
    stored->record.header.index = index;
    stored->record.header.guid = guid;
    // Names are reindexed only on a real rename. name8 then becomes the UTF-8 form of the new
    // name, even when the request came through the 8-bit field.
    if (!name.empty() && name != stored->name) {
        UnindexNames(*stored);
        stored->name = name;
        stored->name8 = Utf8(name);
        IndexNames(*stored);
    }
    // Rewritten on every modify, because Stripped copied the caller's 8-bit field into the record.
    SetName8(stored->record.header, stored->name8);
    stored->parts = std::move(parts);
    // Texts are replaced only for building materials; for other types TakeTexts does nothing.
    TakeTexts(*attribute, *stored);
    FillHeader(head, *stored);
    if (State().modifyLeavesIndexUnset)
        head.index = 0;
    detail::RecordChange("ACAPI_Attribute_ModifyExt", Describe(*stored));
    return NoError;
}

namespace {

GSErrCode DeleteIndices(Int32 typeID, const std::vector<Int32>& indices, const char* call) {
    // Two passes: every index is checked first, so one bad index deletes nothing.
    for (Int32 index : indices) {
        StoredAttribute* stored = nullptr;
        if (GSErrCode e = FindByIndex(typeID, index, stored))
            return e;
    }
    for (Int32 index : indices) {
        auto& slot = SlotsOf(typeID)[index - 1];
        if (!slot)
            continue; // listed twice
        // Recorded before the reset, because Describe reads the slot.
        detail::RecordChange(call, "deleted " + Describe(*slot));
        JournalSlot(typeID, index);
        UnindexNames(*slot);
        // The slot stays as an empty entry, so later attributes keep their indices.
        slot.reset();
    }
    return NoError;
}

} // namespace

GSErrCode ACAPI_Attribute_Delete(const API_Attr_Head& head) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_Delete"))
        return e;
    if (GSErrCode e = detail::CheckWriteScope())
        return e;
    // Uses only the header's index, with no name lookup; an index of 0 gives APIERR_BADINDEX.
    return DeleteIndices(head.typeID, {head.index}, "ACAPI_Attribute_Delete");
}

#if HOST_API_GENERATION >= 26
GSErrCode ACAPI_Attribute_DeleteMore(API_AttributeTypeID typeID, const GS::Array<int>& indices) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_DeleteMore"))
        return e;
    if (GSErrCode e = detail::CheckWriteScope())
        return e;
    std::vector<Int32> list(indices.begin(), indices.end());
    return DeleteIndices(typeID, list, "ACAPI_Attribute_DeleteMore");
}
#else
GSErrCode ACAPI_Attribute_DeleteMore(const API_Attr_Head& head, GSPtr indices) {
    if (GSErrCode e = detail::Enter("ACAPI_Attribute_DeleteMore"))
        return e;
    if (GSErrCode e = detail::CheckWriteScope())
        return e;
    if (indices == nullptr)
        return APIERR_BADPARS;
    // The count comes from the byte size of the block: 12 bytes give 3 indices. A trailing partial
    // Int32 is dropped.
    std::vector<Int32> list(static_cast<std::size_t>(BMGetPtrSize(indices)) / sizeof(Int32));
    if (!list.empty())
        std::memcpy(list.data(), indices, list.size() * sizeof(Int32));
    return DeleteIndices(head.typeID, list, "ACAPI_Attribute_DeleteMore");
}
#endif

GSErrCode ACAPI_DisposeAttrDefsHdlsExt(API_AttributeDefExt* defs) {
    if (GSErrCode e = detail::Enter("ACAPI_DisposeAttrDefsHdlsExt"))
        return e;
    if (defs == nullptr)
        return APIERR_BADPARS;
    // Measures the freed handles as the drop in live handles across the release.
    int before = LiveHandles();
    ReleaseDefs(*defs);
    State().releasedByDefsDispose += before - LiveHandles();
    return NoError;
}

namespace hostsim {

// Adds an attribute under a new name. For a name in use, it overwrites that slot's record,
// journaled, keeping its header (index, guid, 8-bit field); names, parts and texts stay as they
// were.
Int32 DefineAttribute(const API_Attribute& record, const std::u16string& name) {
    const Int32 typeID = record.header.typeID;
    const Int32 index = FindByName(typeID, name);
    if (index == 0)
        return AddAttribute(record, name);
    StoredAttribute* stored = nullptr;
    FindByIndex(typeID, index, stored);
    JournalSlot(typeID, index);
    const API_Attr_Head head = stored->record.header;
    stored->record = Stripped(record);
    stored->record.header = head;
    return index;
}

} // namespace hostsim
