// HostRelease.hpp: releases of host memory from destructors and clean-up paths. A release that
// the host answers with an error or throws from never leaves the caller: whatever the add-on can
// still free is freed, and the failure is written to the session report.
#pragma once

#include "HostAPI.hpp"

#include <exception>
#include <type_traits>
#include <utility>

namespace lumvex::ac::interop {

// Writes "Cannot release <what>: <error name or exception text>" to the session report.
// Never throws.
void ReportReleaseFailure(const char* what, GSErrCode error, std::exception_ptr exception) noexcept;

// Runs `release`, a host call answering an error code (or nothing); true when it answered
// NoError. An error code or an exception is reported (ReportReleaseFailure), never let out.
template <typename F> bool TryRelease(const char* what, F&& release) noexcept {
    try {
        if constexpr (std::is_void_v<decltype(std::forward<F>(release)())>) {
            std::forward<F>(release)();
            return true;
        } else {
            const GSErrCode error = std::forward<F>(release)();
            if (error == NoError)
                return true;
            ReportReleaseFailure(what, error, nullptr);
        }
    } catch (...) {
        ReportReleaseFailure(what, NoError, std::current_exception());
    }
    return false;
}

// Each releases every host block of its record and leaves the fields null. When the host's
// dispose call fails, the plain memory blocks are freed one by one; what the add-on cannot free
// (a memo's morph body) is left and reported.
void ReleaseElementMemo(API_ElementMemo& memo) noexcept;
void ReleaseAttributeDefs(API_AttributeDefExt& defs) noexcept;
void ReleaseAddPars(API_AddParType**& params) noexcept;

} // namespace lumvex::ac::interop
