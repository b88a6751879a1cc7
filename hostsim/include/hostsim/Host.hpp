// Host.hpp: the stand-in's test-facing API: resetting the host, inspecting what the add-on
// did (report, undo and call logs, live host memory) and injecting faults.
#pragma once

#include "GSRoot.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace hostsim {

// The generation built against (HOST_API_GENERATION).
int Generation();

// Puts the whole host back to its empty state: logs, faults, counts of live host memory,
// the add-on's location and resources, and every registered part's state
// (detail::OnReset).
void Reset();

// ---- The add-on's location and resources ----

// The add-on module's own location (a file in the add-on folder), as ACAPI_GetOwnLocation
// gives it. Empty after Reset: the call then answers APIERR_GENERAL.
void SetAddOnLocation(const std::string& utf8ModulePath);
std::string AddOnLocation();

// Thrown when the resource file cannot be read or breaks a rule.
class ResourceFileError : public std::runtime_error {
public:
    explicit ResourceFileError(const std::string& message) : std::runtime_error(message) {}
};

// Replaces the add-on's resources with those of the file. Throws ResourceFileError for a
// missing or malformed file and for a string of 1,024 UTF-16 units or more.
void LoadResourceFile(const std::string& utf8Path);
// Replaces the add-on's resources with those of the text (same format and rules).
void LoadResourceText(const std::string& xml);
// Sets one resource string (a test's own string lists).
void SetResourceString(short resID, short index, const std::u16string& text);

// ---- Session report ----

struct ReportEntry {
    std::u16string text; // after placeholder substitution
    bool withAlert = false;
    bool formatMisuse = false; // a '%' outside the fixed placeholder, or arguments left over
    std::string Utf8() const;
};
const std::vector<ReportEntry>& ReportLog();

// ---- Undoable commands ----

struct Change {
    std::string call;   // the host call that wrote, e.g. "ACAPI_Element_Change"
    std::string detail; // what it wrote, in the writer's words
    Int32 database = 0; // current database type at the change
    bool groupsSuspended = false;
};

struct UndoEntry {
    std::u16string name;
    GSErrCode result = 0;
    bool threw = false;      // the command left by an exception (result is then 0)
    bool rolledBack = false; // the body failed and its changes were taken back
    std::vector<Change> changes;
    std::string NameUtf8() const;
};
const std::vector<UndoEntry>& UndoLog();
// The name of a host error code ("APIERR_CANCEL"), "0" for NoError, and a code the host does
// not name in hexadecimal ("0x81069999").
std::string ErrorName(GSErrCode code);
// The code of a host error name ("APIERR_MEMFULL"); NoError for a name the host does not know.
GSErrCode ErrorCode(const std::string& name);
// True while an undoable command runs.
bool InUndoScope();

// ---- Call log ----

struct CallRecord {
    std::string name;
    GSErrCode injected = 0;     // the injected answer, 0 when the call ran normally
    int arrayAppendsBefore = 0; // ArrayAppendCount() when the call was made
};
const std::vector<CallRecord>& CallLog();
int CallCount(const std::string& name);
// GS::Array appends since the last Reset (those FailArrayAppends counts).
int ArrayAppendCount();

// ---- Fault injection ----

constexpr int kAlways = -1;

// The named call answers `code` for `times` calls (kAlways: every call) after letting `after`
// calls pass.
void FailCall(const std::string& name, GSErrCode code, int times = 1, int after = 0);
// The named call answers APIERR_NOTSUPPORTED, as a host that lacks it does.
void MakeLacking(const std::string& name);

// Thrown by a call made to throw.
class InjectedException : public std::runtime_error {
public:
    explicit InjectedException(const std::string& call)
        : std::runtime_error("Injected exception in " + call) {}
};
// The named call throws InjectedException (or GS::OutOfMemoryException when outOfMemory).
void ThrowFromCall(const std::string& name, int times = 1, int after = 0, bool outOfMemory = false);
// GS::Array appends throw GS::OutOfMemoryException.
void FailArrayAppends(int times = 1, int after = 0);
void ClearFaults();

// ---- Live host memory and misuse ----

int LiveHandles();
int LivePointers();
// IO::Location objects made with new since the last Reset and not yet deleted.
int LiveHeapLocations();
// Frees of blocks the host did not hand out (or already freed), and other misuse.
const std::vector<std::string>& Misuses();

// ---- Exceptions that reached the host ----

struct EscapedException {
    std::string where;
    std::string what;
};
const std::vector<EscapedException>& EscapedExceptions();

} // namespace hostsim

namespace hostsim {

// ---- Current database and group suspension ----

// What 'GDAT' and 'ISSG' answer and every change records (a floor plan, type 1, and groups not
// suspended after Reset); for tests that start the add-on from another state.
void SetCurrentDatabase(Int32 databaseType);
Int32 CurrentDatabase();
void SetGroupsSuspended(bool suspended);
bool GroupsSuspended();

} // namespace hostsim
