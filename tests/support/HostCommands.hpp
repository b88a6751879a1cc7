// HostCommands.hpp: running project writes the way the host lets an add-on make them.
#pragma once

#include "HostAPI.hpp"

#include <functional>

// Runs write inside an undoable command and returns what write returned (-1 when the command
// did not run it).
inline GSErrCode InCommand(const std::function<GSErrCode()>& write) {
    GSErrCode result = -1;
    ACAPI_CallUndoableCommand(GS::UniString("test"), [&] {
        result = write();
        return NoError;
    });
    return result;
}
