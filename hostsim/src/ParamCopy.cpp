// ParamCopy.cpp: plain-data copies of host handles for the project's storage, so that what the
// project holds never counts as live host memory.
#include "APILibPart.hpp"
#include "ProjectDetail.hpp"

#include <cstring>

namespace hostsim::detail {

// Copies the whole block, as long as BMGetHandleSize reports, so the vector owns its bytes apart
// from the handle.
std::vector<char> HandleBytes(GSHandle handle) {
    if (handle == nullptr)
        return {};
    return std::vector<char>(*handle, *handle + BMGetHandleSize(handle));
}

GSHandle NewHandle(const std::vector<char>& bytes) {
    if (bytes.empty())
        return nullptr;
    GSHandle handle = BMAllocateHandle(static_cast<GSSize>(bytes.size()), ALLOCATE_CLEAR, 0);
    if (handle != nullptr)
        std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

void SaveParams(API_AddParType** handle, std::vector<char>& bytes,
                std::vector<std::vector<char>>& arrays) {
    // The outer bytes still hold each parameter's array handle pointer. The loop below saves the
    // bytes behind those handles, one entry per parameter, and the entry is empty where the handle
    // is null.
    bytes = HandleBytes(reinterpret_cast<GSHandle>(handle));
    arrays.clear();
    // Integer division drops any trailing partial record.
    std::size_t count = bytes.size() / sizeof(API_AddParType);
    for (std::size_t i = 0; i < count; ++i)
        arrays.push_back(HandleBytes((*handle)[i].value.array));
}

API_AddParType** RestoreParams(const std::vector<char>& bytes,
                               const std::vector<std::vector<char>>& arrays) {
    auto handle = reinterpret_cast<API_AddParType**>(NewHandle(bytes));
    if (handle == nullptr)
        return nullptr;
    std::size_t count = bytes.size() / sizeof(API_AddParType);
    bool complete = true;
    for (std::size_t i = 0; i < count; ++i) {
        const bool hasArray = i < arrays.size() && !arrays[i].empty();
        (*handle)[i].value.array = hasArray ? NewHandle(arrays[i]) : nullptr;
        complete = complete && (!hasArray || (*handle)[i].value.array != nullptr);
    }
    // A single failed allocation frees each array handle and then the outer block.
    if (!complete) {
        for (std::size_t i = 0; i < count; ++i)
            BMKillHandle(&(*handle)[i].value.array);
        GSHandle whole = reinterpret_cast<GSHandle>(handle);
        BMKillHandle(&whole);
        return nullptr;
    }
    return handle;
}

} // namespace hostsim::detail
