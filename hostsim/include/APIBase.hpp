// APIBase.hpp: the add-on API's base records and calls: guids, the add-on's own location and
// resources, the session report and undoable commands.
#pragma once

#include "APIErrors.hpp"
#include "GSRoot.hpp"
#include "IOLocation.hpp"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// 16 bytes: a 32-bit field, two 16-bit fields and eight bytes; the numbers in the machine's
// (little-endian) byte order.
struct API_Guid {
    UInt32 data1;
    UInt16 data2;
    UInt16 data3;
    UInt8 data4[8];
};
static_assert(sizeof(API_Guid) == 16, "API_Guid is 16 bytes");

bool operator==(const API_Guid& a, const API_Guid& b);
inline bool operator!=(const API_Guid& a, const API_Guid& b) { return !(a == b); }

constexpr API_Guid APINULLGuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// The text form "{xxxxxxxx-...}" maps onto the fields as a standard uuid does.
API_Guid GSGuid2APIGuid(const GS::Guid& guid);
GS::Guid APIGuid2GSGuid(const API_Guid& guid);

// A resource module: the stand-in's modules are plain numbers; the add-on has one.
using GSResModule = Int32;

// Fills the location of the add-on module itself (its last local name is the module).
GSErrCode ACAPI_GetOwnLocation(IO::Location* location);
GSResModule ACAPI_GetOwnResModule();

// Copies string `index` of string list `resID`, zero-terminated, into `buffer`, which must
// hold it (no size is passed). A string the module does not hold, or another module, leaves
// the buffer untouched and answers false.
bool ACAPI_Resource_GetLocUStr(GS::uchar_t* buffer, short resID, short index, GSResModule module);
// The same as UTF-8 bytes.
bool ACAPI_Resource_GetLocStr(char* buffer, short resID, short index, GSResModule module);
// Sets `text` to the string; a missing string leaves it unchanged and answers false.
bool RSGetIndString(GS::UniString* text, short resID, short index, GSResModule module);
bool RSGetIndString(char* buffer, short resID, short index, GSResModule module);
// Whether the module holds dialog resource `resID` (a modal dialog or a palette).
bool RSHasDialog(short resID, GSResModule module);

namespace hostsim::detail {
GSErrCode WriteReport(const GS::UniString& format, bool withAlert,
                      const std::vector<std::u16string>& arguments);
inline std::u16string ReportArgument(const GS::UniString& text) { return text.Units(); }
inline std::u16string ReportArgument(const GS::uchar_t* text) {
    return GS::UniString(text).Units();
}
inline std::u16string ReportArgument(const char* utf8) { return GS::UniString(utf8).Units(); }
inline std::u16string ReportArgument(const std::string& utf8) {
    return GS::UniString(utf8.c_str()).Units();
}
} // namespace hostsim::detail

// Appends one entry to the session report. The format is not interpreted beyond one fixed
// placeholder: each "%s" takes the next argument (a GS::UniString, UTF-16 or UTF-8 text). Any
// other '%', and "%s" without an argument left, stays literally in the text and flags the
// entry (hostsim::ReportEntry::formatMisuse), so text passed as the format shows up in tests.
template <typename... Args>
GSErrCode ACAPI_WriteReport(const GS::UniString& format, bool withAlert, const Args&... arguments) {
    return hostsim::detail::WriteReport(format, withAlert,
                                        {hostsim::detail::ReportArgument(arguments)...});
}

// Runs `command` once, on the calling thread, with the write scope open; logs the name, the
// result and every change made inside (hostsim::UndoLog). An exception thrown by the command
// comes out unchanged. A call made while a command runs is refused with APIERR_NESTING.
// A command that answers non-zero or throws is rolled back: the project's attributes and
// elements are put back as they were before it ran.
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& name,
                                    const std::function<GSErrCode()>& command);
