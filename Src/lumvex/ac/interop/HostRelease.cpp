// HostRelease.cpp
#include "lumvex/ac/interop/HostRelease.hpp"

#include "lumvex/ac/interop/ErrorNames.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"

#include <string>

namespace lumvex::ac::interop {
namespace {

// Adds the line end and writes without the alert. Any exception from building or writing the text
// is swallowed, because every caller is a noexcept release path.
void ReportText(const std::string& text) noexcept {
    try {
        WriteReportText(GS::UniString((text + "\n").c_str()), false);
    } catch (...) {
    }
}

// BMKillHandle answers nothing, so TryRelease reports only an exception here. The caller's pointer
// is nulled whatever the outcome, so a later release never touches the block again.
template <class T> void KillHandle(T**& handle) noexcept {
    auto block = reinterpret_cast<GSHandle>(handle);
    TryRelease("a host memory handle", [&] { BMKillHandle(&block); });
    handle = nullptr;
}

template <class T> void KillPtr(T*& ptr) noexcept {
    auto block = reinterpret_cast<GSPtr>(ptr);
    TryRelease("a host memory block", [&] { BMKillPtr(&block); });
    ptr = nullptr;
}

} // namespace

void ReportReleaseFailure(const char* what, GSErrCode error,
                          std::exception_ptr exception) noexcept {
    try {
        std::string why;
        if (exception) {
            why = "an exception of an unknown type";
            try {
                std::rethrow_exception(exception);
            } catch (const std::exception& e) {
                why = e.what();
            } catch (...) {
            }
        } else {
            why = GetErrorName(error);
        }
        ReportText("Cannot release " + std::string(what) + ": " + why);
    } catch (...) {
    }
}

void ReleaseAddPars(API_AddParType**& params) noexcept {
    if (params == nullptr)
        return;
    // On failure the handle is only forgotten, not freed further.
    if (!TryRelease("additional parameters", [&] { return ACAPI_DisposeAddParHdl(&params); }))
        params = nullptr; // left to the host: its array values cannot be told apart here
}

void ReleaseElementMemo(API_ElementMemo& memo) noexcept {
    // When the host's dispose succeeds, nothing else is done. Otherwise each field is freed and
    // nulled on its own: handles through BMKillHandle, plain blocks through BMKillPtr, and the
    // parameter handle through ReleaseAddPars.
    if (TryRelease("an element memo", [&] { return ACAPI_DisposeElemMemoHdls(&memo); }))
        return;
    KillHandle(memo.coords);
    KillHandle(memo.pends);
    KillHandle(memo.parcs);
    KillHandle(memo.textContent);
    ReleaseAddPars(memo.params);
    KillPtr(memo.cWallFrames);
    KillPtr(memo.cWallFrameDefaults);
    KillPtr(memo.cWallPanels);
    KillPtr(memo.cWallPanelDefaults);
    KillPtr(memo.morphMaterialMapTable);
    if (memo.morphBody != nullptr) {
        // The morph body has no plain free call here, so it is only reported and nulled.
        ReportText("Cannot release a morph body: left to the host");
        memo.morphBody = nullptr;
    }
}

void ReleaseAttributeDefs(API_AttributeDefExt& defs) noexcept {
    // Same pattern as the memo: the host's dispose first, then each handle one by one if it fails.
    if (TryRelease("attribute definitions", [&] { return ACAPI_DisposeAttrDefsHdlsExt(&defs); }))
        return;
    KillHandle(defs.fillLines);
    KillHandle(defs.fillParts);
    KillHandle(defs.symbolItems);
    KillHandle(defs.skins);
    KillHandle(defs.lineComponents);
    ReleaseAddPars(defs.zoneParams);
}

} // namespace lumvex::ac::interop
