// UndoableSession.hpp: runs a callable of the add-on as one named undoable host command.
#pragma once

#include "APIBase.hpp"
#include "lumvex/TextConversion.hpp"

#include <exception>
#include <functional>
#include <string>

namespace lumvex {
namespace ac {
namespace interop {

// Runs callable() once inside the host command `name` (UTF-8; invalid UTF-8 throws before
// the host is called) and returns the host's result. An exception of the callable never
// crosses the host's frames: the command then answers APIERR_CANCEL to the host, and the
// same exception is rethrown once the host call has returned.
template <class F> GSErrCode RunInUndoableSession(const char* name, F&& callable) {
    const GS::UniString commandName(lumvex::U(std::string(name)));
    std::exception_ptr failure;
    const std::function<GSErrCode()> command = [&callable, &failure]() -> GSErrCode {
        try {
            callable();
            return NoError;
        } catch (...) {
            failure = std::current_exception();
            return APIERR_CANCEL;
        }
    };
    const GSErrCode result = ACAPI_CallUndoableCommand(commandName, command);
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

} // namespace interop
} // namespace ac
} // namespace lumvex
