// HostState.cpp: the host's process-wide state: call log, fault injection, memory counts,
// session report, undoable commands and reset.
#include "APIBase.hpp"
#include "APIErrors.hpp"
#include "hostsim/Detail.hpp"
#include "hostsim/Host.hpp"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace hostsim {
namespace {

// One injected failure for a named entry point: return a code, throw InjectedException, or throw
// GS::OutOfMemoryException.
struct Fault {
    enum Action { ReturnCode, Throw, ThrowOutOfMemory };
    Action action = ReturnCode;
    GSErrCode code = 0;
    int times = 0; // kAlways or the number of calls still to fail
    int after = 0; // calls still to let pass first
};

// Per-session data sits in one struct so Reset can drop it in a single assignment; the block
// tables are separate statics because Reset still walks them after that assignment to free their
// blocks.
struct HostState {
    std::vector<CallRecord> calls;
    std::map<std::string, Fault> faults;
    Fault arrayAppendFault;
    int arrayAppends = 0;
    std::vector<ReportEntry> report;
    std::vector<UndoEntry> undo;
    bool inUndoScope = false;
    // Index into undo of the command now running; meaningful only while inUndoScope is set.
    std::size_t runningUndoEntry = 0;
    std::vector<std::function<void()>> journal; // of the running command
    // Database kind stamped on each recorded change; starts at 1.
    Int32 currentDatabase = 1;
    bool groupsSuspended = false;
    std::vector<std::string> misuses;
    std::vector<EscapedException> escaped;
    UInt32 guidCounter = 0;
    // Net count of IO::Location objects from the counted operator new minus the counted operator
    // delete.
    int liveHeapLocations = 0;
};

HostState& State() {
    static HostState state;
    return state;
}

// Live blocks: user pointer -> size. A handle is a heap cell holding the block's pointer.
std::unordered_map<char*, GSSize>& LivePtrs() {
    static std::unordered_map<char*, GSSize> blocks;
    return blocks;
}
std::unordered_map<GSHandle, GSSize>& LiveHdls() {
    static std::unordered_map<GSHandle, GSSize> handles;
    return handles;
}

// Callbacks registered through detail::OnReset; Reset runs them but never clears the list, so they
// stay registered across sessions.
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Decides whether a fault fires now, counting the call against it.
bool Fires(Fault& fault) {
    // A times of zero is spent. Otherwise after must run down first; then a positive times counts
    // down per firing, while a negative one never does and fires on every later call. Example:
    // times 2, after 1: the first call passes, the next two fire, the fourth passes.
    if (fault.times == 0)
        return false;
    if (fault.after > 0) {
        --fault.after;
        return false;
    }
    if (fault.times > 0)
        --fault.times;
    return true;
}

std::string ToUtf8(const std::u16string& units) {
    GS::UniString::CStr bytes = GS::UniString(units).ToCStr();
    return std::string(bytes.Get(), bytes.GetLength());
}

char* AllocateBlock(GSSize size, GSFlags flags) {
    std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
    // A zero or negative size still gets a one-byte block, so each allocation has its own non-null
    // address to key the live tables; ALLOCATE_CLEAR zeroes it.
    char* block = static_cast<char*>(std::malloc(bytes == 0 ? 1 : bytes));
    if (block != nullptr && (flags & ALLOCATE_CLEAR) != 0)
        std::memset(block, 0, bytes == 0 ? 1 : bytes);
    return block;
}

} // namespace

int Generation() { return HOST_API_GENERATION; }

void Reset() {
    // The parts let go of their state first: what they free (handles, locations) is still
    // counted against the state they were made in.
    for (auto& hook : ResetHooks())
        hook();
    // This also empties the call log, faults, reports, undo entries and misuse lists, and restarts
    // the guid counter.
    State() = HostState(); // heap locations are counted from here on
    // Handles and pointers still live after the hooks are freed here: the block and, for a handle,
    // its heap cell.
    for (auto& entry : LiveHdls()) {
        std::free(*entry.first);
        delete entry.first;
    }
    LiveHdls().clear();
    for (auto& entry : LivePtrs())
        std::free(entry.first);
    LivePtrs().clear();
}

std::string ReportEntry::Utf8() const { return ToUtf8(text); }
std::string UndoEntry::NameUtf8() const { return ToUtf8(name); }

const std::vector<ReportEntry>& ReportLog() { return State().report; }
const std::vector<UndoEntry>& UndoLog() { return State().undo; }
bool InUndoScope() { return State().inUndoScope; }
const std::vector<CallRecord>& CallLog() { return State().calls; }

int ArrayAppendCount() { return State().arrayAppends; }

// Counts by exact name over the whole call log, including calls that failed by injection or threw.
int CallCount(const std::string& name) {
    int n = 0;
    for (const CallRecord& c : State().calls)
        n += c.name == name ? 1 : 0;
    return n;
}

// Replaces any earlier fault for the same name. It counts calls through detail::Enter, so only
// entry points that call Enter can fail this way.
void FailCall(const std::string& name, GSErrCode code, int times, int after) {
    State().faults[name] = Fault{Fault::ReturnCode, code, times, after};
}

// Every call to name fails with APIERR_NOTSUPPORTED until ClearFaults or Reset.
void MakeLacking(const std::string& name) { FailCall(name, APIERR_NOTSUPPORTED, kAlways); }

void ThrowFromCall(const std::string& name, int times, int after, bool outOfMemory) {
    State().faults[name] =
        Fault{outOfMemory ? Fault::ThrowOutOfMemory : Fault::Throw, 0, times, after};
}

// after and times count array appends seen by GS::detail::BeforeArrayAppend, not API calls.
void FailArrayAppends(int times, int after) {
    State().arrayAppendFault = Fault{Fault::ThrowOutOfMemory, 0, times, after};
}

void ClearFaults() {
    State().faults.clear();
    State().arrayAppendFault = Fault();
}

int LiveHandles() { return static_cast<int>(LiveHdls().size()); }
int LivePointers() { return static_cast<int>(LivePtrs().size()); }
int LiveHeapLocations() { return State().liveHeapLocations; }
const std::vector<std::string>& Misuses() { return State().misuses; }
const std::vector<EscapedException>& EscapedExceptions() { return State().escaped; }

namespace detail {

// Logs the call before consulting faults, so a call that throws or fails still appears, with the
// append count at its start. Returns 0 when no fault fires; a firing ReturnCode fault also stores
// its code as the call's injected value.
GSErrCode Enter(const char* name) {
    HostState& s = State();
    s.calls.push_back(CallRecord{name, 0, s.arrayAppends});
    auto found = s.faults.find(name);
    if (found == s.faults.end() || !Fires(found->second))
        return 0;
    switch (found->second.action) {
    case Fault::Throw:
        throw InjectedException(name);
    case Fault::ThrowOutOfMemory:
        throw GS::OutOfMemoryException();
    case Fault::ReturnCode:
        break;
    }
    s.calls.back().injected = found->second.code;
    return found->second.code;
}

// Writes are refused with APIERR_REFUSEDCMD outside the body of ACAPI_CallUndoableCommand.
GSErrCode CheckWriteScope() { return State().inUndoScope ? 0 : APIERR_REFUSEDCMD; }

// Outside the scope nothing is recorded; inside, the change joins the running undo entry, stamped
// with the current database and group suspension flag as they stand now.
void RecordChange(const std::string& call, const std::string& detail) {
    HostState& s = State();
    if (!s.inUndoScope)
        return;
    s.undo[s.runningUndoEntry].changes.push_back(
        Change{call, detail, s.currentDatabase, s.groupsSuspended});
}

// Closures given outside a command are discarded; inside, they run newest first if the command
// fails or throws.
void JournalUndo(std::function<void()> undo) {
    HostState& s = State();
    if (s.inUndoScope)
        s.journal.push_back(std::move(undo));
}

void SetCurrentDatabase(Int32 databaseType) { State().currentDatabase = databaseType; }
Int32 CurrentDatabase() { return State().currentDatabase; }
void SetGroupsSuspended(bool suspended) { State().groupsSuspended = suspended; }
bool GroupsSuspended() { return State().groupsSuspended; }

// Registration has no reverse, and the constant true lets it serve as the initializer of a static.
bool OnReset(std::function<void()> clear) {
    ResetHooks().push_back(std::move(clear));
    return true;
}

void RecordMisuse(const std::string& what) { State().misuses.push_back(what); }

void RecordEscapedException(const std::string& where, const std::string& what) {
    State().escaped.push_back(EscapedException{where, what});
}

// Only the counter varies, so guids are distinct within a session and repeat after Reset, which
// zeroes guidCounter.
API_Guid NextGuid() {
    UInt32 n = ++State().guidCounter;
    API_Guid guid{};
    guid.data1 = n;
    guid.data2 = 0x4853; // "HS": guids of the stand-in
    guid.data3 = 0x4000; // version 4 nibble, as uuids made by counters still read as valid
    guid.data4[0] = 0x80;
    return guid;
}

// Each %s takes the next argument; a % not followed by s, or a %s after the arguments run out, is
// kept literally and sets formatMisuse, as do unused arguments. Example: "%s ok %d" with "a" gives
// "a ok %d", flagged. An injected failure returns before anything is logged.
GSErrCode WriteReport(const GS::UniString& format, bool withAlert,
                      const std::vector<std::u16string>& arguments) {
    if (GSErrCode e = Enter("ACAPI_WriteReport"))
        return e;
    ReportEntry entry;
    entry.withAlert = withAlert;
    const std::u16string& f = format.Units();
    std::size_t next = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == u'%') {
            if (i + 1 < f.size() && f[i + 1] == u's' && next < arguments.size()) {
                entry.text += arguments[next++];
                ++i;
                continue;
            }
            entry.formatMisuse = true;
        }
        entry.text.push_back(f[i]);
    }
    if (next < arguments.size())
        entry.formatMisuse = true;
    State().report.push_back(std::move(entry));
    return 0;
}

} // namespace detail

namespace {
// Closes the write scope however the command leaves.
struct UndoScope {
    // The destructor clears the flag on return or exception. Because the scope lives inside the
    // try block, it is already closed when rollBack runs, so undo closures add no changes or
    // journal entries.
    UndoScope() { State().inUndoScope = true; }
    ~UndoScope() { State().inUndoScope = false; }
    UndoScope(const UndoScope&) = delete;
    UndoScope& operator=(const UndoScope&) = delete;
};
} // namespace

} // namespace hostsim

namespace GS::detail {
// The append is counted before the fault is checked, so a failed append still counts.
void BeforeArrayAppend() {
    ++hostsim::State().arrayAppends;
    if (hostsim::Fires(hostsim::State().arrayAppendFault))
        throw GS::OutOfMemoryException();
}
} // namespace GS::detail

// The call is logged before anything else; a nested call returns APIERR_NESTING without adding an
// entry. A null command counts as APIERR_BADPARS. A nonzero result or an exception runs the
// rollback; an exception is then rethrown after marking threw.
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& name,
                                    const std::function<GSErrCode()>& command) {
    using namespace hostsim;
    if (GSErrCode e = detail::Enter("ACAPI_CallUndoableCommand"))
        return e;
    HostState& s = State();
    if (s.inUndoScope)
        return APIERR_NESTING;
    s.undo.push_back(UndoEntry{name.Units(), 0, false, false, {}});
    s.runningUndoEntry = s.undo.size() - 1;
    s.journal.clear();
    std::size_t entry = s.runningUndoEntry;
    // A failed body's changes are taken back, newest first.
    auto rollBack = [entry] {
        std::vector<std::function<void()>> journal;
        journal.swap(State().journal);
        for (auto undo = journal.rbegin(); undo != journal.rend(); ++undo)
            (*undo)();
        State().undo[entry].rolledBack = true;
    };
    GSErrCode result = 0;
    try {
        UndoScope scope;
        result = command ? command() : GSErrCode(APIERR_BADPARS);
    } catch (...) {
        State().undo[entry].threw = true;
        rollBack();
        throw;
    }
    State().undo[entry].result = result;
    if (result != NoError)
        rollBack();
    State().journal.clear();
    return result;
}

bool operator==(const API_Guid& a, const API_Guid& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

API_Guid GSGuid2APIGuid(const GS::Guid& guid) {
    const UInt8* b = guid.GetBytes();
    API_Guid g{};
    // Bytes 0-3, 4-5 and 6-7 are read most significant first, so bytes 01 02 03 04 give data1
    // 0x01020304; the last eight are copied as they are. APIGuid2GSGuid below is the exact
    // inverse.
    g.data1 = (UInt32(b[0]) << 24) | (UInt32(b[1]) << 16) | (UInt32(b[2]) << 8) | b[3];
    g.data2 = static_cast<UInt16>((b[4] << 8) | b[5]);
    g.data3 = static_cast<UInt16>((b[6] << 8) | b[7]);
    std::memcpy(g.data4, b + 8, 8);
    return g;
}

GS::Guid APIGuid2GSGuid(const API_Guid& g) {
    UInt8 b[16] = {static_cast<UInt8>(g.data1 >> 24), static_cast<UInt8>(g.data1 >> 16),
                   static_cast<UInt8>(g.data1 >> 8),  static_cast<UInt8>(g.data1),
                   static_cast<UInt8>(g.data2 >> 8),  static_cast<UInt8>(g.data2),
                   static_cast<UInt8>(g.data3 >> 8),  static_cast<UInt8>(g.data3)};
    std::memcpy(b + 8, g.data4, 8);
    GS::Guid guid;
    guid.SetBytes(b);
    return guid;
}

// ---- Memory blocks ----

GSHandle BMAllocateHandle(GSSize size, GSFlags flags, GSSize) {
    // An injected failure or a negative size returns null without allocating. The handle is a new
    // heap cell pointing at the block, and its size is recorded for BMGetHandleSize.
    if (hostsim::detail::Enter("BMAllocateHandle") != NoError)
        return nullptr; // an injected failure
    if (size < 0)
        return nullptr;
    char* block = hostsim::AllocateBlock(size, flags);
    if (block == nullptr)
        return nullptr;
    GSHandle handle = new char*(block);
    hostsim::LiveHdls()[handle] = size;
    return handle;
}

// Always moves the contents to a new block, copying the smaller of the old and new sizes, so a
// pointer read through the handle earlier no longer points at the data; the handle keeps its
// address. If the new allocation fails, the old block stays in place.
GSHandle BMReallocHandle(GSHandle handle, GSSize newSize, GSFlags flags, GSSize) {
    if (hostsim::detail::Enter("BMReallocHandle") != NoError)
        return nullptr; // an injected failure: the handle is unchanged
    auto found = hostsim::LiveHdls().find(handle);
    if (found == hostsim::LiveHdls().end() || newSize < 0) {
        hostsim::detail::RecordMisuse("BMReallocHandle of a handle the host did not hand out");
        return nullptr;
    }
    char* block = hostsim::AllocateBlock(newSize, flags);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, *handle, static_cast<std::size_t>(std::min(found->second, newSize)));
    std::free(*handle);
    *handle = block;
    found->second = newSize;
    return handle;
}

// An unknown handle reports size 0, the same as a live handle of size 0.
GSSize BMGetHandleSize(GSHandle handle) {
    auto found = hostsim::LiveHdls().find(handle);
    return found == hostsim::LiveHdls().end() ? 0 : found->second;
}

// Null is ignored; an unknown handle is logged as misuse and not freed. In both of those cases the
// caller's variable is then set to null.
void BMKillHandle(GSHandle* handle) {
    if (handle == nullptr || *handle == nullptr)
        return;
    auto found = hostsim::LiveHdls().find(*handle);
    if (found == hostsim::LiveHdls().end()) {
        hostsim::detail::RecordMisuse("BMKillHandle of a handle the host did not hand out");
    } else {
        std::free(**handle);
        delete *handle;
        hostsim::LiveHdls().erase(found);
    }
    *handle = nullptr;
}

// Same rules as BMAllocateHandle without the cell: the returned block itself is the key.
GSPtr BMAllocatePtr(GSSize size, GSFlags flags, GSSize) {
    if (hostsim::detail::Enter("BMAllocatePtr") != NoError)
        return nullptr; // an injected failure
    if (size < 0)
        return nullptr;
    char* block = hostsim::AllocateBlock(size, flags);
    if (block != nullptr)
        hostsim::LivePtrs()[block] = size;
    return block;
}

GSSize BMGetPtrSize(GSPtr ptr) {
    auto found = hostsim::LivePtrs().find(ptr);
    return found == hostsim::LivePtrs().end() ? 0 : found->second;
}

// Same rules as BMKillHandle, for pointers from BMAllocatePtr.
void BMKillPtr(GSPtr* ptr) {
    if (ptr == nullptr || *ptr == nullptr)
        return;
    auto found = hostsim::LivePtrs().find(*ptr);
    if (found == hostsim::LivePtrs().end()) {
        hostsim::detail::RecordMisuse("BMKillPtr of a pointer the host did not hand out");
    } else {
        std::free(*ptr);
        hostsim::LivePtrs().erase(found);
    }
    *ptr = nullptr;
}

// ---- Counted heap locations ----

void* IO::Location::operator new(std::size_t size) {
    // Counts only after allocation succeeds, so a throwing ::operator new leaves the count
    // unchanged.
    void* block = ::operator new(size);
    ++hostsim::State().liveHeapLocations;
    return block;
}

void IO::Location::operator delete(void* block) noexcept {
    // Deleting null is ignored and not counted.
    if (block == nullptr)
        return;
    --hostsim::State().liveHeapLocations;
    ::operator delete(block);
}

namespace hostsim {

// Public forwards to the detail accessors, so both read and write the one HostState.
void SetCurrentDatabase(Int32 databaseType) { detail::SetCurrentDatabase(databaseType); }
Int32 CurrentDatabase() { return detail::CurrentDatabase(); }
void SetGroupsSuspended(bool suspended) { detail::SetGroupsSuspended(suspended); }
bool GroupsSuspended() { return detail::GroupsSuspended(); }

} // namespace hostsim
