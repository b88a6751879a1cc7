// ProjectDetail.hpp: helpers shared by the project's sources.
#pragma once

#include "APIAttributes.hpp"
#include "APIElements.hpp"

#include <cstddef>
#include <cstring>
#include <vector>

namespace hostsim {
struct StoredElement;
}

namespace hostsim::detail {

// Hashes a guid for the stand-in's indices.
struct GuidHash {
    std::size_t operator()(const API_Guid& g) const {
        std::size_t h = g.data1;
        h = h * 1000003u ^ g.data2;
        h = h * 1000003u ^ g.data3;
        for (UInt8 b : g.data4)
            h = h * 1000003u ^ b;
        return h;
    }
};

// The stored element of a guid (an indexed look-up); null when there is none.
StoredElement* FindStoredElement(const API_Guid& guid);

// The 3D model's hooks: an element was added (its bodies are numbered next) or changed (its
// bodies are built again when next fetched).
void ModelElementAdded(const StoredElement& element);
void ModelElementChanged(const StoredElement& element);
// The newest element was taken back: its bodies, the last ones, go with it.
void ModelElementRemoved(const StoredElement& element);

// Frees a parameter handle and its array handles, as ACAPI_DisposeAddParHdl does, for the
// host's own releases (a memo's or attribute definition's): they do not enter as a call of the
// add-on's, so a fault injected into that call does not reach them.
void DisposeAddPars(API_AddParType**& parameters);

// A deep copy of a parameter handle: its bytes, and the bytes of each parameter's array handle
// (empty where a parameter has none).
void SaveParams(API_AddParType** handle, std::vector<char>& bytes,
                std::vector<std::vector<char>>& arrays);
// A new parameter handle from a saved copy; null for an empty copy, and null (with nothing
// left allocated) when the host memory runs out.
API_AddParType** RestoreParams(const std::vector<char>& bytes,
                               const std::vector<std::vector<char>>& arrays);

// The bytes of a handle (empty for null) and a new handle holding bytes (null when empty or
// when the host memory runs out).
std::vector<char> HandleBytes(GSHandle handle);
GSHandle NewHandle(const std::vector<char>& bytes);

// Whether a handle holds at least count items (a count of 0 or less needs no handle).
template <typename T> bool HandleHolds(T** handle, Int32 count) {
    if (count <= 0)
        return true;
    return handle != nullptr && BMGetHandleSize(reinterpret_cast<GSHandle>(handle)) >=
                                    static_cast<GSSize>(count * sizeof(T));
}

// The first count items of a handle (none for null or a count of 0 or less).
template <typename T> std::vector<T> Items(T** handle, Int32 count) {
    std::vector<T> items;
    if (handle != nullptr && count > 0)
        items.assign(*handle, *handle + count);
    return items;
}

// Every whole item a handle holds (none for null).
template <typename T> std::vector<T> AllItems(T** handle) {
    std::vector<T> items;
    if (handle != nullptr)
        items.assign(*handle, *handle + BMGetHandleSize(reinterpret_cast<GSHandle>(handle)) /
                                            static_cast<GSSize>(sizeof(T)));
    return items;
}

// A new handle holding the items (null when there are none or the host memory runs out).
template <typename T> T** NewItems(const std::vector<T>& items) {
    if (items.empty())
        return nullptr;
    GSHandle handle =
        BMAllocateHandle(static_cast<GSSize>(items.size() * sizeof(T)), ALLOCATE_CLEAR, 0);
    if (handle != nullptr)
        std::memcpy(*handle, items.data(), items.size() * sizeof(T));
    return reinterpret_cast<T**>(handle);
}

// Whether a copy of items got the block it needs (none when there are no items).
template <typename Items> bool Copied(const Items& items, const void* block) {
    return items.empty() || block != nullptr;
}

// An element header's type, wherever the generation keeps it.
inline Int32 TypeOf(const API_Elem_Head& head) {
#if HOST_API_GENERATION >= 26
    return head.type.typeID;
#else
    return head.typeID;
#endif
}

} // namespace hostsim::detail
