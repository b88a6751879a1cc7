// Detail.hpp: hooks for the stand-in's own sources (not for tests or add-on code): the call
// entry check, the write-scope check, change records, reset registration and misuse records.
#pragma once

#include "APIBase.hpp"
#include "GSRoot.hpp"

#include <functional>
#include <string>

namespace hostsim::detail {

// Call at the top of every host function:
//     if (GSErrCode e = hostsim::detail::Enter("ACAPI_Attribute_Get")) return e;
// Logs the call and answers an injected code (or throws an injected exception); 0 means run.
GSErrCode Enter(const char* name);

// Call in every write before changing anything:
//     if (GSErrCode e = hostsim::detail::CheckWriteScope()) return e;
// APIERR_REFUSEDCMD outside an undoable command, else 0.
GSErrCode CheckWriteScope();

// Records a change in the undo entry of the running command (ignored outside one).
void RecordChange(const std::string& call, const std::string& detail);

// Registers how to take back one change of the running command (ignored outside one). A
// command whose body fails (a non-zero answer or an exception) is rolled back: its
// registered functions run, newest first, once the body has returned.
void JournalUndo(std::function<void()> undo);

// State that the change records carry; kept by the parts that own it.
void SetCurrentDatabase(Int32 databaseType);
Int32 CurrentDatabase();
void SetGroupsSuspended(bool suspended);
bool GroupsSuspended();

// Registers a function that clears a part's state; hostsim::Reset calls it. Use from a
// static object in the part's source:
//     static const bool registered = hostsim::detail::OnReset([] { state = {}; });
bool OnReset(std::function<void()> clear);

// Records misuse by the add-on (a bad free, a wrong resource module, ...).
void RecordMisuse(const std::string& what);
// Records an exception that an add-on callback let into the host.
void RecordEscapedException(const std::string& where, const std::string& what);

// The next guid of the host's counter: deterministic, never null.
API_Guid NextGuid();

} // namespace hostsim::detail
